// The library's tile view showing a folder of 2000 clips: listing the folder, looking every clip
// up in the clip store (cached, or read from its file the first time), laying the tiles out and
// letting the event loop show them.
#include "clipfile.h"
#include "clipstore.h"
#include "mvfinder.h"
#include "mvfinderview.h"
#include "mvtilelayout.h"
#include "nodetable.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vivengine;

namespace {

constexpr int kClips = 2000;

// A folder of kClips copies of a ten-second clip with the hip and three bones keyed 30 times a
// second.
class ClipFolder
{
public:
    ClipFolder()
    {
        resetEngineForTests();
        registerStandardNodes();
        MvBlock* clip = newClip();
        for (int t = 0; t <= 10000; t += 33) {
            clip->addPositionKey("hip", t, 0.0f, 99.24f, float(t) / 100.0f);
            for (const char* bone : {"hip", "lShldr", "rShldr"})
                clip->addRotationKey(bone, t, float(t % 90), 0.0f, 1.0f, 0.0f);
        }
        for (int i = 0; i < kClips; ++i) {
            const QString path =
                m_dir.filePath(QStringLiteral("Clip_%1.mva").arg(i, 4, 10, QChar('0')));
            writeClipFile(clip->mHandle, QFile::encodeName(path).toStdString());
        }
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

ClipFolder& folder()
{
    static ClipFolder f;
    return f;
}

// The view of a shown browser 200 pixels high, as the main pane shows it. It goes before the
// application does (main).
std::unique_ptr<MvFinder> gFinder;
MvFinderView* view()
{
    if (!gFinder) {
        gFinder = std::make_unique<MvFinder>();
        gFinder->resize(1000, 230);
        gFinder->view()->scrollArea()->setFixedHeight(200);
        gFinder->show();
    }
    return gFinder->view();
}

// Showing the folder and the event loop's work that follows (polishing and painting the new
// tiles): what the user waits for.
void showFolder(const QString& path)
{
    view()->setFolder(path);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view()->tiles().size());
}

// Clips already in the store: what showing a folder again costs.
void BM_ShowFolderCached(benchmark::State& state)
{
    const QString path = folder().path();
    showFolder(path);
    for (auto _ : state)
        showFolder(path);
    state.counters["tiles"] = double(view()->tiles().size());
}
BENCHMARK(BM_ShowFolderCached)->Unit(benchmark::kMillisecond);

// Every clip read from its file: the first time a folder is shown.
void BM_ShowFolderFirstTime(benchmark::State& state)
{
    const QString path = folder().path();
    for (auto _ : state) {
        state.PauseTiming();
        view()->setFolder(QString()); // nothing
        resetEngineForTests();
        registerStandardNodes();
        state.ResumeTiming();
        showFolder(path);
    }
}
BENCHMARK(BM_ShowFolderFirstTime)->Unit(benchmark::kMillisecond);

// The column layout alone.
void BM_LayoutTiles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mvLayoutTiles(kClips, QSize(100, 30), 200).positions.data());
}
BENCHMARK(BM_LayoutTiles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFinder.reset();
    return 0;
}
