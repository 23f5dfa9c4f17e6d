/*
 * Samples scene figures frame by frame into takes and writes them as one motion file.
 * DzAnimationExport::run settles the target, the figures, the range and the takes before it moves
 * the scene's time, then visits each frame, puts the time back and writes. dzRunHeadlessExport
 * fills such a job from the options, opens the scene, shows progress on stderr and returns the
 * exit status.
 */
#include "dzanimationexport.h"

#include "dzapptext.h"
#include "dzframes.h"
#include "dzhostoptions.h"
#include "dzhostwindow.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "figuremotion.h"

#include <QDir>
#include <QObject>

#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace {

QList<DzSkeleton*> sceneFigures()
{
    QList<DzSkeleton*> out;
    for (DzNode* n : dzScene->getNodeList())
        if (auto* figure = qobject_cast<DzSkeleton*>(n))
            out.append(figure);
    return out;
}

// One of the export library's reasons as a sentence of the host's.
QString sentence(std::string why)
{
    // An empty reason has no first letter to raise; the unsigned char cast keeps toupper defined
    // for bytes above 127.
    if (!why.empty())
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    return QString::fromStdString(why) + QLatin1Char('.');
}

int fail(const QString& sentence)
{
    std::fprintf(stderr, "dzhost: %s\n", qPrintable(sentence));
    return 1;
}

} // namespace

// Reads the current scene, so call it once the scene to export is open.
void DzAnimationExport::useAnimationRange()
{
    const DzTime step = dzScene->getTimeStep();
    first = dzFrameOf(dzScene->getAnimRange().getStart(), step);
    last = dzFrameOf(dzScene->getAnimRange().getEnd(), step);
}

bool DzAnimationExport::run(QString* error, const Progress& progress) const
{
    // Cleared at the start so that a cancelled run returns false with an empty error, unlike a
    // failure.
    error->clear();
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    // What no motion could mend is told before the time moves.
    std::string why = motionFileTargetProblem(file);
    if (!why.empty()) {
        *error = sentence(why);
        return false;
    }
    QList<DzSkeleton*> figures = sceneFigures();
    if (!figure.isEmpty()) {
        QList<DzSkeleton*> named;
        for (DzSkeleton* f : figures)
            if (f->getName() == figure)
                named.append(f);
        if (named.isEmpty()) {
            *error = DzAppText::sceneHasNoFigure().arg(figure);
            return false;
        }
        // When several figures share the name, the first in node order is exported.
        figures = named.mid(0, 1);
    }
    if (figures.isEmpty()) {
        *error = DzAppText::sceneHasNoFigureExport();
        return false;
    }
    const DzTime step = dzScene->getTimeStep();
    // Read again here because first and last can be set by the caller; both ends of the range are
    // allowed.
    const int animFirst = dzFrameOf(dzScene->getAnimRange().getStart(), step);
    const int animLast = dzFrameOf(dzScene->getAnimRange().getEnd(), step);
    if (first > last || first < animFirst || last > animLast) {
        *error =
            DzAppText::framesLieOutsideScenes().arg(first).arg(last).arg(animFirst).arg(animLast);
        return false;
    }
    // Ticks per second over ticks per frame: a step of a thirtieth of a second gives 30.
    const double fps = double(DZ_TICKS_PER_SECOND) / double(step);
    // takes[i] belongs to figures[i]; the sampling loop relies on the two lists keeping the same
    // order.
    std::vector<MvExportTake> takes;
    for (DzSkeleton* f : figures)
        takes.push_back(figureTake(f, fps));
    why = motionFileProblem(takes, file);
    if (!why.empty()) {
        *error = sentence(why);
        return false;
    }

    const DzTime before = dzScene->getTime();
    // Both ends count: frames 10 to 12 make 3.
    const int total = last - first + 1;
    bool cancelled = false;
    for (int frame = first; frame <= last && !cancelled; ++frame) {
        const DzTime t = dzTimeOfFrame(frame, step);
        dzScene->setTime(t);
        for (size_t i = 0; i < takes.size(); ++i)
            addFigureFrame(figures[int(i)], t, &takes[i]);
        // Progress may be empty. A false answer stops after the current frame, and even on the
        // last one no file is written.
        cancelled = progress && !progress(frame - first + 1, total);
    }
    // Restored before the cancel and write checks, so every way out from here leaves the scene at
    // its old time.
    dzScene->setTime(before);
    if (cancelled)
        return false;
    if (!writeMotionFile(takes, file, &why)) {
        *error = sentence(why);
        return false;
    }
    return true;
}

int dzRunHeadlessExport(DzHostWindow* window, const DzHostOptions& options)
{
    DzAnimationExport job;
    job.path = options.exportOut;
    job.figure = options.exportFigure;
    int first = 0, last = 0;
    // Parsed into locals before the scene is opened: a bad range fails early, and
    // useAnimationRange below would overwrite the job's own fields.
    if (!options.exportFrames.isEmpty() && !dzParseFrameRange(options.exportFrames, &first, &last))
        return fail(DzAppText::framesWantsFIRSTLAST().arg(options.exportFrames));
    const std::string type = motionFileTargetProblem(options.exportOut.toStdString());
    if (!type.empty())
        return fail(sentence(type));
    // The window tells what went wrong with the scene itself.
    if (!window->openScene(options.exportScene))
        return 1;
    job.useAnimationRange();
    if (!options.exportFrames.isEmpty()) {
        job.first = first;
        job.last = last;
    }
    const bool terminal = isatty(fileno(stderr)) != 0;
    int shown = -1;
    QString error;
    const bool ok = job.run(&error, [&](int done, int total) {
        // Every frame on a terminal, one line in ten elsewhere.
        const int tenth = done * 10 / total;
        // Off a terminal, 200 frames print at 1, 20, 40 and so on to 200, 11 lines in all; shown
        // starts at -1 so the first frame prints. The total is at least 1, as run refuses a
        // reversed range.
        if (terminal || tenth != shown || done == total) {
            std::fprintf(stderr,
                         terminal ? "\rdzhost: exporting frame %d of %d"
                                  : "dzhost: exporting frame %d of %d\n",
                         done, total);
            std::fflush(stderr);
            shown = tenth;
        }
        return true;
    });
    // Ends the line that the carriage returns kept rewriting, so the next message starts on its
    // own.
    if (terminal)
        std::fputc('\n', stderr);
    if (!ok)
        return fail(error);
    std::printf("%d frames exported to %s\n", job.last - job.first + 1,
                qPrintable(QDir::toNativeSeparators(options.exportOut)));
    return 0;
}
