/*
 * Runs the import command in three modes that share one front end: parseCall turns the words into
 * a call and settles the mode, loadCapture fills the capture with its takes, joints and bone
 * binding, and the mode then lists, imports or checks it. Importing and checking both go through
 * prepareImport, so the rig and frame span that a clip is written with are also those it is
 * measured with. Importing fills a new clip and saves it; checking poses the figure from a saved
 * clip and compares it with the source frame by frame. Each successful mode ends by printing one
 * JSON object, and its text is built completely before it is written, so a failure leaves stdout
 * empty.
 */
#include "importcommand.h"

#include "bonemap.h"
#include "cliout.h"
#include "clipfile.h"
#include "clipinput.h"
#include "clipstore.h"
#include "fidelity.h"
#include "figuretarget.h"
#include "mocapaxes.h"
#include "mocapimport.h"
#include "mocapsession.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace vivengine;

// Printed by main between its own commands and the export usage, so the indentation and the
// closing newline have to match those texts.
const char kImportUsage[] =
    "  import SOURCE OUT [--map NAME|FILE.json] [--fps N] [--frames A-B] [--take N] [--up AXIS]\n"
    "         [--keep-rest-frame]\n"
    "      Reads skeletal animation (BVH, FBX, glTF/GLB, Collada, ...) and writes a clip for the\n"
    "      standard figure: each mapped bone turned so its segment points where the source's\n"
    "      does, the hip's travel scaled to the figure, a key at every source frame (--fps N\n"
    "      resamples at N frames a second instead).\n"
    "      --map picks a built-in bone map (standard, segments, joints, biped, biped-de,\n"
    "      directx, halflife, shape) or reads a JSON map file {\"Hips\": \"hip\", ...}; without\n"
    "      it the built-in map that fits the joint names is used, else one matched by the\n"
    "      hierarchy's shape (shape). --frames takes source frames A to B (from 0), --take the\n"
    "      file's take N (from 0). --up gives the source's up axis (x, y, z, -x, -y, -z) where\n"
    "      the file does not say it and the rest pose shows it wrongly. A first frame that\n"
    "      jumps to the second faster than a body moves (a calibration pose) is left out\n"
    "      unless --keep-rest-frame or --frames is given.\n"
    "  import --list SOURCE [--map ...] [--take N]\n"
    "      The source's takes and joints and the bone each joint drives.\n"
    "  import --check SOURCE CLIP [--map ...] [--frames A-B] [--take N] [--up AXIS]\n"
    "         [--keep-rest-frame]\n"
    "      Poses the standard figure from the clip at every source frame and prints how far\n"
    "      each mapped segment's direction, in the figure's world, is from the source's stood\n"
    "      up (meanDeg, maxDeg, the worst segment and frame). Give the options the clip was\n"
    "      imported with.\n";

