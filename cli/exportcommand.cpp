/*
 * Checks the arguments and the output type, loads the clip, poses one figure frame by frame and
 * gathers the poses in a take. The file is written from that take once the last frame is in. A
 * step that fails returns at once with a usage or a failure status, so the closing JSON line is
 * printed on success alone.
 */
#include "exportcommand.h"

#include "cliout.h"
#include "clipinput.h"
#include "clipstore.h"
#include "figuremotion.h"
#include "figuretarget.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace vivengine;

const char kExportUsage[] =
    "  export CLIP OUT\n"
    "      Plays the clip on the standard figure and writes its motion with the figure's\n"
    "      skeleton, a key at each frame of 30 a second from 0 to the clip's end (the last\n"
    "      frame shows the end): OUT.glb or OUT.gltf (glTF 2.0, metres) or OUT.bvh (y up,\n"
    "      Z X Y channels, centimetres). Nothing is written when it cannot be written whole.\n";

namespace {

constexpr int kExportFps = 30;

} // namespace

int runExport(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    for (const std::string& a : args) {
        // A lone "-" passes as a file name; anything longer that starts with a dash is refused, as
        // the command has no options.
        if (a.size() > 1 && a[0] == '-')
            return usageError("unknown option " + a);
        files.push_back(a);
    }
    if (files.size() != 2)
        return usageError("export takes CLIP and OUT");
    // The file type first: nothing is played for a file that could not be written.
    std::string error = motionFileTargetProblem(files[1]);
    if (!error.empty())
        return failed(error);
    const int handle = loadClipOrFail(files[0], &error);
    if (handle < 0)
        return failed(error);
    const int32_t duration = clipDuration(handle);
    if (duration <= 0)
        return failed(files[0] + " has no length to export (its duration is " +
                      std::to_string(duration) + " ms)");

    MvFigureStage stage;
    MvExportTake take = figureTake(stage.figure(), kExportFps);
    take.name = std::filesystem::path(files[0]).stem().string();
    // Frames to the one nearest the clip's end, which shows the end itself.
    const int64_t frames = (static_cast<int64_t>(duration) * kExportFps + 500) / 1000 + 1;
    for (int64_t f = 0; f < frames; ++f) {
        // Times round down to whole milliseconds, so frame 1 is at 33. A 990 ms clip gets (29700 +
        // 500) / 1000 + 1 = 31 frames, and the last, due at 1000, is clamped to 990.
        const int64_t ms = std::min<int64_t>(f * 1000 / kExportFps, duration);
        stage.pose(handle, static_cast<int32_t>(ms));
        // Has to follow pose(), since it is handed the figure as that call left it.
        addFigureFrame(stage.figure(), 0, &take);
    }
    if (!writeMotionFile({take}, files[1], &error))
        return failed(error);
    std::printf("{\"ok\": true, \"path\": %s, \"frames\": %lld, \"fps\": %d, \"bones\": %zu}\n",
                jsonString(files[1]).c_str(), static_cast<long long>(frames), kExportFps,
                take.bones.size());
    return 0;
}
