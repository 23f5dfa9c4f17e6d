// The library's tile view showing a folder of 2000 and of 10 000 clips: listing the folder,
// looking every clip up in the clip store (cached, or read from its file the first time), laying
// the tiles out and letting the event loop show them. heapMB: the heap in use after the folder
// is shown the first time, less what was in use before (the clips read and their tiles).
#include "clipfile.h"
#include "clipstore.h"
#include "mvfinder.h"
#include "mvfinderview.h"
#include "mvtilelayout.h"
#include "nodetable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>

using namespace vivengine;

namespace {

constexpr int kClips = 2000;

// A folder of `count` copies of a ten-second clip with the hip and three bones keyed 30 times a
// second.
class ClipFolder
{
public:
    explicit ClipFolder(int count)
    {
        resetEngineForTests();
        registerStandardNodes();
        MvBlock* clip = newClip();
        for (int t = 0; t <= 10000; t += 33) {
            clip->addPositionKey("hip", t, 0.0f, 99.24f, float(t) / 100.0f);
            for (const char* bone : {"hip", "lShldr", "rShldr"})
                clip->addRotationKey(bone, t, float(t % 90), 0.0f, 1.0f, 0.0f);
        }
        for (int i = 0; i < count; ++i) {
            const QString path =
                m_dir.filePath(QStringLiteral("Clip_%1.mva").arg(i, 4, 10, QChar('0')));
            writeClipFile(clip->mHandle, QFile::encodeName(path).toStdString());
        }
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

ClipFolder& folder(int count = kClips)
{
    static std::map<int, std::unique_ptr<ClipFolder>> folders;
    auto& f = folders[count];
    if (!f)
        f = std::make_unique<ClipFolder>(count);
    return *f;
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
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
    const QString path = folder(int(state.range(0))).path();
    showFolder(path);
    for (auto _ : state)
        showFolder(path);
    state.counters["tiles"] = double(view()->tiles().size());
}
BENCHMARK(BM_ShowFolderCached)->Arg(kClips)->Arg(5 * kClips)->Unit(benchmark::kMillisecond);

// Every clip read from its file: the first time a folder is shown.
void BM_ShowFolderFirstTime(benchmark::State& state)
{
    const QString path = folder(int(state.range(0))).path();
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // An empty folder first, so the tiles of the last show are gone too.
        view()->setFolder(QDir::tempPath() + QStringLiteral("/no such folder"));
        resetEngineForTests();
        registerStandardNodes();
        const size_t before = heapInUse();
        state.ResumeTiming();
        showFolder(path);
        state.PauseTiming();
        heap = double(heapInUse()) - double(before);
        state.ResumeTiming();
    }
    state.counters["heapMB"] = heap / 1e6;
}
BENCHMARK(BM_ShowFolderFirstTime)->Arg(kClips)->Arg(5 * kClips)->Unit(benchmark::kMillisecond);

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
