/*
 * Sets an item's name and whether it is saved.
 */
#include "dzscenedata.h"

DzSceneData::DzSceneData(const QString& name, bool persistent) : m_persistent(persistent)
{
    setObjectName(name);
}

DzSceneData::~DzSceneData() = default;
