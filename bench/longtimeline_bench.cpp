// Long timelines with View > Trajectory on, in a host with a main window (so every placement
// also works out the trajectory for the viewport): each pair of runs is the same work at 100 and
// at 1 000 blocks, so a cost that grows faster than the timeline shows as a ratio above 10.
//
//  BM_InsertBlockAtEnd: a block dropped after the last one (as when a timeline is built up);
//  BM_EditMiddleBlock: the facing offset of the middle block changed (half the timeline moves);
//  BM_EditLastBlock: the facing offset of the last block changed;
//  BM_BuildTimeline: a timeline built from nothing, one dropped block at a time (one iteration);
//  BM_OpenScene: a scene with one figure and that timeline opened.
//
// Clip: a 54-bone clip (hip position and a rotation for every standard bone, 30 keys a second,
// 2 s) written to a temporary folder. Figure: the standard figure.

#include "clipload.h"
#include "clipstore.h"
#include "dzapp.h"
#include "dzclassfactory.h"
#include "dzmainwindow.h"
#include "dzplugin.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzviewportmgr.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmixerpane.h"
#include "mvtrajectoryview.h"
#include "nodetable.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vivengine;

extern "C" DzPlugin* getPluginDefinition();

namespace {

std::string writeFullBodyClip(const QString& folder, const char* name, int durationMs)
{
    MvBlock* clip = newClip();
    std::vector<std::string> bones(std::begin(kStandardBoneNames), std::end(kStandardBoneNames));
    for (int t = 0; t <= durationMs; t += 33)
        addPositionKey(clip->mHandle, "hip", t, 5.0f * std::sin(t * 0.002f),
                       99.24f + std::sin(t * 0.01f), t * 0.1f);
    for (size_t b = 0; b < bones.size(); ++b) {
        for (int t = 0; t <= durationMs; t += 33)
            addRotationKey(clip->mHandle, bones[b], t, 20.0f * std::sin(t * 0.003f + float(b)),
                           b == 0 ? 0.0f : 1.0f, b == 0 ? 1.0f : 0.0f, 0);
    }
    const std::string path = QFile::encodeName(folder + "/" + name).toStdString();
    writeClipFile(clip->mHandle, path);
    return path;
}

struct World
{
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<DzApp> host;
    std::unique_ptr<DzMainWindow> window;
    std::unique_ptr<MvMixerPane> pane;
    std::string clip;
    DzSkeleton* figure = nullptr;

    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        host = std::make_unique<DzApp>(dir.filePath(QStringLiteral("settings.ini")));
        window = std::make_unique<DzMainWindow>();
        host->setInterface(window.get());
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
            DzClassFactory::registerFactory(f);
        pane = std::make_unique<MvMixerPane>();
        clip = writeFullBodyClip(dir.path(), "Full_Body.mva", 2000);
    }

    bool trajectoryShown() const
    {
        return window->getViewportMgr()->isOverlayShown(MvTrajectoryView::kKind) &&
               window->getViewportMgr()->getOverlay(MvTrajectoryView::kKind, figure);
    }

    MvMasterLayout* layout() const { return pane->master()->currentLayout(); }

    // One figure with a timeline of `blocks` copies of the clip.
    void buildScene(int blocks)
    {
        dzScene->clear();
        figure = dzCreateStandardFigure(1.0);
        figure->setName(QStringLiteral("Figure 1"));
        dzScene->addNode(figure);
        dzScene->setPrimarySelection(figure);
        pane->master()->activateNode(figure);
        MvBlock* cached = findOrLoadClip(clip);
        for (int b = 0; b < blocks; ++b)
            layout()->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *cached, true);
    }
};

World& world()
{
    static World w;
    return w;
}

void counters(benchmark::State& state, World& w)
{
    state.counters["blocks"] = double(w.layout()->blocks().size());
    state.counters["trajectory"] = w.trajectoryShown() ? 1 : 0;
}

void BM_InsertBlockAtEnd(benchmark::State& state)
{
    World& w = world();
    w.buildScene(int(state.range(0)));
    MvBlock* cached = findOrLoadClip(w.clip);
    for (auto _ : state) {
        MvMasterBlock* b = w.layout()->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *cached, true);
        state.PauseTiming();
        w.layout()->removeBlock(b);
        state.ResumeTiming();
    }
    counters(state, w);
}
BENCHMARK(BM_InsertBlockAtEnd)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void editBlock(benchmark::State& state, bool middle)
{
    World& w = world();
    w.buildScene(int(state.range(0)));
    MvMasterLayout* layout = w.layout();
    MvMasterBlock* b = layout->blocks()[middle ? layout->blocks().size() / 2
                                              : layout->blocks().size() - 1];
    layout->addToSelection(b);
    int degrees = 0;
    for (auto _ : state) {
        degrees = (degrees + 7) % 90;
        layout->rotyOffsetChanged(degrees);
    }
    counters(state, w);
    layout->clearSelection();
}

void BM_EditMiddleBlock(benchmark::State& state)
{
    editBlock(state, true);
}
BENCHMARK(BM_EditMiddleBlock)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_EditLastBlock(benchmark::State& state)
{
    editBlock(state, false);
}
BENCHMARK(BM_EditLastBlock)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BuildTimeline(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        // The scene of the benchmark before goes first, untimed.
        state.PauseTiming();
        dzScene->clear();
        state.ResumeTiming();
        w.buildScene(int(state.range(0)));
    }
    counters(state, w);
}
BENCHMARK(BM_BuildTimeline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenScene(benchmark::State& state)
{
    World& w = world();
    w.buildScene(int(state.range(0)));
    const QString path = w.dir.filePath(QStringLiteral("long.dzs"));
    if (!dzSaveScene(path)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        if (!dzLoadScene(path))
            state.SkipWithError("open failed");
        // What the event loop delivers after the open (each new widget's polish request, the
        // widgets the open let go): part of the open, and the next open starts from a drained
        // queue as it does in the window.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    w.figure = dzScene->getPrimarySelection() ? dzScene->getPrimarySelection()->getSkeleton()
                                               : nullptr;
    counters(state, w);
}
BENCHMARK(BM_OpenScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
