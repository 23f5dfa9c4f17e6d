// vivTimeline figures: the evaluation tick of 20 figures with 10-block timelines (key writes
// included), the placement chain of a 100-block timeline, and a 10-minute timeline scrubbed
// frame by frame while its channels fill up with keys.
//
// Clips: 54 entries (the hip's position and a rotation for the root and all 53 bones), 30 keys
// a second, 1 s long, built in memory. Figures: the standard figure.

#include "clipstore.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzundostack.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmixerpane.h"
#include "mvtimescale.h"
#include "nodetable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

constexpr int kClipMs = 1000;
constexpr int kKeys = 31;

// A clip that walks the hip forward and turns every bone a little, differently per variant.
MvBlock* benchClip(int variant)
{
    MvBlock* b = newClip();
    for (int k = 0; k < kKeys; ++k) {
        const int32_t t = k * kClipMs / (kKeys - 1);
        addPositionKey(b->mHandle, "hip", t, std::sin(0.3f * k + variant), 99.24f, 3.0f * k);
    }
    std::vector<std::string> names = {"mvanims_root"};
    for (const char* n : kStandardBoneNames)
        names.push_back(n);
    for (size_t bone = 0; bone < names.size(); ++bone) {
        const float ax = std::sin(float(bone) + variant), ay = 1, az = std::cos(float(bone));
        const float len = std::sqrt(ax * ax + ay * ay + az * az);
        for (int k = 0; k < kKeys; ++k) {
            const int32_t t = k * kClipMs / (kKeys - 1);
            const float angle = 10 + 20 * std::sin(0.2f * k + float(bone) + variant);
            addRotationKey(b->mHandle, names[bone], t, angle, ax / len, ay / len, az / len);
        }
    }
    b->mName = "Bench_" + std::to_string(variant);
    b->mPath = b->mName;
    b->mDuration = clipDuration(b->mHandle);
    b->mLength = b->mDuration;
    return b;
}

// A main pane with figures, each with a timeline of blocks alternating between clips.
struct Stage
{
    Stage(int figures, int blocks, int passesPerBlock = 1)
    {
        dzScene->clear();
        resetEngineForTests();
        pane = std::make_unique<MvMixerPane>();
        // The plain cross-fades, as these figures were first taken with (BM_EvaluatePlantFeet
        // takes the sample clips with and without Plant Feet).
        pane->master()->setPlantFeet(false);
        MvBlock* clips[3] = {benchClip(0), benchClip(1), benchClip(2)};
        for (int f = 0; f < figures; ++f) {
            DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure %1").arg(f));
            dzScene->addNode(figure);
            dzScene->setPrimarySelection(figure);
            MvMasterLayout* layout = pane->master()->currentLayout();
            for (int b = 0; b < blocks; ++b) {
                MvBlock clip = *clips[b % 3];
                clip.mLength = clip.mDuration * passesPerBlock;
                layout->insertBlock(1 << 30, MvMasterLayout::kBlockY, clip, true);
            }
            layout->relayout();
            this->figures.push_back(figure);
        }
    }
    ~Stage()
    {
        pane.reset();
        dzScene->clear();
        resetEngineForTests();
    }
    MvMaster* master() const { return pane->master(); }

    std::unique_ptr<MvMixerPane> pane;
    std::vector<DzSkeleton*> figures;
};

// The evaluation tick after a seek: every figure's timeline evaluated at the new frame and its
// pose written as keys (54 bones each). Frames advance one a tick and wrap around the
// timeline, so after the first lap every write replaces a key.
void BM_EvaluateAll(benchmark::State& state)
{
    Stage stage(static_cast<int>(state.range(0)), 10);
    MvMaster* master = stage.master();
    const int frames = mvMsToTicks(master->longestTimeline()) / 160;
    int frame = 1;
    for (auto _ : state) {
        master->goSeek(mvTicksToMs(frame * 160), true, false);
        master->evaluateAll();
        frame = frame % (frames - 1) + 1;
    }
    state.counters["figures"] = static_cast<double>(stage.figures.size());
}
BENCHMARK(BM_EvaluateAll)->Arg(1)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

