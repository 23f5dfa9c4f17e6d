// The viewport's drawing: the scene's figures posed at a time and painted with the ground grid
// into a 1280 x 720 offscreen image, as the window and renders do it.
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzviewoverlay.h"
#include "dzviewrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// n figures side by side, every bone turned a little with keys, so each frame is a new pose.
void buildScene(int n)
{
    dzScene->clear();
    for (int i = 0; i < n; ++i) {
        DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure %1").arg(i + 1));
        figure->getXPosControl()->setUnkeyedValue(float(100 * (i % 5)));
        figure->getZPosControl()->setUnkeyedValue(float(-100 * (i / 5)));
        int k = 0;
        for (DzBone* bone : figure->getAllBones()) {
            bone->getXRotControl()->setValue(DzTime(0), 0.0f);
            bone->getXRotControl()->setValue(DzTime(4800), float(5 + k % 20));
            bone->getZRotControl()->setValue(DzTime(4800), float(-10 + k % 15));
            ++k;
        }
        dzScene->addNode(figure);
    }
}

// range(0) figures; range(1) 1 when the camera moves every draw (an orbit), so the ground is
// drawn anew each time instead of copied.
void BM_DrawFigures(benchmark::State& state)
{
    buildScene(int(state.range(0)));
    const bool orbiting = state.range(1) != 0;
    const QSize size(1280, 720);
    DzViewCamera camera;
    camera.frame(DzVec3(-50.0f, 0.0f, -450.0f), DzVec3(450.0f, 180.0f, 50.0f), size);
    QImage image(size, QImage::Format_RGB32);
    DzViewRenderer renderer;
    std::vector<DzFigurePose> poses;
    const DzViewRenderer::Selection selection{dzScene->getNode(0), nullptr};
    DzTime t = 0;
    for (auto _ : state) {
        // Each draw a new time, as when playing: the poses are computed anew.
        t = (t + 160) % 4800;
        if (orbiting)
            camera.orbit(1.0, 0.0);
        dzComputeScenePoses(t, &poses);
        QPainter painter(&image);
        renderer.paint(painter, size, camera, poses, selection);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    dzScene->clear();
}
BENCHMARK(BM_DrawFigures)
    ->ArgNames({"figures", "orbit"})
    ->Args({1, 0})
    ->Args({20, 0})
    ->Args({1, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond);

// One figure with an overlay as a two-minute trajectory gives it: a path of 3600 points
// wandering over the ground, and a ring and an arrow at each of 50 block starts. range(0) 1 when
// the camera moves every draw, so ground and overlay are drawn anew each time. range(1) 1 to
// draw into a part of a larger picture, as a viewport widget does into its window's.
void BM_DrawFigureWithTrajectory(benchmark::State& state)
{
    buildScene(1);
    const bool orbiting = state.range(0) != 0;
    const QSize size(1280, 720);
    DzViewCamera camera;
    camera.frame(DzVec3(-300.0f, 0.0f, -300.0f), DzVec3(300.0f, 180.0f, 300.0f), size);
    DzViewOverlay overlay;
    overlay.polylines.emplace_back();
    for (int i = 0; i < 3600; ++i) {
        const float a = float(i) * 0.004f;
        const float r = 50.0f + 0.07f * float(i);
        overlay.polylines[0].push_back(DzVec3(r * std::cos(a), 0.0f, r * std::sin(a)));
        if (i % 72 == 0) {
            const DzVec3 at = overlay.polylines[0].back();
            overlay.markers.push_back(at);
            overlay.arrows.push_back({at, at + DzVec3(20.0f * std::sin(a), 0.0f, 20.0f)});
        }
    }
    DzNode* figure = dzScene->getNode(0);
    const std::vector<DzViewRenderer::Overlay> overlays{
        {&overlay, figure->getWSPos(), figure->getWSRot()}};
    const bool window = state.range(1) != 0;
    QImage image(window ? size + QSize(200, 100) : size, QImage::Format_RGB32);
    DzViewRenderer renderer;
    std::vector<DzFigurePose> poses;
    const DzViewRenderer::Selection selection{figure, nullptr};
    DzTime t = 0;
    for (auto _ : state) {
        t = (t + 160) % 4800;
        if (orbiting)
            camera.orbit(1.0, 0.0);
        dzComputeScenePoses(t, &poses);
        QPainter painter(&image);
        if (window)
            painter.translate(150, 60); // where the viewport sits in the window
        renderer.paint(painter, size, camera, poses, selection, overlays);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    dzScene->clear();
}
BENCHMARK(BM_DrawFigureWithTrajectory)
    ->ArgNames({"orbit", "window"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The poses alone, without painting.
void BM_ComputePoses(benchmark::State& state)
{
    buildScene(int(state.range(0)));
    std::vector<DzFigurePose> poses;
    DzTime t = 0;
    for (auto _ : state) {
        t = (t + 160) % 4800;
        dzComputeScenePoses(t, &poses);
        benchmark::DoNotOptimize(poses.data());
    }
    dzScene->clear();
}
BENCHMARK(BM_ComputePoses)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
