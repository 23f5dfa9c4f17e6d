#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// The application's settings, kept in an INI file at a path the host chooses (tests use a
// temporary one). Keys are addressed relative to a group path: pushPath("Vivanto") makes
// "root0" mean "Vivanto/root0" until the matching popPath(). Writes reach the file on sync()
// and when the manager is destroyed; the file is replaced through a temporary file, so a failed
// write leaves the old settings in place.
class DzAppSettingsMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzAppSettingsMgr(const QString& filePath, QObject* parent = nullptr);
    ~DzAppSettingsMgr() override;

    QString getFilePath() const;

    // Enters the group (which may itself contain "/"); groups nest.
    void pushPath(const QString& group);
    // Leaves the innermost group entered with pushPath; with none entered, does nothing.
    void popPath();
    // The current group path, e.g. "Vivanto" or "PaneSettings/MvPadPane"; empty at the top.
    QString getPath() const;

    // The value of key in the current group as a string. An absent key gives defaultValue, which
    // is a null string unless one is given; a key present with an empty value gives an empty,
    // non-null string. scope is reserved; only 0 (the user's settings) exists in this host.
    QString getStringValue(const QString& key, const QString& defaultValue = QString(),
                           int scope = 0) const;
    void setStringValue(const QString& key, const QString& value);
    // Integers and booleans are stored as text; a stored text that is not a number (or not
    // "true"/"false"/"1"/"0") gives the default.
    int getIntValue(const QString& key, int defaultValue = 0) const;
    void setIntValue(const QString& key, int value);
    bool getBoolValue(const QString& key, bool defaultValue = false) const;
    void setBoolValue(const QString& key, bool value);

    bool hasValue(const QString& key) const;
    // Removes the key (or, for a group name, the whole group) from the current group.
    void removeValue(const QString& key);
    // Keys directly in the current group, sorted.
    QStringList getKeys() const;
    // Sub-groups directly in the current group, sorted.
    QStringList getGroups() const;

    // The same three operations on a key path from the top ("Content/Folder"), whatever group
    // path is current. For services that keep their own settings while callers are inside a
    // group.
    QString getRootStringValue(const QString& keyPath,
                               const QString& defaultValue = QString()) const;
    void setRootStringValue(const QString& keyPath, const QString& value);
    void removeRootValue(const QString& keyPath);

    // Writes pending changes to the file; false when the file could not be written.
    bool sync();

private:
    // Leaves every group for its lifetime and enters them again afterwards.
    class RootScope;

    std::unique_ptr<QSettings> m_settings;
    QStringList m_groups;
};
