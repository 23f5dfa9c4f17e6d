/*
 * Finds a figure's bones by walking its node tree afresh on each call, so the answers follow
 * changes to the hierarchy and no list needs updating.
 */
#include "dzskeleton.h"

#include "dzbone.h"
#include "dzfindbyname.h"

namespace {
void collectBones(const DzNode* node, QList<DzBone*>& out)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        DzNode* kid = node->getNodeChild(i);
        // A figure parented below this one has bones of its own.
        if (kid->inherits("DzSkeleton")) {
            continue;
        }
        if (auto* bone = qobject_cast<DzBone*>(kid)) {
            out.append(bone);
        }
        // Nodes that are not bones are searched as well, since bones may hang below them.
        collectBones(kid, out);
    }
}
} // namespace

DzSkeleton::DzSkeleton(const QString& name) : DzNode(name) {}

DzSkeleton::~DzSkeleton() = default;

DzSkeleton* DzSkeleton::getSkeleton() const
{
    return const_cast<DzSkeleton*>(this);
}

QList<DzBone*> DzSkeleton::getAllBones() const
{
    QList<DzBone*> bones;
    collectBones(this, bones);
    return bones;
}

int DzSkeleton::getNumBones() const
{
    return getAllBones().size();
}

DzBone* DzSkeleton::findBone(const QString& name) const
{
    return dzFindByName(getAllBones(), name);
}

void DzSkeleton::setFollowTarget(DzSkeleton* target)
{
    // A figure cannot follow itself; passing it clears the target.
    m_followTarget = target == this ? nullptr : target;
}
