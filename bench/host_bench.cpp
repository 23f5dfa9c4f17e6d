// The host window's own scene operations on large scenes (without the plug-in).
#include "dzhostwindow.h"
#include "dzbone.h"
#include "dzquat.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzundostack.h"

#include <cmath>
#include <vector>

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Adding one more "Figure" to a scene of range(0) figures of that name (named "Figure",
// "Figure 2", ...), as App.addFigure and the Create menu do; it is taken out again between runs.
void BM_AddFigure(benchmark::State& state)
{
    dzScene->clear();
    DzHostWindow window;
    for (int i = 0; i < state.range(0); ++i)
        window.addFigure();
    for (auto _ : state) {
        DzNode* added = window.addFigure();
        state.PauseTiming();
        dzScene->removeNode(added);
        delete added;
        dzUndoStack->clear();
        state.ResumeTiming();
    }
    dzScene->clear();
}
BENCHMARK(BM_AddFigure)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// Posing one figure in the host: every bone's rotation converted to Euler angles in its order and
// written as keys at one frame (the three rotate channels of 53 bones), over channels that
// already hold range(0) keys, one a frame; the frame walks through them, so every write
// rewrites a key as replayed frames do. What the timeline's evaluation pays per figure-frame
// for key writes and Euler conversion.
void BM_PoseFigureKeys(benchmark::State& state)
{
    dzScene->clear();
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    const QList<DzBone*> bones = figure->getAllBones();
    const int keys = static_cast<int>(state.range(0));
    // A turn per bone and frame, a little different for each.
    const auto turn = [](int bone, int frame) {
        const double a = 0.3 * std::sin(0.05 * frame + bone);
        return DzQuat(DzVec3(float(std::sin(bone)), 1.0f, float(std::cos(bone))), a);
    };
    for (int f = 0; f < keys; ++f) {
        for (int b = 0; b < bones.size(); ++b)
            bones[b]->setLocalRot(f * 160, turn(b, f));
    }
    // The rotations of 64 frames, worked out before.
    std::vector<DzQuat> rotations;
    for (int f = 0; f < 64; ++f) {
        for (int b = 0; b < bones.size(); ++b)
            rotations.push_back(turn(b, f + 7));
    }
    int frame = 0;
    for (auto _ : state) {
        const DzQuat* q = &rotations[size_t(frame % 64) * size_t(bones.size())];
        for (int b = 0; b < bones.size(); ++b)
            bones[b]->setLocalRot(frame * 160, q[b]);
        frame = (frame + 1) % keys;
    }
    state.counters["bones"] = double(bones.size());
    dzScene->clear();
}
BENCHMARK(BM_PoseFigureKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
