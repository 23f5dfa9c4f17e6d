/*
 * Wraps a QSettings INI store in typed accessors that all go through its text form. m_groups
 * mirrors the groups entered on the store by pushPath(), which lets RootScope leave them for one
 * root-level operation and enter them again. Pushes and pops must therefore go through this class,
 * or the two get out of step.
 */
#include "dzappsettings.h"

#include <QSettings>

// Changes the store's group but leaves m_groups as it is, since the destructor needs that list to
// find the way back; pushPath() or popPath() must not be called while one is alive.
class DzAppSettingsMgr::RootScope
{
public:
    explicit RootScope(const DzAppSettingsMgr* mgr) : m_mgr(mgr)
    {
        // One endGroup() undoes one beginGroup(), even for a group such as "A/B", so the number of
        // entries counts and not the depth of the path.
        for (int i = 0; i < m_mgr->m_groups.size(); ++i)
            m_mgr->m_settings->endGroup();
    }
    ~RootScope()
    {
        // Outermost first, so that the nested path comes out the same as before.
        for (const QString& g : m_mgr->m_groups)
            m_mgr->m_settings->beginGroup(g);
    }
    // A copy would enter every group a second time when it is destroyed.
    RootScope(const RootScope&) = delete;
    RootScope& operator=(const RootScope&) = delete;

private:
    const DzAppSettingsMgr* m_mgr;
};

DzAppSettingsMgr::DzAppSettingsMgr(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

DzAppSettingsMgr::~DzAppSettingsMgr()
{
    m_settings->sync();
}

QString DzAppSettingsMgr::getFilePath() const
{
    return m_settings->fileName();
}

void DzAppSettingsMgr::pushPath(const QString& group)
{
    m_settings->beginGroup(group);
    m_groups.append(group);
}

void DzAppSettingsMgr::popPath()
{
    // QSettings warns on an unmatched endGroup; an unbalanced caller should not reach it.
    if (m_groups.isEmpty())
        return;
    m_groups.removeLast();
    m_settings->endGroup();
}

QString DzAppSettingsMgr::getPath() const
{
    return m_settings->group();
}

QString DzAppSettingsMgr::getStringValue(const QString& key, const QString& defaultValue, int) const
{
    if (key.isEmpty() || !m_settings->contains(key))
        return defaultValue;
    const QString value = m_settings->value(key).toString();
    // Callers tell "absent" from "empty" by isNull(), so a stored empty value must not be null.
    return value.isNull() ? QStringLiteral("") : value;
}

void DzAppSettingsMgr::setStringValue(const QString& key, const QString& value)
{
    if (!key.isEmpty())
        m_settings->setValue(key, value.isNull() ? QStringLiteral("") : value);
}

int DzAppSettingsMgr::getIntValue(const QString& key, int defaultValue) const
{
    // An absent key gives a null string, which fails to parse like any other non-number, so both
    // end in the default: " 12 " reads as 12, "12.5" and "" as defaultValue.
    const QString text = getStringValue(key);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void DzAppSettingsMgr::setIntValue(const QString& key, int value)
{
    setStringValue(key, QString::number(value));
}

bool DzAppSettingsMgr::getBoolValue(const QString& key, bool defaultValue) const
{
    // Case and surrounding blanks are ignored, so " True " counts as true; other words, such as
    // "yes", fall through to the default.
    const QString text = getStringValue(key).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return defaultValue;
}

void DzAppSettingsMgr::setBoolValue(const QString& key, bool value)
{
    setStringValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool DzAppSettingsMgr::hasValue(const QString& key) const
{
    return !key.isEmpty() && m_settings->contains(key);
}

void DzAppSettingsMgr::removeValue(const QString& key)
{
    // An empty key would make QSettings remove the whole current group.
    if (!key.isEmpty())
        m_settings->remove(key);
}

QStringList DzAppSettingsMgr::getKeys() const
{
    QStringList keys = m_settings->childKeys();
    keys.sort();
    return keys;
}

QStringList DzAppSettingsMgr::getGroups() const
{
    QStringList groups = m_settings->childGroups();
    groups.sort();
    return groups;
}

bool DzAppSettingsMgr::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString DzAppSettingsMgr::getRootStringValue(const QString& keyPath,
                                             const QString& defaultValue) const
{
    // Lives until the return value has been built, so the lookup runs at the top level and the
    // caller's group is back in place afterwards.
    RootScope root(this);
    return getStringValue(keyPath, defaultValue);
}

void DzAppSettingsMgr::setRootStringValue(const QString& keyPath, const QString& value)
{
    RootScope root(this);
    setStringValue(keyPath, value);
}

void DzAppSettingsMgr::removeRootValue(const QString& keyPath)
{
    RootScope root(this);
    removeValue(keyPath);
}
