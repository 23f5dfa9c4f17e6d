/*
 * Sets up a morph whose strength is a single channel ranging from 0 to 1.
 */
#include "dzmorph.h"

#include "dzfloatproperty.h"

DzMorph::DzMorph(const QString& name) : DzModifier(name)
{
    m_value = new DzFloatProperty(name, true, 0.0f);
    m_value->setLabel(name);
    m_value->setMinMax(0.0, 1.0);
    addProperty(m_value);
}

DzMorph::~DzMorph() = default;
