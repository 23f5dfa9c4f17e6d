// Saving and opening scenes with timelines, and baking timelines to keys.
//
// Figures: five standard figures. Clips: a 54-bone clip (hip position and a rotation for every
// standard bone, 30 keys a second, 2 s) written to a temporary folder.

#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"
#include "dzclassfactory.h"
#include "dzfloatproperty.h"
#include "dzplugin.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmixerpane.h"
#include "nodetable.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vivengine;

extern "C" DzPlugin* getPluginDefinition();

namespace {

// Every standard bone turning back and forth, the hip walking forward.
std::string writeFullBodyClip(const QString& folder, const char* name, int durationMs)
{
    MvBlock* clip = newClip();
    std::vector<std::string> bones(std::begin(kStandardBoneNames), std::end(kStandardBoneNames));
    for (int t = 0; t <= durationMs; t += 33)
        addPositionKey(clip->mHandle, "hip", t, 0, 99.24f + std::sin(t * 0.01f), t * 0.1f);
    for (size_t b = 0; b < bones.size(); ++b) {
        for (int t = 0; t <= durationMs; t += 33)
            addRotationKey(clip->mHandle, bones[b], t, 20.0f * std::sin(t * 0.003f + float(b)), 0,
                           0, 1);
    }
    const std::string path = QFile::encodeName(folder + "/" + name).toStdString();
    writeClipFile(clip->mHandle, path);
    return path;
}

// One application, the plug-in's classes registered and a main pane, for the whole program.
struct World
{
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<MvMixerPane> pane;
    QTemporaryDir dir;
    std::string clip;

    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
            DzClassFactory::registerFactory(f);
        pane = std::make_unique<MvMixerPane>();
        clip = writeFullBodyClip(dir.path(), "Full_Body.mva", 2000);
    }

    // Five figures, each with a timeline of `blocks` copies of the clip.
    void buildScene(int blocks)
    {
        dzScene->clear();
        MvMaster* master = pane->master();
        MvBlock* cached = findOrLoadClip(clip);
        for (int f = 0; f < 5; ++f) {
            DzSkeleton* figure = dzCreateStandardFigure(1.0 + 0.05 * f);
            figure->setName(QStringLiteral("Figure %1").arg(f + 1));
            dzScene->addNode(figure);
            master->activateNode(figure);
            for (int b = 0; b < blocks; ++b)
                master->currentLayout()->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *cached,
                                                     true);
        }
    }
};

World& world()
{
    static World w;
    return w;
}

void BM_SaveScene5x50(benchmark::State& state)
{
    World& w = world();
    w.buildScene(50);
    const QString path = w.dir.filePath(QStringLiteral("scene.dzs"));
    for (auto _ : state) {
        if (!dzSaveScene(path))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveScene5x50)->Unit(benchmark::kMillisecond);

void BM_OpenScene5x50(benchmark::State& state)
{
    World& w = world();
    w.buildScene(50);
    const QString path = w.dir.filePath(QStringLiteral("scene.dzs"));
    dzSaveScene(path);
    for (auto _ : state) {
        if (!dzLoadScene(path))
            state.SkipWithError("open failed");
    }
    int blocks = 0;
    for (int i = 0; i < w.pane->master()->figureCount(); ++i)
        blocks += int(w.pane->master()->layout(i)->blocks().size());
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_OpenScene5x50)->Unit(benchmark::kMillisecond);

// Baking a timeline of N minutes (10: 18 000 frames at 30 frames a second) of each of five
// figures: each timeline is blocks of 20 s, each looping the 2 s clip. The counters give the time
// per frame over the first and the last 1 800 frames, which stay alike if writing a key costs the
// same however many keys the channel holds already.
void BM_Bake5Figures(benchmark::State& state)
{
    const int minutes = int(state.range(0));
    const int frames = minutes * 1800;
    World& w = world();
    dzScene->clear();
    MvMaster* master = w.pane->master();
    std::unique_ptr<MvBlock> looping = cloneClip(*findOrLoadClip(w.clip));
    looping->mLength = 20000;
    std::vector<DzSkeleton*> figures;
    for (int f = 0; f < 5; ++f) {
        DzSkeleton* figure = dzCreateStandardFigure(1.0 + 0.05 * f);
        figure->setName(QStringLiteral("Figure %1").arg(f + 1));
        dzScene->addNode(figure);
        figures.push_back(figure);
        master->activateNode(figure);
        for (int b = 0; b < minutes * 3; ++b)
            master->currentLayout()->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *looping, true);
    }
    dzScene->setAnimRange(DzTimeRange(0, minutes * 60 * DZ_TICKS_PER_SECOND));

    using Clock = std::chrono::steady_clock;
    Clock::time_point marks[4];
    QObject::connect(master, &MvMaster::bakeProgress, [&](int done, int) {
        // Frames 1 to 1800 and the last 1800 (the same ones for a one-minute bake).
        if (done == 1)
            marks[0] = Clock::now();
        if (done == 1800)
            marks[1] = Clock::now();
        if (done == frames - 1799)
            marks[2] = Clock::now();
        if (done == frames)
            marks[3] = Clock::now();
    });
    double first = 0;
    double last = 0;
    int64_t keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (DzSkeleton* f : figures) {
            std::vector<DzNode*> nodes{f};
            for (size_t i = 0; i < nodes.size(); ++i) {
                nodes[i]->clearAnimData(DzTimeRange(INT_MIN, INT_MAX));
                for (int c = 0; c < nodes[i]->getNumNodeChildren(); ++c)
                    nodes.push_back(nodes[i]->getNodeChild(c));
            }
        }
        state.ResumeTiming();
        master->bakeTimelines();
        first += std::chrono::duration<double, std::micro>(marks[1] - marks[0]).count() / 1799;
        last += std::chrono::duration<double, std::micro>(marks[3] - marks[2]).count() / 1799;
    }
    for (DzSkeleton* f : figures) {
        std::vector<DzNode*> nodes{f};
        for (size_t i = 0; i < nodes.size(); ++i) {
            keys += nodes[i]->getXRotControl()->getNumKeys() +
                    nodes[i]->getYRotControl()->getNumKeys() +
                    nodes[i]->getZRotControl()->getNumKeys() +
                    nodes[i]->getXPosControl()->getNumKeys() +
                    nodes[i]->getYPosControl()->getNumKeys() +
                    nodes[i]->getZPosControl()->getNumKeys();
            for (int c = 0; c < nodes[i]->getNumNodeChildren(); ++c)
                nodes.push_back(nodes[i]->getNodeChild(c));
        }
    }
    const double n = double(state.iterations());
    state.counters["us_per_frame_first_1800"] = first / n;
    state.counters["us_per_frame_last_1800"] = last / n;
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_Bake5Figures)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
