#pragma once

#include "dzelement.h"

class DzModifier;

// A node's geometry object; carries the modifiers (morphs) of a figure. Owns its modifiers.
class DzObject : public DzElement
{
    Q_OBJECT
public:
    explicit DzObject(const QString& name = QString());
    ~DzObject() override;

    int getNumModifiers() const { return m_modifiers.size(); }
    // Modifier i, or null for an index out of range.
    DzModifier* getModifier(int i) const;
    DzModifier* findModifier(const QString& name) const;
    // Takes ownership; null or already present: false.
    bool addModifier(DzModifier* modifier);
    // Removes and deletes; false when not present.
    bool removeModifier(DzModifier* modifier);

private:
    QList<DzModifier*> m_modifiers;
};
