#include "dzscenefile.h"

#include "dzcoretext.h"
#include "dzscenereader.h"
#include "dzscenewriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The temporaries of a save of path that was cut short (the program killed while it wrote):
// "NAME.dzs.XXXXXX" beside it, untouched for a minute, so a save running now keeps its own.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString pattern = target.fileName() + QStringLiteral(".??????");
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo& f : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        const QString name = f.fileName();
        if (name.size() == target.fileName().size() + 7 &&
            name.startsWith(target.fileName() + QLatin1Char('.')) &&
            random.match(name.right(6)).hasMatch() && f.lastModified().toUTC() < stale)
            QFile::remove(f.absoluteFilePath());
    }
}

} // namespace

QByteArray dzSceneFileBytes()
{
    return dzscene::writeScene();
}

bool dzSaveScene(const QString& path, QString* error)
{
    const QByteArray bytes = dzscene::writeScene();
    removeStaleTemporaries(path);
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // A disk that fills part way takes a short write, which Qt reports without an error; writing
    // the rest brings the reason ("No space left on device") out.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += n;
    }
    if (!ok || !file.commit()) {
        if (error)
            *error = DzCoreText::couldNotSaveScene().arg(path, file.errorString());
        return false;
    }
    return true;
}

bool dzLoadSceneBytes(const QByteArray& bytes, const QString& label, QString* error)
{
    QString why;
    if (dzscene::readScene(bytes, &why))
        return true;
    if (error)
        *error = DzCoreText::couldNotOpenSceneReason().arg(label, why);
    return false;
}

bool dzLoadScene(const QString& path, QString* error)
{
    // The path as the caller gave it: a bare file name would not tell "/tmp" from "tmp".
    const QString& label = path;
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        removeStaleTemporaries(path);
        // Read whole only up to the limit: a larger file is no scene of ours.
        if (file.size() > kDzMaxSceneFileBytes) {
            if (error)
                *error = DzCoreText::couldNotOpenScene().arg(label).arg(file.size());
            return false;
        }
        data = file.readAll();
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = DzCoreText::couldNotOpenSceneReason().arg(label, file.errorString());
        return false;
    }
    return dzLoadSceneBytes(data, label, error);
}
