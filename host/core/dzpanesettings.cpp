/*
 * Holds a pane's named values as typed variants and converts them to and from tagged text in the
 * application settings. The setters fix each value's type; the integer and boolean getters convert
 * between types where they can and otherwise give the caller's default. load passes what it parses
 * through the same setters, so saved values come back with their types.
 */
#include "dzpanesettings.h"

#include "dzappsettings.h"

namespace {

bool parseBool(const QString& text, bool* ok)
{
    const QString t = text.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

} // namespace

void DzPaneSettings::setStringValue(const QString& key, const QString& value)
{
    // A null string is stored as an empty one. The key still counts as present, so the getter
    // gives the empty text and not the default.
    m_values.insert(key, QVariant(value.isNull() ? QStringLiteral("") : value));
}

QString DzPaneSettings::getStringValue(const QString& key, const QString& defaultValue) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? defaultValue : it->toString();
}

void DzPaneSettings::setIntValue(const QString& key, int value)
{
    m_values.insert(key, QVariant(value));
}

int DzPaneSettings::getIntValue(const QString& key, int defaultValue) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return defaultValue;
    if (it->typeId() == QMetaType::Int)
        return it->toInt();
    if (it->typeId() == QMetaType::Bool)
        return it->toBool() ? 1 : 0;
    bool ok = false;
    // Text is accepted when all of it is a number: " 42 " gives 42, while "4.5" and "" give the
    // default.
    const int value = it->toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void DzPaneSettings::setBoolValue(const QString& key, bool value)
{
    m_values.insert(key, QVariant(value));
}

bool DzPaneSettings::getBoolValue(const QString& key, bool defaultValue) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return defaultValue;
    if (it->typeId() == QMetaType::Bool)
        return it->toBool();
    // A stored integer is true for anything but 0, whereas the text "2" is no boolean and gives
    // the default.
    if (it->typeId() == QMetaType::Int)
        return it->toInt() != 0;
    bool ok = false;
    const bool value = parseBool(it->toString(), &ok);
    return ok ? value : defaultValue;
}

void DzPaneSettings::save(DzAppSettingsMgr* mgr) const
{
    if (!mgr)
        return;
    // Empties the group first, so keys removed from this object do not survive from an earlier
    // save.
    for (const QString& key : mgr->getKeys())
        mgr->removeValue(key);
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        QString text;
        switch (it->typeId()) {
        case QMetaType::Int:
            text = QStringLiteral("int:") + QString::number(it->toInt());
            break;
        case QMetaType::Bool:
            text = it->toBool() ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
            break;
        // The setters store only int, bool and string, so this is the string case.
        default:
            text = QStringLiteral("string:") + it->toString();
            break;
        }
        mgr->setStringValue(it.key(), text);
    }
}

void DzPaneSettings::load(const DzAppSettingsMgr* mgr)
{
    // Cleared before the null test: without a manager the object ends up empty, whereas save then
    // changes nothing.
    m_values.clear();
    if (!mgr)
        return;
    for (const QString& key : mgr->getKeys()) {
        const QString text = mgr->getStringValue(key);
        // Only the first colon separates, so "string:C:/a" gives back "C:/a".
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QStringView type = QStringView(text).left(colon);
        const QString value = text.mid(colon + 1);
        bool ok = false;
        if (type == QLatin1String("int")) {
            const int v = value.toInt(&ok);
            // An unreadable number leaves the key absent, so getIntValue later gives its default.
            if (ok)
                setIntValue(key, v);
        } else if (type == QLatin1String("bool")) {
            const bool v = parseBool(value, &ok);
            if (ok)
                setBoolValue(key, v);
        } else if (type == QLatin1String("string")) {
            setStringValue(key, value);
        }
    }
}
