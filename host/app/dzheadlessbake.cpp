#include "dzheadlessbake.h"

#include "dzapptext.h"
#include "dzhostoptions.h"
#include "dzhostwindow.h"
#include "dzinterrupt.h"
#include "dzscene.h"
#include "dzscenefile.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Most frames a bake takes (over nine hours at 30 frames a second).
constexpr qint64 kMaxBakeFrames = 1000000;

int fail(const QString& sentence)
{
    std::fprintf(stderr, "dzhost: %s\n", qPrintable(sentence));
    return 1;
}

// Receives the panel's progress by name: the host knows the plug-in's objects only through
// their meta-objects.
class BakeProgress : public QObject
{
    Q_OBJECT
public:
    int frames = 0;

    QObject* panel = nullptr;
    bool stopped = false;

public slots:
    void progress(int done, int total)
    {
        frames = done;
        if (dzInterrupted() && !stopped) {
            stopped = true;
            QMetaObject::invokeMethod(panel, "stopBake", Qt::DirectConnection);
        }
        // Every frame on a terminal, one line in ten elsewhere (a log stays short).
        const int tenth = total > 0 ? done * 10 / total : 10;
        if (m_terminal || tenth != m_shown || done == total) {
            std::fprintf(stderr,
                         m_terminal ? "\rdzhost: baking frame %d of %d"
                                    : "dzhost: baking frame %d of %d\n",
                         done, total);
            std::fflush(stderr);
            m_shown = tenth;
        }
    }

public:
    void finish() const
    {
        if (m_terminal && frames > 0)
            std::fputc('\n', stderr);
    }

private:
    bool m_terminal = isatty(fileno(stderr)) != 0;
    int m_shown = -1;
};

} // namespace

int dzRunHeadlessBake(DzHostWindow* window, const DzHostOptions& options)
{
    // A long bake should not end in a file that cannot be written where it can be told first.
    const QFileInfo out(options.bakeOut);
    if (out.isDir())
        return fail(DzAppText::folderOutNamesScene().arg(options.bakeOut));
    if (!out.absoluteDir().exists())
        return fail(DzAppText::folderOfMissing().arg(options.bakeOut));

    // The window tells what went wrong with the scene itself (through the prompts, on the error
    // output).
    if (!window->openScene(options.bakeScene))
        return 1;
    QObject* panel = window->findChild<QObject*>(QStringLiteral("MvMaster"));
    if (!panel || panel->metaObject()->indexOfSlot("bakeTimelines()") < 0)
        return fail(DzAppText::thereNoTimelinesBake());

    // Every frame becomes keys on every bone, so the frame count bounds what the bake makes.
    const qint64 step = std::max<DzTime>(1, dzScene->getTimeStep());
    const qint64 frames = (qint64(dzScene->getAnimRange().getEnd()) + step - 1) / step;
    if (frames > kMaxBakeFrames)
        return fail(
            DzAppText::scenesAnimationRangeHolds().arg(frames).arg(step).arg(kMaxBakeFrames));

    BakeProgress progress;
    progress.panel = panel;
    dzCatchInterrupt();
    QObject::connect(panel, SIGNAL(bakeProgress(int, int)), &progress, SLOT(progress(int, int)));
    QMetaObject::invokeMethod(panel, "bakeTimelines", Qt::DirectConnection);
    progress.finish();
    // Also an interrupt after the last frame: the user asked for no file.
    if (progress.stopped || dzInterrupted()) {
        std::fprintf(stderr, "dzhost: %s\n",
                     qPrintable(DzAppText::stoppedCtrlCAfter()
                                    .arg(progress.frames)
                                    .arg(QDir::toNativeSeparators(options.bakeOut))));
        return 130;
    }

    QString error;
    if (!dzSaveScene(options.bakeOut, &error))
        return fail(error);
    std::printf("%d frames baked into %s\n", progress.frames,
                qPrintable(QDir::toNativeSeparators(options.bakeOut)));
    return 0;
}

#include "dzheadlessbake.moc"
