/*
 * Names an item and fixes at construction whether it persists.
 */
#include "dzelementdata.h"

DzElementData::DzElementData(const QString& name, bool persistent) : m_persistent(persistent)
{
    setObjectName(name);
}

DzElementData::~DzElementData() = default;
