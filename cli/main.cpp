// vivclip: looks into clip files from the command line, imports motion capture into clips and
// exports clips for other programs.
// Output is JSON on stdout; an input that cannot be read or used gives {"ok": false}, a reason
// on stderr and status 1; a wrong call status 2.

#include "cliout.h"
#include "clipdescribe.h"
#include "clipedit.h"
#include "clipfile.h"
#include "clipinput.h"
#include "clipstore.h"
#include "fixed.h"
#include "exportcommand.h"
#include "importcommand.h"
#include "nodetable.h"
#include "sampling.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

// The usage is split in two so that main can print the import and export texts between the
// commands and the exit statuses.
const char kUsageCommands[] =
    "Usage: vivclip COMMAND ARGS\n"
    "\n"
    "Commands:\n"
    "  info FILE\n"
    "      Duration and chunks of a clip: each chunk's bone (null for a hash no standard bone\n"
    "      has), track type and key count (records for packed tracks), and why the duration is\n"
    "      -1 or 0 when no leading position track gives it.\n"
    "  sample FILE T1 [T2 ...] [--mirror] [--units]\n"
    "      Samples the clip at each time (ms) in the order given, one line per time, listing\n"
    "      every node-table entry the pass updated (raw 16.16 values; --units adds clip units\n"
    "      and degrees beside them).\n"
    "  pose FILE T [--placement px,py,pz,angle,ax,ay,az] [--loop lx,ly,lz] [--mirror] [--units]\n"
    "      Hip position (clip units) and heading (degrees, snapped to 45) of the placed clip at\n"
    "      time T (ms). --placement places the clip as a timeline places a block: moved by\n"
    "      px,py,pz and turned by angle degrees about ax,ay,az. --loop is the loop offset: the\n"
    "      hip travel of the passes already played, added to the hip before the placement.\n"
    "      Values must lie within the clip's 16.16 range (+-32768). --units adds the hip's raw\n"
    "      16.16 entry and its rotation.\n"
    "  crop FILE FROM TO OUT [--force]\n"
    "      Resamples FROM..TO (ms) into a new clip saved as OUT (\".mva\" added when missing)\n"
    "      and lists the tracks it could not carry over. Refuses to write over FILE itself or\n"
    "      to a file with no name (\".mva\") unless --force is given.\n";
const char kUsageEnd[] =
    "  --help\n"
    "      This text.\n"
    "\n"
    "Exit status: 0 done, 1 input unreadable or refused, or nothing written, 2 wrong call.\n";

// Unlike the frame numbers of an import, a time may be negative and may carry a plus sign. The
// output is written only on success.
bool parseTime(const std::string& text, int32_t* out)
{
    if (text.empty())
        return false;
    // strtoll reports overflow through errno and leaves it alone otherwise, so an old value must
    // be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Text left after the digits, as in "100ms", is refused rather than cut off. The limits are
    // tested before the cast, which would otherwise turn 2147483648 into a different time.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Exactly `count` comma-separated finite numbers.
bool parseFloats(const std::string& text, float* out, int count)
{
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        const size_t comma = text.find(',', start);
        const bool last = i == count - 1;
        // The last number must have no comma after it and each earlier one must have one. For
        // three numbers, "1,2" fails at the second, where a comma is missing, and "1,2,3,4" at the
        // third, where one is left over.
        if (last != (comma == std::string::npos))
            return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (part.empty())
            return false;
        char* end = nullptr;
        const float v = std::strtof(part.c_str(), &end);
        // strtof also reads "nan" and "inf" and gives infinity for a number too large for a float;
        // the finite test refuses these.
        if (*end != '\0' || !std::isfinite(v))
            return false;
        // Numbers read before a bad one stay in the output, so after a failure the caller must not
        // use the array. runPose leaves at once.
        out[i] = v;
        // After the last number the comma is npos and this wraps to 0, which does no harm because
        // the loop ends there.
        start = comma + 1;
    }
    return true;
}

