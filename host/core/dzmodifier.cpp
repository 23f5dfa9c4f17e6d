/*
 * Passes the given name on as the object name of a shape modifier.
 */
#include "dzmodifier.h"

DzModifier::DzModifier(const QString& name)
{
    setObjectName(name);
}

DzModifier::~DzModifier() = default;
