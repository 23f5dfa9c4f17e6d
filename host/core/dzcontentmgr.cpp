/*
 * Resolves the content folder afresh on each call, from the stored setting if there is one and
 * else from the default, and builds library paths on it. Both setters compare the resolved folder
 * before and after their change, so contentDirectoryChanged is sent only when the result differs.
 */
#include "dzcontentmgr.h"

#include "dzappsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char* const kKey = "Content/Folder";

} // namespace

DzContentMgr::DzContentMgr(DzAppSettingsMgr* settings, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_default(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .absoluteFilePath(QStringLiteral("Content")))
{
}

void DzContentMgr::setDefaultContentDirectoryPath(const QString& path)
{
    // While a folder is stored, a new default does not alter the resolved path, and no signal
    // follows.
    const QString before = getContentDirectoryPath();
    m_default = path;
    if (getContentDirectoryPath() != before)
        emit contentDirectoryChanged(getContentDirectoryPath());
}

QString DzContentMgr::getContentDirectoryPath() const
{
    QString path;
    if (m_settings)
        path = m_settings->getRootStringValue(QLatin1String(kKey));
    if (path.isEmpty())
        path = m_default;
    // A relative folder is resolved against the current working directory.
    return QDir::cleanPath(QDir(path).absolutePath());
}

void DzContentMgr::setContentDirectoryPath(const QString& path)
{
    const QString before = getContentDirectoryPath();
    if (m_settings) {
        if (path.isEmpty())
            m_settings->removeRootValue(QLatin1String(kKey));
        else
            m_settings->setRootStringValue(QLatin1String(kKey), QDir(path).absolutePath());
    }
    if (getContentDirectoryPath() != before)
        emit contentDirectoryChanged(getContentDirectoryPath());
}

QString DzContentMgr::getAbsolutePath(const QString& relativePath, bool allowMissing) const
{
    // Noted first because cleanPath drops a trailing slash.
    const bool trailingSlash = relativePath.endsWith(QLatin1Char('/'));
    QString path = QDir::isAbsolutePath(relativePath)
                       ? relativePath
                       : getContentDirectoryPath() + QLatin1Char('/') + relativePath;
    path = QDir::cleanPath(path);
    if (!allowMissing && !QFileInfo::exists(path))
        return QString();
    // A root such as "/" keeps its slash through cleaning and must not get a second.
    if (trailingSlash && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