// Describes a clip without sampling it. The chunks are printed in list order, and a track whose
// hash has no named bone still gets its entry.
int runInfo(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return usageError("info takes one FILE");
    const std::string& path = args[0];
    std::unique_ptr<MvClipList> list = readClipFile(path);
    if (!list)
        return failed(clipUnreadableReason(path));
    // clipDuration works on a handle, so the list is moved under a new one. From then on it is
    // reached through clipListHead, as the local pointer has given it up.
    const int handle = newClipHandle();
    setClipList(handle, std::move(list));
    std::string out =
        "{\"ok\": true, \"duration\": " + std::to_string(clipDuration(handle)) + ", \"chunks\": [";
    bool first = true;
    for (const MvChunk* c = clipListHead(handle); c; c = c->next) {
        if (!first)
            out += ", ";
        first = false;
        // Bones as the standard node table names them (the file's own hashes are not added).
        const MvNodeEntry* e = findNode(c->nodeHash);
        out += "{\"nodeHash\": " + std::to_string(c->nodeHash) +
               ", \"type\": " + std::to_string(c->chunkType) +
               ", \"keyCount\": " + std::to_string(c->keyCount) +
               ", \"bone\": " + (e && e->hasName ? jsonString(e->name) : std::string("null")) +
               ", \"typeName\": " + jsonString(trackTypeName(c->chunkType));
        // A packed track also gets its record count, printed beside the chunk's own keyCount.
        if (c->chunkType == kPackedRotationTrack)
            out += ", \"records\": " + std::to_string(packedRecordCount(*c));
        out += "}";
    }
    out += "]";
    // The reason is an extra field that appears only when there is one, so a clip with an ordinary
    // duration has no such key.
    const std::string why = durationReason(clipListHead(handle));
    if (!why.empty())
        out += ", \"durationReason\": " + jsonString(why);
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Prints the values raw or converted. In 16.16 the raw number is the value times 65536, so 98304
// is printed as 98304 without units and as 1.5 with them.
std::string fixedList(std::initializer_list<fixed> values, bool units)
{
    std::string out = "[";
    for (fixed v : values)
        out += (out.size() > 1 ? ", " : "") + (units ? jsonFloat(fxToFloat(v)) : std::to_string(v));
    return out + "]";
}

// One node-table entry; with units its position in clip units and its rotation in degrees
// (and the unit axis) beside the raw 16.16 values.
std::string nodeJson(int index, const MvNodeEntry& e, bool units)
{
    std::string out = "{\"index\": " + std::to_string(index) +
                      ", \"name\": " + (e.hasName ? jsonString(e.name) : std::string("null")) +
                      ", \"hash\": " + std::to_string(e.nameHash) +
                      ", \"flags\": " + std::to_string(e.flags);
    // The flags decide which groups appear. An entry without a position or rotation leaves the key
    // out instead of printing zeros that could be taken for a pose.
    if (e.flags & kNodeHasPosition) {
        out += ", \"pos\": " + fixedList({e.pos[0], e.pos[1], e.pos[2]}, false);
        if (units)
            out += ", \"posUnits\": " + fixedList({e.pos[0], e.pos[1], e.pos[2]}, true);
    }
    if (e.flags & kNodeHasRotation) {
        // The angle comes first and the axis after it, in the raw list and in the one with units
        // alike.
        out += ", \"rot\": " + fixedList({e.angle, e.axis[0], e.axis[1], e.axis[2]}, false);
        if (units)
            out += ", \"rotUnits\": " + fixedList({e.angle, e.axis[0], e.axis[1], e.axis[2]}, true);
    }
    return out + "}";
}

// Prints one JSON object for each time, on a line of its own. The passes share one node table, so
// what an entry holds can come from an earlier pass; the updated flag tells which entries belong
// to this one.
int runSample(const std::vector<std::string>& args)
{
    bool mirror = false;
    bool units = false;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        // Only words that begin with two dashes and go on are treated as options, so a negative
        // time such as -100 passes through to the list of times.
        if (a == "--mirror")
            mirror = true;
        else if (a == "--units")
            units = true;
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
            return usageError("unknown option " + a);
        else
            rest.push_back(a);
    }
    if (rest.size() < 2)
        return usageError("sample takes FILE and at least one time");
    // The times are all parsed before the clip is loaded, so a bad one at the end gives a usage
    // error and not half the output.
    std::vector<int32_t> times;
    for (size_t i = 1; i < rest.size(); ++i) {
        int32_t t = 0;
        if (!parseTime(rest[i], &t))
            return usageError("not a time in ms: " + rest[i]);
        times.push_back(t);
    }
    std::string reason;
    const int handle = loadClipOrFail(rest[0], &reason);
    if (handle < 0)
        return failed(reason);
    for (int32_t t : times) {
        // As the player does before every pass.
        clearNodePassFlags();
        // Sampling writes the pose into the node table and mirroring changes it there, so the
        // mirror has to come second and before the entries are printed.
        sampleClipList(clipListHead(handle), t);
        if (mirror)
            mirrorPose();
        std::string line = "{\"time\": " + std::to_string(t) + ", \"nodes\": [";
        bool first = true;
        for (int i = 0; i < nodeCount(); ++i) {
            const MvNodeEntry& e = *nodeEntry(i);
            // Skipped entries leave gaps in the printed indices, because the index is the entry's
            // place in the table and not its place in this list.
            if (!(e.flags & kNodeUpdated))
                continue;
            if (!first)
                line += ", ";
            first = false;
            line += nodeJson(i, e, units);
        }
        line += "]}\n";
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}

// Whether every value fits the clip engine's 16.16 numbers.
bool inFixedRange(const float* values, int count)
{
    // The comparison is written as "not inside", so a NaN fails it as well. Both limits are
    // excluded.
    for (int i = 0; i < count; ++i)
        if (!(values[i] > -32768.0f && values[i] < 32768.0f))
            return false;
    return true;
}

// Six digits, and no -6e-14 where a turn should have given 0.
std::string vectorText(double x, double y, double z)
{
    // Only values closer to 0 than 0.000001 are replaced, and only in the message; the range
    // checks use the numbers as they are.
    auto clean = [](double v) { return std::fabs(v) < 1e-6 ? 0.0 : v; };
    return "(" + jsonNumber(clean(x)) + ", " + jsonNumber(clean(y)) + ", " + jsonNumber(clean(z)) +
           ")";
}

// The opposite sense of inFixedRange, and on doubles: the sums tested here are made in double,
// where 40000 stays 40000 and can be seen to be too large for 16.16.
bool outsideFixed(const double v[3])
{
    for (int i = 0; i < 3; ++i)
        if (!(v[i] > -32768.0 && v[i] < 32768.0))
            return true;
    return false;
}

// Whether the engine can place the hip without leaving its 16.16 range, checked step by step
// as it places: the loop offset added to the hip, that turned by the placement, then moved.
// The turn is the engine's own (sampled with the placement's rotation alone) once the turned
// vector cannot leave the range. Empty when every step fits, else the step that does not.
std::string placedHipProblem(int handle, int32_t t, const float placement[7], const float loop[3],
                             bool mirror)
{
    // The order is px, py, pz, angle, ax, ay, az, so this is no move and a turn of 0 degrees about
    // the y axis. The axis is given unit length although the angle is 0.
    const float none[7] = {0, 0, 0, 0, 0, 1, 0};
    const float noLoop[3] = {0, 0, 0};
    // Sampling writes to the node table, so this function changes the hip entry as a side effect;
    // runPose puts it back afterwards.
    const MvHipSample plain = sampleClip(handle, t, none, noLoop, mirror);
    // The loop offset is added here and not by the engine, so that a sum out of range is noticed:
    // a hip at 20000 with an offset of 20000 gives 40000 and is refused.
    const double l[3] = {double(loop[0]) + plain.pos[0], double(loop[1]) + plain.pos[1],
                         double(loop[2]) + plain.pos[2]};
    if (outsideFixed(l))
        return "the hip with the loop offset " + vectorText(l[0], l[1], l[2]);
    // Each part can fit and the turned vector still not. (30000, 30000, 0) has a length of about
    // 42426, and a turn of 45 degrees can put all of it on one axis. A turn keeps the length, so
    // below 32768 no part can leave the range.
    if (std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]) >= 32768.0)
        return "the hip with the loop offset " + vectorText(l[0], l[1], l[2]) +
               ", turned by the placement,";
    // Keeps the placement's angle and axis but drops its move. The engine does the turn, and the
    // move is added below in double, where a sum beyond the range can still be seen.
    const float turnOnly[7] = {0, 0, 0, placement[3], placement[4], placement[5], placement[6]};
    const MvHipSample turned = sampleClip(handle, t, turnOnly, loop, mirror);
    const double p[3] = {double(placement[0]) + turned.pos[0], double(placement[1]) + turned.pos[1],
                         double(placement[2]) + turned.pos[2]};
    if (outsideFixed(p))
        return "the placed hip " + vectorText(p[0], p[1], p[2]);
    return std::string();
}

