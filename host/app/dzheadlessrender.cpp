/*
 * Runs a whole animation render from the command line and turns its outcome into an exit status: 0
 * when done, 1 after a failure, 130 when interrupted. Option syntax is checked before the scene is
 * opened, and the frame range after it, since that needs the scene's time step. Only then is the
 * output folder prepared, the camera chosen and the work handed to DzFrameRender, which reports
 * back through a progress callback.
 */
#include "dzheadlessrender.h"

#include "dzapp.h"
#include "dzappsettings.h"
#include "dzapptext.h"
#include "dzframerender.h"
#include "dzframes.h"
#include "dzhostoptions.h"
#include "dzhostwindow.h"
#include "dzinterrupt.h"
#include "dzmainwindow.h"
#include "dzscene.h"
#include "dzviewport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace {

int fail(const QString& sentence)
{
    std::fprintf(stderr, "dzhost: %s\n", qPrintable(sentence));
    return 1;
}

// A folder the images can go to: made when missing, and proven writable by writing into it.
bool prepareFolder(const QString& path, QString* reason)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        *reason = DzAppText::itIsAFile();
        return false;
    }
    // mkpath also creates missing parent folders. A folder made here stays even if the render
    // fails later.
    if (!info.exists() && !QDir().mkpath(path)) {
        *reason = DzAppText::cannotMade();
        return false;
    }
    // Opening creates a real file under a unique name, which tests more than permission flags
    // would; the destructor removes it.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".dzhost-XXXXXX")));
    if (!probe.open()) {
        *reason = probe.errorString();
        return false;
    }
    return true;
}

} // namespace

int dzRunHeadlessRender(DzHostWindow* window, const DzHostOptions& options)
{
    QSize size(1280, 720);
    if (!options.renderSize.isEmpty() && !dzParseImageSize(options.renderSize, &size))
        return fail(DzAppText::sizeWantsWIDTHxHEIGHTPixels().arg(options.renderSize));
    int first = 0;
    int last = 0;
    if (!options.renderFrames.isEmpty() && !dzParseFrameRange(options.renderFrames, &first, &last))
        return fail(DzAppText::framesWantsFIRSTLAST().arg(options.renderFrames));

    // The window tells what went wrong with the scene itself (through the prompts, on the error
    // output).
    if (!window->openScene(options.renderScene))
        return 1;

    const DzTime step = dzScene->getTimeStep();
    const DzTimeRange anim = dzScene->getAnimRange();
    // Times round down to whole frames: with a step of 160 ticks, 4800 and 4900 both lie in frame
    // 30.
    const int animFirst = dzFrameOf(anim.getStart(), step);
    const int animLast = dzFrameOf(anim.getEnd(), step);
    // Without a requested range the play range is rendered; a requested one must lie wholly inside
    // the animation range.
    if (options.renderFrames.isEmpty()) {
        const DzTimeRange play = dzScene->getPlayRange();
        first = dzFrameOf(play.getStart(), step);
        last = dzFrameOf(play.getEnd(), step);
    } else if (first < animFirst || last > animLast) {
        return fail(
            DzAppText::framesLieOutsideScenes().arg(first).arg(last).arg(animFirst).arg(animLast));
    }

    QString reason;
    // Comes after the range check so that a refused request leaves no new folder behind.
    if (!prepareFolder(options.renderOut, &reason))
        return fail(DzAppText::folderCannotWritten().arg(options.renderOut, reason));

    DzFrameRender render;
    render.size = size;
    // framedCamera poses the figures at the scene's current time, so the time must be set first.
    // The framing is done once, on the first frame, and holds for the whole render.
    dzScene->setTime(dzTimeOfFrame(first, step));
    DzAppSettingsMgr* settings = dzApp ? dzApp->getAppSettingsMgr() : nullptr;
    // A stored camera setting means the viewport's own view is used as it is; with none, or
    // without an application object, the figures are framed instead.
    const bool kept =
        settings && !settings->getRootStringValue(QStringLiteral("Viewport/camera")).isNull();
    render.camera = kept ? window->getViewport()->camera()
                         : DzFrameRender::framedCamera(window->getViewport()->camera(), size);

    const QString base = QFileInfo(options.renderScene).completeBaseName();
    const bool terminal = isatty(fileno(stderr));
    // Starts at -1 so that the first frame is reported too. For 250 frames a log gets lines at 1,
    // 25, 50 and so on up to 250.
    int shown = -1;
    dzCatchInterrupt();
    const DzFrameRender::Result result = render.renderAnimation(
        options.renderOut, base, first, last, [&](int done, int total, int frame) {
            // Every frame on a terminal, one line in ten elsewhere (a log stays short).
            const int tenth = done * 10 / total;
            if (terminal || tenth != shown || done == total) {
                std::fprintf(stderr,
                             terminal ? "\rdzhost: frame %d (%d of %d)"
                                      : "dzhost: frame %d (%d of %d)\n",
                             frame, done, total);
                std::fflush(stderr);
                shown = tenth;
            }
            // Stops the render after this frame, though frames already queued are still written.
            // An interrupt during the last frame cancels nothing, and the run ends as a success.
            return !dzInterrupted();
        });
    // Terminal progress rewrites one line without ending it, so later messages would otherwise run
    // into it.
    if (terminal)
        std::fputc('\n', stderr);
    // Tested before cancellation: if a queued frame fails to write after an interrupt, the failure
    // is what gets reported.
    if (!result.error.isEmpty())
        return fail(result.error);
    if (result.cancelled) {
        std::fprintf(stderr, "dzhost: %s\n",
                     qPrintable(DzAppText::stoppedCtrlCFrames()
                                    .arg(result.written)
                                    .arg(QDir::toNativeSeparators(options.renderOut))));
        // The shell convention for a run ended by Ctrl+C: 128 plus signal number 2.
        return 130;
    }
    std::printf("%d frames written to %s (%s ... %s)\n", result.written,
                qPrintable(QDir::toNativeSeparators(options.renderOut)),
                qPrintable(DzFrameRender::frameFileName(base, first)),
                qPrintable(DzFrameRender::frameFileName(base, last)));
    return 0;
}
