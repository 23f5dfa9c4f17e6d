// vivclip: looks into clip files from the command line and imports motion capture into clips.
// Output is JSON on stdout; an input that cannot be read or used gives {"ok": false}, a reason
// on stderr and status 1; a wrong call status 2.

#include "cliout.h"
#include "clipedit.h"
#include "clipfile.h"
#include "clipinput.h"
#include "clipstore.h"
#include "importcommand.h"
#include "nodetable.h"
#include "sampling.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char kUsageCommands[] =
    "Usage: vivclip COMMAND ARGS\n"
    "\n"
    "Commands:\n"
    "  info FILE\n"
    "      Duration and chunks of a clip.\n"
    "  sample FILE T1 [T2 ...] [--mirror]\n"
    "      Samples the clip at each time (ms) in the order given, one line per time, listing\n"
    "      every node-table entry the pass updated (raw 16.16 values).\n"
    "  pose FILE T [--placement px,py,pz,angle,ax,ay,az] [--loop lx,ly,lz] [--mirror]\n"
    "      Hip position and snapped heading of the placed clip at time T (ms).\n"
    "  crop FILE FROM TO OUT\n"
    "      Resamples FROM..TO (ms) into a new clip saved as OUT (\".mva\" added when missing).\n";
const char kUsageEnd[] =
    "  --help\n"
    "      This text.\n"
    "\n"
    "Exit status: 0 done, 1 input unreadable or refused, or nothing written, 2 wrong call.\n";

bool parseTime(const std::string& text, int32_t* out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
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
        if (last != (comma == std::string::npos))
            return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (part.empty())
            return false;
        char* end = nullptr;
        const float v = std::strtof(part.c_str(), &end);
        if (*end != '\0' || !std::isfinite(v))
            return false;
        out[i] = v;
        start = comma + 1;
    }
    return true;
}

int runInfo(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return usageError("info takes one FILE");
    const std::string& path = args[0];
    std::unique_ptr<MvClipList> list = readClipFile(path);
    if (!list)
        return failed(clipUnreadableReason(path));
    const int handle = newClipHandle();
    setClipList(handle, std::move(list));
    std::string out =
        "{\"ok\": true, \"duration\": " + std::to_string(clipDuration(handle)) + ", \"chunks\": [";
    bool first = true;
    for (const MvChunk* c = clipListHead(handle); c; c = c->next) {
        if (!first)
            out += ", ";
        first = false;
        out += "{\"nodeHash\": " + std::to_string(c->nodeHash) +
               ", \"type\": " + std::to_string(c->chunkType) +
               ", \"keyCount\": " + std::to_string(c->keyCount) + "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

std::string nodeJson(int index, const MvNodeEntry& e)
{
    std::string out = "{\"index\": " + std::to_string(index) +
                      ", \"name\": " + (e.hasName ? jsonString(e.name) : std::string("null")) +
                      ", \"hash\": " + std::to_string(e.nameHash) +
                      ", \"flags\": " + std::to_string(e.flags);
    if (e.flags & kNodeHasPosition)
        out += ", \"pos\": [" + std::to_string(e.pos[0]) + ", " + std::to_string(e.pos[1]) + ", " +
               std::to_string(e.pos[2]) + "]";
    if (e.flags & kNodeHasRotation)
        out += ", \"rot\": [" + std::to_string(e.angle) + ", " + std::to_string(e.axis[0]) + ", " +
               std::to_string(e.axis[1]) + ", " + std::to_string(e.axis[2]) + "]";
    return out + "}";
}

int runSample(const std::vector<std::string>& args)
{
    bool mirror = false;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--mirror")
            mirror = true;
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
            return usageError("unknown option " + a);
        else
            rest.push_back(a);
    }
    if (rest.size() < 2)
        return usageError("sample takes FILE and at least one time");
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
        sampleClipList(clipListHead(handle), t);
        if (mirror)
            mirrorPose();
        std::string line = "{\"time\": " + std::to_string(t) + ", \"nodes\": [";
        bool first = true;
        for (int i = 0; i < nodeCount(); ++i) {
            const MvNodeEntry& e = *nodeEntry(i);
            if (!(e.flags & kNodeUpdated))
                continue;
            if (!first)
                line += ", ";
            first = false;
            line += nodeJson(i, e);
        }
        line += "]}\n";
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}

int runPose(const std::vector<std::string>& args)
{
    float placement[7] = {0, 0, 0, 0, 0, 1, 0};
    float loop[3] = {0, 0, 0};
    bool mirror = false;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--mirror") {
            mirror = true;
        } else if (a == "--placement" || a == "--loop") {
            if (i + 1 >= args.size())
                return usageError(a + " needs a value");
            const bool isPlacement = a == "--placement";
            if (!parseFloats(args[++i], isPlacement ? placement : loop, isPlacement ? 7 : 3))
                return usageError(isPlacement ? "--placement takes px,py,pz,angle,ax,ay,az"
                                              : "--loop takes lx,ly,lz");
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            return usageError("unknown option " + a);
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() != 2)
        return usageError("pose takes FILE and one time");
    int32_t t = 0;
    if (!parseTime(rest[1], &t))
        return usageError("not a time in ms: " + rest[1]);
    std::string reason;
    const int handle = loadClipOrFail(rest[0], &reason);
    if (handle < 0)
        return failed(reason);
    const MvHipSample s = sampleClip(handle, t, placement, loop, mirror);
    const std::string out = "{\"hip\": [" + jsonFloat(s.pos[0]) + ", " + jsonFloat(s.pos[1]) +
                            ", " + jsonFloat(s.pos[2]) + "], \"heading\": " + jsonFloat(s.heading) +
                            "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

int runCrop(const std::vector<std::string>& args)
{
    if (args.size() != 4)
        return usageError("crop takes FILE FROM TO OUT");
    int32_t from = 0;
    int32_t to = 0;
    if (!parseTime(args[1], &from) || !parseTime(args[2], &to))
        return usageError("FROM and TO are times in ms");
    if (to < from)
        return usageError("TO lies before FROM");
    const std::string target = clipFilePath(args[3]);
    if (target.empty())
        return failed("path too long: " + args[3]);
    std::string reason;
    const int src = loadClipOrFail(args[0], &reason);
    if (src < 0)
        return failed(reason);
    MvBlock* block = newClip();
    if (!block)
        return failed("no clip handle left");
    resampleRange(block->mHandle, src, from, to);
    if (!clipListHead(block->mHandle))
        return failed("the range holds no keys of named bones");
    block->mPath = args[3];
    std::string why;
    if (!saveClip(block, &why))
        return failed("cannot write " + target + ": " + why);
    const std::string out = "{\"ok\": true, \"path\": " + jsonString(target) +
                            ", \"duration\": " + std::to_string(clipDuration(block->mHandle)) +
                            "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    bool help = command == "--help" || command == "-h" || command == "help";
    for (const std::string& a : args)
        help = help || a == "--help";
    if (help) {
        std::fputs(kUsageCommands, stdout);
        std::fputs(kImportUsage, stdout);
        std::fputs(kUsageEnd, stdout);
        return 0;
    }
    // The table every pane registers first, so indices match what the system uses.
    registerStandardNodes();
    setElapsedOrigin();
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
    return usageError("unknown command " + command);
}
