/*
 * Marks its node as a bone and refuses following itself.
 */
#include "dzbone.h"

DzBone::DzBone(const QString& name) : DzNode(name)
{
    m_isBone = true;
}

DzBone::~DzBone() = default;

void DzBone::setFollowBone(DzBone* bone)
{
    m_followBone = bone == this ? nullptr : bone;
}
