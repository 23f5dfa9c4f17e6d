#pragma once

#include <QObject>
#include <QString>

class DzAppSettingsMgr;

// The content folder: the root under which the host and plug-ins find their library files.
// It is an application setting ("Content/Folder"); until one is stored, the default folder
// applies.
class DzContentMgr : public QObject
{
    Q_OBJECT
public:
    // settings is not owned and must outlive the manager (null: nothing is stored).
    explicit DzContentMgr(DzAppSettingsMgr* settings, QObject* parent = nullptr);

    // The folder used when no setting is stored. Initially "Content" in the user's documents
    // folder; the host sets its own.
    QString getDefaultContentDirectoryPath() const { return m_default; }
    void setDefaultContentDirectoryPath(const QString& path);

    // The stored folder, or the default; absolute and cleaned.
    QString getContentDirectoryPath() const;
    // Stores the folder; an empty path removes the setting, so the default applies again.
    void setContentDirectoryPath(const QString& path);

    // The absolute path of relativePath under the content folder (a trailing "/" is kept).
    // With allowMissing false a path that does not exist gives a null string; with true the
    // path is given whether it exists or not. An absolute relativePath is returned as it is
    // (cleaned), under the same rule.
    QString getAbsolutePath(const QString& relativePath, bool allowMissing) const;

signals:
    void contentDirectoryChanged(const QString& path);

private:
    DzAppSettingsMgr* m_settings;
    QString m_default;
};
