#include "dzframerender.h"

#include "dzapp.h"
#include "dzapptext.h"
#include "dzfigurepose.h"
#include "dzframes.h"
#include "dzmainwindow.h"
#include "dzrendermgr.h"
#include "dzscene.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QSaveFile>
#include <QSemaphore>
#include <QStorageInfo>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <vector>

bool DzFrameRender::begin(QString* error)
{
    if (!dzApp)
        return true;
    if (!dzApp->getRenderMgr()->beginRender()) {
        *error = DzAppText::anotherRenderRunning();
        return false;
    }
    dzApp->beginProgress(DzAppText::rendering());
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
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        format = "png";
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        *error = DzAppText::imageCannotWrittenThere().arg(path, QString::fromLatin1(format));
        return false;
    }
    // Encoded in memory first: an encoder writing straight to a file that fills up only learns
    // that a write failed, and the reason ("No space left on device") is lost.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // zlib's level 2 rather than its default: a third less time for a tenth more bytes, which
    // counts when a render writes hundreds of frames.
    if (format == "png")
        writer.setQuality(70);
    if (!writer.write(image)) {
        *error = DzAppText::imageCouldNotWritten().arg(path, writer.errorString().isEmpty()
                                                                 ? DzAppText::imageWriterFailed()
                                                                 : writer.errorString());
        return false;
    }
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // A disk that fills part way takes a short write, which Qt reports without an error; writing
    // the rest brings the reason out.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += n;
    }
    if (!ok || !file.commit()) {
        const QString reason =
            file.errorString().isEmpty() ? DzAppText::diskRefused() : file.errorString();
        *error = DzAppText::imageCouldNotWritten().arg(path, reason);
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
    const qint64 total = std::max<qint64>(0, qint64(last) - first + 1);
    if (total > kMaxFrames) {
        result.error =
            DzAppText::framesMoreThanRender().arg(total).arg(first).arg(last).arg(kMaxFrames);
        return result;
    }
    if (!begin(&result.error))
        return result;
    const DzTime step = dzScene->getTimeStep();
    const DzTime before = dzScene->getTime();

    // Drawing a frame takes a fraction of the time its compression takes, so frames are drawn
    // here, in order, while other threads compress and write them. A bounded number of frames
    // waits for the writers, so memory stays flat however many frames the render has: only the
    // first failure is kept.
    QThreadPool writers;
    const int threads = std::max(1, QThread::idealThreadCount());
    writers.setMaxThreadCount(threads);
    QSemaphore room(2 * threads);
    QMutex failure;
    int failedFrame = 0;
    QString firstError;
    QAtomicInt failed = 0;
    QAtomicInt written = 0;
    const QString firstPath = QDir(folder).filePath(frameFileName(baseName, first));
    int queued = 0;
    for (int frame = first; total > 0 && !failed.loadAcquire(); ++frame) {
        dzScene->setTime(dzTimeOfFrame(frame, step));
        const QImage image = m_renderer.renderScene(size, camera, dzScene->getTime());
        const QString path = QDir(folder).filePath(frameFileName(baseName, frame));
        room.acquire();
        writers.start([image, path, frame, &room, &failed, &written, &failure, &failedFrame,
                       &firstError] {
            QString error;
            if (writeImage(image, path, &error)) {
                written.fetchAndAddRelaxed(1);
            } else {
                QMutexLocker lock(&failure);
                if (firstError.isEmpty() || frame < failedFrame) {
                    firstError = error;
                    failedFrame = frame;
                }
                failed.storeRelease(1);
            }
            room.release();
        });
        ++queued;
        if (queued == 1 && total >= kDiskCheckFrames) {
            // Thousands of frames of the size of the first must fit the disk, or the render
            // would fill it and stop part way.
            writers.waitForDone();
            const qint64 frameBytes = QFileInfo(firstPath).size();
            const QStorageInfo disk(folder);
            const qint64 needed = frameBytes * (total - 1);
            if (!failed.loadAcquire() && disk.isValid() && disk.bytesAvailable() >= 0 &&
                needed > disk.bytesAvailable()) {
                result.error = DzAppText::framesNeedAboutMB()
                                   .arg(total)
                                   .arg((needed + frameBytes) / 1000000 + 1)
                                   .arg(QDir::toNativeSeparators(folder))
                                   .arg(disk.bytesAvailable() / 1000000);
                break;
            }
        }
        if (progress && !progress(queued, int(total), frame) && frame < last) {
            result.cancelled = true;
            break;
        }
        if (frame == last)
            break;
    }
    writers.waitForDone();
    result.written = written.loadAcquire();
    if (!firstError.isEmpty())
        result.error = firstError;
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
