// vivPad Record strokes in the host's window with the plug-in installed: a replayed stroke of
// 1 000 and of 10 000 frames (33 ms apart) across two dots, recorded as keys on the standard
// figure (its pointer track keyed at every frame), the file question for the new clip
// cancelled. The dots' clips turn every bone of the standard figure. Each iteration is one whole stroke, then undone (not timed).
//
// Counters: frames recorded; heapMB, the heap the stroke leaves in use (its keys, its undo step
// and whatever it kept); heapKBPerFrame the same a frame.

#include "dzapp.h"
#include "dzhostwindow.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "nodetable.h"
#include "dzundostack.h"
#include "mvpadscript.h"

#include "clipfile.h"
#include "clipstore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

extern "C" DzPlugin* getPluginDefinition();

namespace {

QString writeClip(const QString& dir, const QString& name, float angle)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".mva"));
    const int handle = vivengine::newClipHandle();
    for (int t = 0; t <= 1000; t += 33) {
        vivengine::addPositionKey(handle, "hip", t, 0.0f, 99.24f, t * 0.02f);
        for (const char* bone : vivengine::kStandardBoneNames)
            vivengine::addRotationKey(handle, bone, t, angle * t / 1000.0f, 0.0f, 1.0f, 0.0f);
    }
    vivengine::writeClipFile(handle, path.toStdString());
    return path;
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Host
{
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> qapp;
    QTemporaryDir dir;
    DzScriptedPrompts prompts;
    std::unique_ptr<DzPromptsScope> scope;
    std::unique_ptr<DzApp> app;
    std::unique_ptr<DzHostWindow> window;
    MvPadScript* script = nullptr;

    Host()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qapp = std::make_unique<QApplication>(argc, argv);
        scope = std::make_unique<DzPromptsScope>(&prompts);
        app = std::make_unique<DzApp>(dir.filePath(QStringLiteral("dzhost.ini")));
        window = std::make_unique<DzHostWindow>();
        app->setInterface(window.get());
        window->installPlugin(getPluginDefinition());
        window->addFigure();
        script = window->findChild<MvPadScript*>(QStringLiteral("vivPadScript"));
        script->addDot(writeClip(dir.path(), QStringLiteral("Up"), 80.0f), 0, 0);
        script->addDot(writeClip(dir.path(), QStringLiteral("Down"), -80.0f), 100, 0);
        script->setMode(2);
    }
};

Host& host()
{
    static Host h;
    return h;
}

void BM_RecordStroke(benchmark::State& state)
{
    Host& h = host();
    const int frames = int(state.range(0));
    QVariantList samples;
    for (int i = 0; i <= frames; ++i)
        samples.append(QVariant(QVariantList{100.0 * (i % 200) / 200.0, 0.0, 33.0 * i}));
    int recorded = 0;
    double heap = 0;
    for (auto _ : state) {
        dzScene->setTime(0);
        const size_t before = heapInUse();
        const QVariantMap r = h.script->stroke(samples);
        state.PauseTiming();
        heap = double(heapInUse()) - double(before);
        recorded = r.value(QStringLiteral("frames")).toInt();
        if (!r.value(QStringLiteral("ok")).toBool())
            state.SkipWithError("the stroke was refused");
        dzUndoStack->undo();
        dzUndoStack->clear();
        state.ResumeTiming();
    }
    state.counters["frames"] = recorded;
    state.counters["heapMB"] = heap / 1e6;
    state.counters["heapKBPerFrame"] = recorded > 0 ? heap / 1e3 / recorded : 0;
}
BENCHMARK(BM_RecordStroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undoing a whole recorded stroke: its keys go and the keys it replaced come back.
void BM_UndoRecordStroke(benchmark::State& state)
{
    Host& h = host();
    const int frames = int(state.range(0));
    QVariantList samples;
    for (int i = 0; i <= frames; ++i)
        samples.append(QVariant(QVariantList{100.0 * (i % 200) / 200.0, 0.0, 33.0 * i}));
    for (auto _ : state) {
        state.PauseTiming();
        dzScene->setTime(0);
        if (!h.script->stroke(samples).value(QStringLiteral("ok")).toBool())
            state.SkipWithError("the stroke was refused");
        state.ResumeTiming();
        dzUndoStack->undo();
        state.PauseTiming();
        dzUndoStack->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoRecordStroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
