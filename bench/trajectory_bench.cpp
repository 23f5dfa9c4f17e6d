// Working out a figure's trajectory (the hip's path at 30 samples a second, block marks and
// facings) for a whole timeline, as the viewport's overlay does after every edit.
//
// Timelines: two minutes of the sample library's walking clips (walks looped over several passes,
// turns, runs, side steps, some mirrored, some faster or slower, each fading in from the block
// before), and two minutes of the motion-capture clip (long tracks: 689 hip keys a pass).

#include "clipload.h"
#include "clipstore.h"
#include "mvblockchain.h"
#include "mvtrajectory.h"
#include "nodetable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

const std::string kContent = VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/";

struct Timeline
{
    std::vector<std::unique_ptr<MvBlock>> owned;
    std::vector<MvBlock*> blocks;
    int length = 0;

    void add(const char* clip, int passes = 1, bool mirror = false, float speed = 1.0f)
    {
        MvBlock* cached = findOrLoadClip(kContent + clip + ".mva");
        if (!cached)
            return;
        owned.push_back(cloneClip(*cached));
        MvBlock* b = owned.back().get();
        b->mMirror = mirror;
        b->mSpeed = speed;
        b->mLength = static_cast<int>(static_cast<float>(b->mDuration) / speed) * passes;
        blocks.push_back(b);
        length = mvTotalLength(blocks);
    }
};

// About two minutes of walking about.
Timeline walkingAbout()
{
    Timeline t;
    while (t.length < 120000) {
        t.add("walk/Walk_Forward", 4);
        t.add("walk/Turn_Left_90");
        t.add("walk/Run_Forward", 3, false, 1.2f);
        t.add("walk/Side_Step_Left", 2, true);
        t.add("walk/Walk_Slow", 3, false, 0.8f);
        t.add("walk/Turn_Right_90", 1, true);
        t.add("walk/Walk_Forward", 2, true);
    }
    mvPlaceBlocks(t.blocks);
    return t;
}

Timeline jumping()
{
    Timeline t;
    while (t.length < 120000)
        t.add("mocap/jumps");
    mvPlaceBlocks(t.blocks);
    return t;
}

void run(benchmark::State& state, Timeline (*make)())
{
    resetEngineForTests();
    registerStandardNodes();
    const Timeline t = make();
    if (t.blocks.empty()) {
        state.SkipWithError("the sample clips could not be read");
        return;
    }
    MvTrajectoryFigure figure;
    size_t points = 0;
    for (auto _ : state) {
        const MvTrajectory path = mvComputeTrajectory(t.blocks, figure);
        points = path.points.size();
        benchmark::DoNotOptimize(path.points.data());
    }
    state.counters["blocks"] = double(t.blocks.size());
    state.counters["timeline_s"] = t.length / 1000.0;
    state.counters["points"] = double(points);
    state.counters["points_per_s"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TrajectoryTwoMinutesOfWalkingClips(benchmark::State& state)
{
    run(state, walkingAbout);
}
BENCHMARK(BM_TrajectoryTwoMinutesOfWalkingClips)->Unit(benchmark::kMillisecond);

void BM_TrajectoryTwoMinutesOfMotionCapture(benchmark::State& state)
{
    run(state, jumping);
}
BENCHMARK(BM_TrajectoryTwoMinutesOfMotionCapture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
