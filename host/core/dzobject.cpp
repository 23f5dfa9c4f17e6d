/*
 * Keeps an ordered list of modifiers that the object owns, both through the list and as QObject
 * children.
 */
#include "dzobject.h"

#include "dzfindbyname.h"
#include "dzmodifier.h"

DzObject::DzObject(const QString& name)
{
    setObjectName(name);
}

DzObject::~DzObject()
{
    const QList<DzModifier*> mods = m_modifiers;
    // The list is emptied before the deletions, so it never holds pointers to deleted modifiers.
    m_modifiers.clear();
    qDeleteAll(mods);
}

DzModifier* DzObject::getModifier(int i) const
{
    return i >= 0 && i < m_modifiers.size() ? m_modifiers.at(i) : nullptr;
}

DzModifier* DzObject::findModifier(const QString& name) const
{
    return dzFindByName(m_modifiers, name);
}

bool DzObject::addModifier(DzModifier* modifier)
{
    if (!modifier || m_modifiers.contains(modifier)) {
        return false;
    }
    modifier->setParent(this);
    m_modifiers.append(modifier);
    return true;
}

bool DzObject::removeModifier(DzModifier* modifier)
{
    // Null is never in the list, so it returns false here like a modifier of another object.
    if (!m_modifiers.removeOne(modifier)) {
        return false;
    }
    delete modifier;
    return true;
}