// Checks the steps of the placement first and samples for the printed result only when they fit,
// so a hip that would leave the number range ends in an error and not in a wrong position.
int runPose(const std::vector<std::string>& args)
{
    // Without --placement the clip stays where it is: no move and no turn. Without --loop no
    // travel is added.
    float placement[7] = {0, 0, 0, 0, 0, 1, 0};
    float loop[3] = {0, 0, 0};
    bool mirror = false;
    bool units = false;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--mirror") {
            mirror = true;
        } else if (a == "--units") {
            units = true;
        } else if (a == "--placement" || a == "--loop") {
            if (i + 1 >= args.size())
                return usageError(a + " needs a value");
            // Both options take one argument of comma-separated numbers and differ only in target
            // and count. The argument is taken whatever it begins with, so "--loop -5,0,0" is not
            // mistaken for an option.
            const bool isPlacement = a == "--placement";
            float* values = isPlacement ? placement : loop;
            const int count = isPlacement ? 7 : 3;
            if (!parseFloats(args[++i], values, count))
                return usageError(isPlacement ? "--placement takes px,py,pz,angle,ax,ay,az"
                                              : "--loop takes lx,ly,lz");
            // parseFloats has only made sure the numbers are finite. A finite 40000 still does not
            // fit 16.16 and is refused here, before the engine sees it.
            if (!inFixedRange(values, count))
                return usageError(a + " " + args[i] +
                                  ": values must lie within the clip's 16.16 range (+-32768)");
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            return usageError("unknown option " + a);
        } else {
            rest.push_back(a);
        }
    }
    // A negative time has a single dash and so arrives here as an ordinary word beside the file.
    if (rest.size() != 2)
        return usageError("pose takes FILE and one time");
    int32_t t = 0;
    if (!parseTime(rest[1], &t))
        return usageError("not a time in ms: " + rest[1]);
    std::string reason;
    const int handle = loadClipOrFail(rest[0], &reason);
    if (handle < 0)
        return failed(reason);
    // The range check samples too, and a clip that does not set the hip's position (or
    // rotation) leaves the placed values behind in the node table: put the hip back first, so
    // the pose printed is what one sampling gives.
    const MvNodeEntry hipBefore = *nodeEntry(kHipNode);
    // The entry kept above is a copy and not a reference, so the samplings in this call cannot
    // change it.
    const std::string beyond = placedHipProblem(handle, t, placement, loop, mirror);
    if (!beyond.empty())
        return failed(beyond + " lies beyond the clip's 16.16 range (+-32768)");
    *nodeEntry(kHipNode) = hipBefore;
    const MvHipSample s = sampleClip(handle, t, placement, loop, mirror);
    std::string out = "{\"hip\": [" + jsonFloat(s.pos[0]) + ", " + jsonFloat(s.pos[1]) + ", " +
                      jsonFloat(s.pos[2]) + "], \"heading\": " + jsonFloat(s.heading);
    // The raw entry is read from the table after the last sampling. Its position has no second
    // form with units, since "hip" already gives the position in clip units.
    if (units) {
        // The hip entry as the pass left it: placed position and rotation, raw and in units.
        const MvNodeEntry& hip = *nodeEntry(kHipNode);
        out +=
            ", \"pos\": " + fixedList({hip.pos[0], hip.pos[1], hip.pos[2]}, false) +
            ", \"rot\": " + fixedList({hip.angle, hip.axis[0], hip.axis[1], hip.axis[2]}, false) +
            ", \"rotUnits\": " +
            fixedList({hip.angle, hip.axis[0], hip.axis[1], hip.axis[2]}, true);
    }
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Goes from cheap checks to costly ones: the words, the length of the range, the output name, then
// loading, resampling and saving. The output is written at the very end, so an earlier failure
// leaves an existing file as it was.
int runCrop(const std::vector<std::string>& all)
{
    bool force = false;
    std::vector<std::string> args;
    for (const std::string& a : all) {
        if (a == "--force")
            force = true;
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
            return usageError("unknown option " + a);
        else
            args.push_back(a);
    }
    if (args.size() != 4)
        return usageError("crop takes FILE FROM TO OUT");
    int32_t from = 0;
    int32_t to = 0;
    if (!parseTime(args[1], &from) || !parseTime(args[2], &to))
        return usageError("FROM and TO are whole times in ms, from -2147483648 to 2147483647");
    // Equal times pass; only a range that runs backwards is refused.
    if (to < from)
        return usageError("TO lies before FROM");
    // A new clip holds kBuiltChunkKeys keys a bone, one every 33 ms; a longer range would lose
    // the motion past them.
    const int64_t keys = rangeKeyCount(from, to);
    // The count is 64 bits wide because two 32-bit times can lie almost 2^32 ms apart. The longest
    // range named in the message is the key limit times 33, less 1: a limit of 100 keys would give
    // 3299 ms, since a step at 3300 would need a 101st key.
    if (keys > int64_t(kBuiltChunkKeys))
        return failed("the range " + args[1] + " to " + args[2] + " ms resamples to " +
                      std::to_string(keys) + " keys a bone; a new clip holds " +
                      std::to_string(kBuiltChunkKeys) + " (" +
                      std::to_string(int64_t(kBuiltChunkKeys) * 33 - 1) + " ms at most)");
    const std::string target = clipFilePath(args[3]);
    if (target.empty())
        return failed("path too long: " + args[3]);
    // This happens when OUT names only a folder, such as "clips/": with the extension added, the
    // whole file name is ".mva".
    if (!force && std::filesystem::path(target).filename() == ".mva")
        return failed("OUT " + jsonString(args[3]) + " gives the clip no name (it would be " +
                      target + "); give --force to write it all the same");
    std::error_code ec;
    // This compares the files themselves and not the spelling of their paths, so a relative path
    // or a link to the input is caught too. With the error code passed in, an output that does not
    // exist yet gives false instead of an exception.
    if (!force && std::filesystem::equivalent(args[0], target, ec))
        return failed("crop would write over its own input " + args[0] + "; give --force to do so");
    std::string reason;
    const int src = loadClipOrFail(args[0], &reason);
    if (src < 0)
        return failed(reason);

    std::string notCarried = "[";
    std::string notCarriedText;
    int dropped = 0;
    // The tracks left behind are gathered twice, as JSON for stdout and as plain text for
    // messages. They do not stop the crop by themselves.
    for (const MvChunk* c = clipListHead(src); c; c = c->next) {
        const std::string why = notCarriedReason(*c);
        if (why.empty())
            continue;
        // A chunk may have no node, or a node without a name. The JSON then shows a null bone and
        // the plain text the hash, so the track can still be told apart.
        const std::string bone =
            c->nodeRef && c->nodeRef->hasName ? c->nodeRef->name : std::string();
        notCarried += std::string(dropped ? ", " : "") +
                      "{\"nodeHash\": " + std::to_string(c->nodeHash) +
                      ", \"bone\": " + (bone.empty() ? std::string("null") : jsonString(bone)) +
                      ", \"type\": " + std::to_string(c->chunkType) +
                      ", \"typeName\": " + jsonString(trackTypeName(c->chunkType)) +
                      ", \"reason\": " + jsonString(why) + "}";
        notCarriedText += std::string(dropped ? "; " : "") +
                          (bone.empty() ? "hash " + std::to_string(c->nodeHash) : bone) + " " +
                          trackTypeName(c->chunkType) + ": " + why;
        // The count is also what decides on the separators above, so it must be raised after both
        // texts have been extended.
        ++dropped;
    }
    notCarried += "]";

    MvBlock* block = newClip();
    if (!block)
        return failed("no clip handle left");
    // Reads from the source handle and fills the new clip's handle, so both clips stay loaded side
    // by side and the source is not the one that gets saved.
    resampleRange(block->mHandle, src, from, to);
    // An empty result is refused before saving, so no empty clip is written. The tracks left out
    // are named because they may be why nothing remained.
    if (!clipListHead(block->mHandle))
        return failed("the range holds no keys of named bones" +
                      (dropped ? " (left out: " + notCarriedText + ")" : std::string()));
    block->mPath = args[3];
    std::string why;
    if (!saveClip(block, &why))
        return failed("cannot write " + target + ": " + why);
    // The duration is asked of the new clip and not worked out from FROM and TO, so it shows what
    // the saved tracks give.
    const std::string out = "{\"ok\": true, \"path\": " + jsonString(target) +
                            ", \"duration\": " + std::to_string(clipDuration(block->mHandle)) +
                            ", \"notCarried\": " + notCarried + "}\n";
    std::fputs(out.c_str(), stdout);
    // Tracks left out are a note and not a failure: the status stays 0, and the text goes to
    // stderr so that stdout holds nothing but the JSON.
    if (dropped)
        std::fprintf(stderr, "vivclip: crop left out %d track%s: %s\n", dropped,
                     dropped == 1 ? "" : "s", notCarriedText.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Leaves out the program name. The command is then taken off the front, so each command
    // function sees only its own arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    bool help = command == "--help" || command == "-h" || command == "help";
    // "--help" counts wherever it stands, even after a command, and nothing else is run then. "-h"
    // and "help" count only in the command's place, so a file may be called "help".
    for (const std::string& a : args)
        help = help || a == "--help";
    if (help) {
        std::fputs(kUsageCommands, stdout);
        std::fputs(kImportUsage, stdout);
        std::fputs(kExportUsage, stdout);
        std::fputs(kUsageEnd, stdout);
        return 0;
    }
    // The table every pane registers first, so indices match what the system uses.
    registerStandardNodes();
    setElapsedOrigin();
    // The commands look up bones in the node table, and pose reads the hip's entry even before it
    // samples, so the table has to be filled before this point. Help has already returned, as it
    // needs none of it.
    if (command == "info")
        return runInfo(args);
    if (command == "sample")
        return runSample(args);
    if (command == "pose")
        return runPose(args);
    if (command == "crop")
        return runCrop(args);
    if (command == "import")
        return runImport(args);
    if (command == "export")
        return runExport(args);
    // Reached only when no command matched; like the other wrong calls it goes through usageError.
    return usageError("unknown command " + command);
}