namespace {

using Mode = MvImportMode;
using Call = MvImportCall;
using Loaded = MvLoadedCapture;
using Prepared = MvPreparedImport;

// Reads a decimal whole number from lo to hi. The output is written only on success, so a caller's
// default survives a refused text.
bool parseWhole(const std::string& text, long lo, long hi, long* out)
{
    // strtoll would skip a leading space and accept a plus sign, so both are turned away first.
    // Empty text has to go too: it would parse as 0 with the end pointer already at the
    // terminator.
    if (text.empty() || text[0] == '+' || text[0] == ' ')
        return false;
    // strtoll sets errno on overflow but does not reset it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer catches trailing text: "12x" stops at the x. The range is tested on the long
    // long before the cast, because long has only 32 bits on some platforms.
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    *out = static_cast<long>(v);
    return true;
}

// "A-B" with whole frames A <= B.
bool parseFrames(const std::string& text, long* first, long* last)
{
    // The cut is at the first dash. "10-20" gives 10 and 20; "-5" leaves an empty first half and
    // "5-" an empty second, and parseWhole refuses both; "5--3" gives -3, which the lower bound 0
    // refuses. The order of the two numbers is left to the caller.
    const size_t dash = text.find('-');
    return dash != std::string::npos && parseWhole(text.substr(0, dash), 0, LONG_MAX, first) &&
           parseWhole(text.substr(dash + 1), 0, LONG_MAX, last);
}

// Empty when the call is well formed; otherwise what is wrong with it.
std::string parseCall(const std::vector<std::string>& args, Call* call)
{
    // Options may stand before, between or after the files, so rules about which options go
    // together wait until the loop is done. When an option is repeated, its later value replaces
    // the earlier one.
    bool list = false, check = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves the loop past it. That is what
        // lets "--up -x" work although -x alone would be refused as an unknown option.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--list") {
            list = true;
        } else if (a == "--check") {
            check = true;
        } else if (a == "--map") {
            if (!value(&call->map) || call->map.empty())
                return "--map needs a map name or a map file";
        } else if (a == "--fps") {
            long fps = 0;
            if (!value(&v) || !parseWhole(v, kMinImportFps, kMaxImportFps, &fps))
                return "--fps takes a whole number of frames a second from " +
                       std::to_string(kMinImportFps) + " to " + std::to_string(kMaxImportFps);
            call->options.fps = static_cast<int>(fps);
            call->fpsGiven = true;
        } else if (a == "--frames") {
            if (!value(&v) || !parseFrames(v, &call->options.firstFrame, &call->options.lastFrame))
                return "--frames takes A-B, source frames counted from 0";
            // Equal ends are allowed, so 7-7 picks the single frame 7.
            if (call->options.lastFrame < call->options.firstFrame)
                return "--frames " + v + ": the last frame lies before the first";
            call->framesGiven = true;
        } else if (a == "--keep-rest-frame") {
            call->keepRestFrame = true;
        } else if (a == "--up") {
            if (!value(&v) || !parseUpAxis(v, &call->up))
                return "--up takes an axis: x, y, z, -x, -y or -z";
        } else if (a == "--take") {
            long take = 0;
            if (!value(&v) || !parseWhole(v, 0, INT_MAX, &take))
                return "--take takes a take number from 0";
            call->take = static_cast<int>(take);
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this test and counts as a file name.
            return "unknown option " + a;
        } else {
            call->files.push_back(a);
        }
    }
    if (list && check)
        return "--list and --check do not go together";
    call->mode = list ? Mode::List : check ? Mode::Check : Mode::Import;
    // A listing reads only the source. The other two modes use files[1] without a further check,
    // as the output or as the clip, so this count must hold before they run.
    const size_t want = call->mode == Mode::List ? 1 : 2;
    if (call->files.size() != want) {
        switch (call->mode) {
        case Mode::List:
            return "import --list takes one SOURCE";
        case Mode::Check:
            return "import --check takes SOURCE and CLIP";
        case Mode::Import:
            return "import takes SOURCE and OUT";
        }
    }
    if (call->mode == Mode::List && call->framesGiven)
        return "--frames does not go with --list";
    if (call->mode != Mode::Import && call->fpsGiven)
        return "--fps only goes with an import";
    if (call->mode == Mode::List && call->keepRestFrame)
        return "--keep-rest-frame does not go with --list";
    // Without --fps the keys go at the source's own frame times; giving it switches to resampling
    // at options.fps.
    call->options.sourceTimes = !call->fpsGiven;
    return std::string();
}

// The number printed for a take is its index in the source, counted from 0 as --take counts it.
std::string takesJson(const MvMocapSource& source)
{
    std::string out = "[";
    for (size_t i = 0; i < source.takes.size(); ++i) {
        const MvTake& t = source.takes[i];
        // The length is the time of the last frame, not a frame count divided by a rate. A take
        // without frames gives 0, since back() on an empty vector is undefined.
        const double seconds = t.frameTimes.empty() ? 0.0 : t.frameTimes.back();
        out += std::string(i ? ", " : "") + "{\"take\": " + std::to_string(i) +
               ", \"name\": " + jsonString(t.name) +
               ", \"frames\": " + std::to_string(t.frameTimes.size()) +
               ", \"seconds\": " + jsonNumber(seconds) + "}";
    }
    return out + "]";
}

// The result is finished JSON, either a quoted name or a bare null, so callers insert it without
// quoting it again.
std::string mapName(const Loaded& l)
{
    return l.map ? jsonString(l.map->name) : std::string("null");
}