// The evaluation tick with the sample library's walk, turn and run chained on each figure's
// timeline (Walk_Forward, Turn_Left_90, Walk_Forward, Run_Forward, ... ten blocks), Plant Feet
// off (0) or on (1); frames over the whole timeline (0) or only those of the joins' windows,
// where the feet are planted and the legs solved (1).
void BM_EvaluatePlantFeet(benchmark::State& state)
{
    const int figures = static_cast<int>(state.range(0));
    dzScene->clear();
    resetEngineForTests();
    auto pane = std::make_unique<MvMixerPane>();
    MvMaster* master = pane->master();
    master->setPlantFeet(state.range(1) != 0);
    const char* chain[] = {"walk/Walk_Forward", "walk/Turn_Left_90", "walk/Walk_Forward",
                           "walk/Run_Forward"};
    for (int f = 0; f < figures; ++f) {
        DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure %1").arg(f));
        dzScene->addNode(figure);
        dzScene->setPrimarySelection(figure);
        master->goSeek(0);
        for (int b = 0; b < 10; ++b) {
            const QString path = QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/") +
                                 chain[b % 4] + QStringLiteral(".mva");
            if (!master->script()->insertClip(path)) {
                state.SkipWithError("the sample clips are missing");
                return;
            }
        }
    }
    // The frames to step through.
    std::vector<int> frames;
    const std::vector<MvBlock*> blocks = master->currentLayout()->models();
    int64_t begin = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int64_t end = begin + blocks[i]->mLength - blocks[i]->mStart;
        for (int64_t ms = begin; ms < end; ms += 33) {
            const bool inJoin = i > 0 && ms < begin + blocks[i]->mBlendIn + 250;
            if (state.range(2) == 0 || inJoin)
                frames.push_back(mvSnapMs(static_cast<int>(ms)));
        }
        begin = end;
    }
    size_t next = 0;
    for (auto _ : state) {
        master->goSeek(frames[next], true, false);
        master->evaluateAll();
        next = (next + 1) % frames.size();
    }
    state.counters["figures"] = figures;
    pane.reset();
    dzScene->clear();
    resetEngineForTests();
}
BENCHMARK(BM_EvaluatePlantFeet)
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({20, 0, 0})
    ->Args({20, 1, 0})
    ->Args({20, 0, 1})
    ->Args({20, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The placement chain of one timeline, as it runs after every edit.
void BM_PlaceBlocks(benchmark::State& state)
{
    Stage stage(1, static_cast<int>(state.range(0)));
    MvMasterLayout* layout = stage.master()->currentLayout();
    for (auto _ : state)
        layout->placeBlocks();
}
BENCHMARK(BM_PlaceBlocks)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A 10-minute timeline (60 blocks of ten 1 s passes) scrubbed frame by frame through the scene's
// time, as the time slider does: each step is the time follow, the seek and the tick. The
// measured stretch lies in the middle of the timeline:
//  0: first visit, the channels holding the keys of every frame before it (appends);
//  1: a second visit, every frame already keyed (replacements);
//  2: backwards over a stretch whose keys were cleared, the channels holding the keys of the
//     whole rest of the timeline (every write an insertion between keys).
void BM_ScrubTenMinutes(benchmark::State& state)
{
    Stage stage(1, 60, 10);
    MvMaster* master = stage.master();
    DzSkeleton* figure = stage.figures.front();
    const int frames = mvMsToTicks(master->longestTimeline()) / 160; // 18000
    const int middle = frames / 2;
    const int mode = static_cast<int>(state.range(0));
    // Fill: every frame before the stretch (mode 0), or all of it (modes 1 and 2).
    const int filled = mode == 0 ? middle : frames;
    for (int f = 0; f < filled; ++f)
        dzScene->setTime(f * 160);
    int frame = middle;
    int step = 1;
    if (mode == 2) {
        // Clear the stretch to be scrubbed and walk it backwards.
        DzTimeRange stretch(middle * 160, (frames - 10) * 160);
        for (DzNode* node : figure->getAllBones())
            node->clearAnimData(stretch);
        frame = frames - 10;
        step = -1;
    }
    const int first = frame;
    for (auto _ : state) {
        dzScene->setTime(frame * 160);
        frame += step;
        if (frame < middle || frame >= frames - 10) {
            // Start the stretch over without timing the reset.
            state.PauseTiming();
            frame = first;
            if (mode == 2) {
                DzTimeRange stretch(middle * 160, (frames - 10) * 160);
                for (DzNode* node : figure->getAllBones())
                    node->clearAnimData(stretch);
            }
            state.ResumeTiming();
        }
    }
    DzNode* hip = figure->findNodeChild(QStringLiteral("hip"));
    state.counters["hipKeys"] = hip->getYRotControl()->getNumKeys();
}
BENCHMARK(BM_ScrubTenMinutes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One undoable edit (a slide of a block in the middle) of a timeline of `minutes` minutes (blocks
// of ten 1 s passes) whose figure holds a key at every frame, as after a bake or a scrub through
// all of it: the step records the timeline and the figure's keys before and after. Its size is
// what the undo stack keeps for it.
void BM_UndoableEditOfAKeyedTimeline(benchmark::State& state)
{
    const int minutes = static_cast<int>(state.range(0));
    Stage stage(1, 6 * minutes, 10);
    MvMaster* master = stage.master();
    const int frames = mvMsToTicks(master->longestTimeline()) / 160;
    for (int f = 0; f < frames; ++f)
        dzScene->setTime(f * 160);
    dzScene->setTime(0);
    master->evaluateAll();
    int slide = 0;
    for (auto _ : state) {
        slide = slide == 0 ? 25 : 0;
        master->script()->setSlide(3 * minutes, slide);
    }
    DzNode* hip = stage.figures.front()->findNodeChild(QStringLiteral("hip"));
    state.counters["hipKeys"] = hip->getYRotControl()->getNumKeys();
    state.counters["steps"] = dzUndoStack->getNumUndoSteps();
}
BENCHMARK(BM_UndoableEditOfAKeyedTimeline)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
