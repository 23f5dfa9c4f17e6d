/*
 * Draws the scene on the calling thread and writes the pictures to files, singly or as a numbered
 * series. Both kinds of render run between begin and end, and end may follow only a begin that
 * returned true. In a series the scene's time moves from frame to frame while pool threads
 * compress and write; they share with the drawing loop a semaphore, a failure flag and one error
 * slot per frame.
 */
#include "dzframerender.h"

#include "dzapp.h"
#include "dzfigurepose.h"
#include "dzframes.h"
#include "dzmainwindow.h"
#include "dzrendermgr.h"
#include "dzscene.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <vector>

bool DzFrameRender::begin(QString* error)
{
    if (!dzApp)
        return true;
    // Claimed before the progress starts, so a refused render leaves the running one's progress
    // alone.
    if (!dzApp->getRenderMgr()->beginRender()) {
        *error = QObject::tr("Another render is running.");
        return false;
    }
    dzApp->beginProgress(QObject::tr("Rendering"));
    return true;
}

void DzFrameRender::end(bool succeeded)
{
    if (!dzApp)
        return;
    dzApp->endProgress();
    dzApp->getRenderMgr()->endRender(succeeded);
}

bool DzFrameRender::writeImage(const QImage& image, const QString& path, QString* error)
{
    // "Shot.PNG" gives png; a path without a suffix is written as png under the name as given.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        format = "png";
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        *error = QObject::tr("The image \"%1\" cannot be written: there is no writer for \".%2\" "
                             "files.")
                     .arg(path, QString::fromLatin1(format));
        return false;
    }
    QSaveFile file(path);
    QImageWriter writer(&file, format);
    // zlib's level 2 rather than its default: a third less time for a tenth more bytes, which
    // counts when a render writes hundreds of frames.
    if (format == "png")
        writer.setQuality(70);
    // The order matters: only commit replaces the target, so a failure before it leaves the old
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit()) {
        const QString reason = file.errorString().isEmpty() ? QObject::tr("the image writer failed")
                                                            : file.errorString();
        *error = QObject::tr("The image \"%1\" could not be written: %2.").arg(path, reason);
        return false;
    }
    return true;
}

bool DzFrameRender::renderFrame(const QString& path, QString* error)
{
    if (!begin(error))
        return false;
    const bool written =
        writeImage(m_renderer.renderScene(size, camera, dzScene->getTime()), path, error);
    end(written);
    return written;
}

DzFrameRender::Result DzFrameRender::renderAnimation(const QString& folder, const QString& baseName,
                                                     int first, int last, const Progress& progress)
{
    Result result;
    if (!begin(&result.error))
        return result;
    const DzTime step = dzScene->getTimeStep();
    const DzTime before = dzScene->getTime();
    // Frames 10 to 12 make 3; a last before first makes 0, and the loop does not run.
    const int total = std::max(0, last - first + 1);

    // Drawing a frame takes a fraction of the time its compression takes, so frames are drawn
    // here, in order, while other threads compress and write them. A bounded number of frames
    // waits for the writers, so memory stays small however long the render.
    QThreadPool writers;
    const int threads = std::max(1, QThread::idealThreadCount());
    writers.setMaxThreadCount(threads);
    // With 8 threads at most 16 images are being written or waiting; the next one drawn blocks in
    // acquire.
    QSemaphore room(2 * threads);
    // Sized once, so the pointers handed to the threads stay valid; each thread writes only its
    // own slot and needs no lock.
    std::vector<QString> errors(static_cast<size_t>(total));
    QAtomicInt failed = 0;
    int queued = 0;
    for (int frame = first; frame <= last && !failed.loadAcquire(); ++frame) {
        dzScene->setTime(dzTimeOfFrame(frame, step));
        const QImage image = m_renderer.renderScene(size, camera, dzScene->getTime());
        const QString path = QDir(folder).filePath(frameFileName(baseName, frame));
        QString* error = &errors[size_t(queued)];
        room.acquire();
        // Image, path and slot pointer are copied because the loop moves on. The release must also
        // follow a failed write, or the loop could wait forever.
        writers.start([image, path, error, &room, &failed] {
            if (!writeImage(image, path, error))
                failed.storeRelease(1);
            room.release();
        });
        ++queued;
        // A false after the last frame is no cancellation, since nothing was left out.
        if (progress && !progress(queued, total, frame) && frame < last) {
            result.cancelled = true;
            break;
        }
    }
    // The tasks use room, failed and errors, which are destroyed before the pool, so they must
    // finish here.
    writers.waitForDone();
    // Going in frame order reports the earliest frame that failed, not the first thread to fail.
    // Slots never queued are empty too and must not count as written.
    for (int i = 0; i < queued; ++i) {
        if (errors[size_t(i)].isEmpty())
            ++result.written;
        else if (result.error.isEmpty())
            result.error = errors[size_t(i)];
    }
    // Put back before end, so whoever hears of the finished render finds the scene at its old
    // time.
    dzScene->setTime(before);
    end(result.error.isEmpty() && !result.cancelled);
    return result;
}

QString DzFrameRender::frameFileName(const QString& baseName, int frame)
{
    // Both values go into one arg call, so a "%2" inside baseName stays as it is. Frame 12345
    // keeps its five digits.
    return QStringLiteral("%1_%2.png").arg(baseName, QString::asprintf("%04d", frame));
}

DzViewCamera DzFrameRender::framedCamera(DzViewCamera camera, const QSize& size)
{
    std::vector<DzFigurePose> poses;
    dzComputeScenePoses(dzScene->getTime(), &poses);
    DzVec3 lo, hi;
    // Without a visible figure the camera comes back unchanged.
    if (dzPosesBounds(poses, nullptr, &lo, &hi))
        camera.frame(lo, hi, size);
    return camera;
}
