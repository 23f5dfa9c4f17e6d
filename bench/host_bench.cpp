// The host window's own scene operations on large scenes (without the plug-in).
#include "dzhostwindow.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzundostack.h"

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
