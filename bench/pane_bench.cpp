// Saving and opening scenes with timelines, and baking timelines to keys.
//
// Figures: five standard figures. Clips: a 54-bone clip (hip position and a rotation for every
// standard bone, 30 keys a second, 2 s) written to a temporary folder.

#include "clipfile.h"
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

#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

} // namespace

BENCHMARK_MAIN();
