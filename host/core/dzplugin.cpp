/*
 * Describes a plug-in by its texts, packed version and ordered list of class factories that it
 * does not own.
 */
#include "dzplugin.h"

DzPlugin::DzPlugin(const QString& name, const QString& author, const QString& description)
    : m_name(name), m_author(author), m_description(description)
{
}

DzPlugin::~DzPlugin() = default;

QString DzPlugin::getVersionString() const
{
    // Each part prints in decimal: 0x02010010 gives "2.1.16".
    return QStringLiteral("%1.%2.%3")
        .arg(m_version >> 24)
        .arg((m_version >> 16) & 0xFF)
        .arg(m_version & 0xFFFF);
}

void DzPlugin::addClassFactory(DzClassFactory* factory)
{
    if (factory && !m_factories.contains(factory))
        m_factories.append(factory);
}

DzClassFactory* DzPlugin::getClassFactory(int index) const
{
    return index >= 0 && index < m_factories.size() ? m_factories.at(index) : nullptr;
}