// Lists the keyed joints only. A parent is looked up among the joints of the whole source, so its
// name can appear here without an entry of its own.
int runList(const Loaded& l)
{
    std::string out = "{\"ok\": true, \"map\": " + mapName(l) +
                      ", \"takes\": " + takesJson(l.source) + ", \"joints\": [";
    bool first = true;
    for (int j : l.keyed) {
        const MvSourceJoint& joint = l.source.joints[j];
        // The binding is consulted only when there is a map. Without one each joint is printed
        // with a null bone, so a listing still works for a source that no map fits.
        const std::string bone = l.map ? l.binding.boneOfJoint[j] : std::string();
        out += std::string(first ? "" : ", ") + "{\"name\": " + jsonString(joint.name) +
               ", \"parent\": " +
               (joint.parent >= 0 ? jsonString(l.source.joints[joint.parent].name)
                                  : std::string("null")) +
               ", \"bone\": " + (bone.empty() ? std::string("null") : jsonString(bone)) + "}";
        first = false;
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Gives null when no jump was found. A jump that was found but kept is still reported, with
// "dropped" false, so the user can see what --keep-rest-frame or --frames left in.
std::string restFrameJson(const Prepared& p, const MvTargetSkeleton& target)
{
    if (!p.restFrame.found)
        return "null";
    return "{\"dropped\": " + std::string(p.restFrameDropped ? "true" : "false") +
           ", \"frame\": 0, \"jumpDeg\": " + jsonNumber(p.restFrame.jumpDeg, 4) +
           ", \"segment\": " + jsonString(p.rig.segments[p.restFrame.segment].label(target)) +
           "}";
}

// Prepares the rig, fills a new clip from the take, saves it and reports. The file is written only
// after the import has succeeded.
int runImportClip(const Call& call, const Loaded& l)
{
    const std::string& out = call.files[1];
    const std::string target = clipFilePath(out);
    // Checked first, so an unusable output path fails before the work of preparing and importing.
    if (target.empty())
        return failed("path too long: " + out);
    const MvTargetSkeleton figure = standardFigureTarget();
    Prepared prepared;
    std::string error;
    if (!prepareImport(call, l, figure, &prepared, &error))
        return failed(error);
    const MvRig& rig = prepared.rig;
    MvBlock* block = newClip();
    if (!block)
        return failed("no clip handle left");
    // The span settled by prepareImport replaces the frames in the call, so importTake works on
    // the same range that runCheck walks.
    MvImportOptions options = call.options;
    options.firstFrame = prepared.span.first;
    options.lastFrame = prepared.span.last;
    MvImportSummary summary;
    if (!importTake(l.source, *l.take, rig, figure, options, block->mHandle, &summary, &error))
        return failed(call.files[0] + ": " + error);
    // The block must have its path before saveClip, which is given nothing but the block. It holds
    // the path as typed, while the messages show the file name that clipFilePath made from it.
    block->mPath = out;
    std::string why;
    if (!saveClip(block, &why))
        return failed("cannot write " + target + ": " + why);

    // These lists start with their opening bracket, so a size above 1 means an entry is already
    // there and a comma is due. The closing brackets are added where the whole text is put
    // together.
    std::string mapped = "[";
    std::string unmapped = "[";
    for (int j : l.keyed) {
        const std::string& bone = l.binding.boneOfJoint[j];
        if (bone.empty())
            unmapped +=
                std::string(unmapped.size() > 1 ? ", " : "") + jsonString(l.source.joints[j].name);
    }
    // Mapped joints are sought in the whole skeleton, unmapped ones only among the keyed joints. A
    // joint that has neither a bone nor keys therefore appears in neither list.
    for (size_t j = 0; j < l.source.joints.size(); ++j) {
        const std::string& bone = l.binding.boneOfJoint[j];
        if (!bone.empty())
            mapped += std::string(mapped.size() > 1 ? ", " : "") +
                      "{\"joint\": " + jsonString(l.source.joints[j].name) +
                      ", \"bone\": " + jsonString(bone) + "}";
    }
    // A negative joint index marks a figure bone that no source joint drives.
    std::string atRest = "[";
    for (size_t b = 0; b < figure.bones.size(); ++b)
        if (rig.jointOfBone[b] < 0)
            atRest += std::string(atRest.size() > 1 ? ", " : "") + jsonString(figure.bones[b].name);
    std::string text =
        "{\"ok\": true, \"path\": " + jsonString(target) +
        ", \"frames\": " + std::to_string(summary.samples) +
        ", \"duration\": " + std::to_string(summary.duration) +
        ", \"fps\": " + (options.sourceTimes ? std::string("null") : std::to_string(options.fps)) +
        ", \"keyTimes\": " + jsonString(options.sourceTimes ? "source" : "resampled") +
        ", \"firstFrame\": " + std::to_string(prepared.span.first) +
        ", \"restFrame\": " + restFrameJson(prepared, figure) + ", \"up\": " + jsonString(l.up) +
        ", \"upFrom\": " + jsonString(l.upFrom) +
        ", \"take\": " + std::to_string(call.take) + ", \"takeName\": " + jsonString(l.take->name) +
        ", \"sourceFrames\": " + std::to_string(summary.sourceFrames) +
        ", \"sourceFps\": " + jsonNumber(summary.sourceFps) + ", \"map\": " + mapName(l) +
        ", \"mapped\": " + mapped + "], \"unmapped\": " + unmapped +
        "], \"bonesAtRest\": " + atRest + "], \"scale\": " + jsonNumber(rig.scale) +
        ", \"sourceHipHeight\": " + jsonNumber(rig.sourceHipHeight) +
        ", \"figureHipHeight\": " + jsonNumber(rig.figureHipHeight) +
        ", \"hipHeightTo\": " + jsonString(rig.heightsToAnkles ? "ankles" : "lowest joint") + "}\n";
    std::fputs(text.c_str(), stdout);
    return 0;
}

// Measures a saved clip against its source. The preparation has to repeat the import's, because
// the span's start ties the clip's time 0 to a moment in the source; other options would compare
// different instants.
int runCheck(const Call& call, const Loaded& l)
{
    const MvTargetSkeleton figure = standardFigureTarget();
    Prepared prepared;
    std::string error;
    if (!prepareImport(call, l, figure, &prepared, &error))
        return failed(error);
    const MvRig& rig = prepared.rig;
    const MvFrameSpan& span = prepared.span;
    const int handle = loadClipOrFail(call.files[1], &error);
    if (handle < 0)
        return failed(error);

    MvFigureStage stage;
    MvFidelityMeter meter(rig, figure);
    std::vector<MvJointPose> pose;
    std::vector<MvVec> bones;
    // Both ends of the span belong to it, so a span of 0 to 9 poses ten frames.
    for (long f = span.first; f <= span.last; ++f) {
        // Both at the clip's whole millisecond, so the two are compared at one instant.
        const int32_t ms = clipMs(l.take->frameTimes[f], span);
        // Clip time counts from the start of the span: with a start of 0.5 s, clip time 33 ms
        // reads the source at 0.533 s. Dividing by 1000.0 keeps the fraction that whole-number
        // division would drop.
        takePose(l.source, *l.take, span.start + ms / 1000.0, pose);
        // The stage has to be posed before its bone positions are read, or the meter would get the
        // previous frame's figure beside this frame's source pose.
        stage.pose(handle, ms);
        stage.bonePositions(&bones);
        meter.add(f, pose, bones);
    }
    const MvFidelity r = meter.result();
    // With nothing compared, the mean and maximum would say nothing about the clip, so this counts
    // as a failure and not as a perfect match.
    if (r.comparisons == 0)
        return failed("the map drives no segment that has a length in both skeletons");
    std::string worstJoint = "null";
    // The meter names the worst segment by label only, so the rig is searched for that label to
    // find the source joint the segment starts from. It stays null when no label matches.
    for (const MvSegment& s : rig.segments)
        if (s.label(figure) == r.worstSegment)
            worstJoint = jsonString(l.source.joints[s.fromJoint].name);
    std::string segments = "[";
    for (const MvSegmentFidelity& s : r.segments)
        segments += std::string(segments.size() > 1 ? ", " : "") +
                    "{\"segment\": " + jsonString(s.label) +
                    ", \"meanDeg\": " + jsonNumber(s.meanDeg, 4) +
                    ", \"maxDeg\": " + jsonNumber(s.maxDeg, 4) +
                    ", \"worstFrame\": " + std::to_string(s.worstFrame) + "}";
    const std::string text = "{\"ok\": true, \"meanDeg\": " + jsonNumber(r.meanDeg, 4) +
                             ", \"maxDeg\": " + jsonNumber(r.maxDeg, 4) +
                             ", \"worstSegment\": " + jsonString(r.worstSegment) +
                             ", \"worstJoint\": " + worstJoint +
                             ", \"worstFrame\": " + std::to_string(r.worstFrame) +
                             ", \"frames\": " + std::to_string(r.frames) +
                             ", \"comparisons\": " + std::to_string(r.comparisons) +
                             ", \"firstFrame\": " + std::to_string(span.first) +
                             ", \"up\": " + jsonString(l.up) +
                             ", \"upFrom\": " + jsonString(l.upFrom) +
                             ", \"map\": " + mapName(l) + ", \"segments\": " + segments + "]}\n";
    std::fputs(text.c_str(), stdout);
    return 0;
}

} // namespace

// A wrong call is reported before a file is opened. A listing returns before prepareImport, so it
// needs neither a rig nor a frame span.
int runImport(const std::vector<std::string>& args)
{
    Call call;
    const std::string wrong = parseCall(args, &call);
    if (!wrong.empty())
        return usageError(wrong);
    Loaded loaded;
    std::string error;
    if (!loadCapture(call, &loaded, &error))
        return failed(error);
    switch (call.mode) {
    case Mode::List:
        return runList(loaded);
    case Mode::Check:
        return runCheck(call, loaded);
    case Mode::Import:
        break;
    }
    return runImportClip(call, loaded);
}
