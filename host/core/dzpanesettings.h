#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class DzAppSettingsMgr;

// A pane's own settings: named string, integer and boolean values. The host hands a pane one to
// fill in saveSettings() and one with the values of the last run in restoreSettings(), and keeps
// them between runs in the application settings.
class DzPaneSettings
{
public:
    void setStringValue(const QString& key, const QString& value);
    // An absent key gives defaultValue.
    QString getStringValue(const QString& key, const QString& defaultValue = QString()) const;
    void setIntValue(const QString& key, int value);
    // An absent key, or a value that is not an integer, gives defaultValue.
    int getIntValue(const QString& key, int defaultValue = 0) const;
    void setBoolValue(const QString& key, bool value);
    // An absent key, or a value that is not a boolean ("true"/"false"/"1"/"0"), gives
    // defaultValue.
    bool getBoolValue(const QString& key, bool defaultValue = false) const;

    bool hasKey(const QString& key) const { return m_values.contains(key); }
    void removeValue(const QString& key) { m_values.remove(key); }
    // Keys in sorted order.
    QStringList getKeys() const { return m_values.keys(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    void clear() { m_values.clear(); }

    // Storage in the current group of the application settings: each key becomes one value
    // "<type>:<text>" so the type survives the text file. save() replaces whatever the group
    // held; load() replaces this object's values and skips entries it cannot read.
    void save(DzAppSettingsMgr* mgr) const;
    void load(const DzAppSettingsMgr* mgr);

    friend bool operator==(const DzPaneSettings& a, const DzPaneSettings& b)
    {
        return a.m_values == b.m_values;
    }

private:
    QMap<QString, QVariant> m_values;
};
