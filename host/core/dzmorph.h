#pragma once

#include "dzmodifier.h"

class DzFloatProperty;

// A shape morph with one animatable strength channel (0 = off, 1 = full), named and labelled
// after the morph.
class DzMorph : public DzModifier
{
    Q_OBJECT
public:
    explicit DzMorph(const QString& name = QString());
    ~DzMorph() override;

    // Owned by the morph; never null.
    DzFloatProperty* getValueChannel() const { return m_value; }

private:
    DzFloatProperty* m_value;
};
