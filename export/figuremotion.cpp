#include "figuremotion.h"

#include "dzbone.h"
#include "dzskeleton.h"

namespace {

MvExportVec vec(const DzVec3& v)
{
    return MvExportVec{v.m_x, v.m_y, v.m_z};
}

// The bones a take holds: the first top bone and everything below it, parents first.
QList<DzBone*> exportedBones(const DzSkeleton* figure)
{
    QList<DzBone*> out;
    const QList<DzBone*> all = figure->getAllBones();
    if (all.isEmpty())
        return out;
    DzBone* root = all.front();
    for (DzBone* b : all) {
        bool below = b == root;
        for (DzNode* p = b->getNodeParent(); p && !below; p = p->getNodeParent())
            below = p == root;
        if (below)
            out.append(b);
    }
    return out;
}

} // namespace

MvExportQuat standardRotation(const DzQuat& host)
{
    // A host quaternion turns vectors by minus its angle (v' = q* v q, row vectors), the
    // files' by plus it (v' = q v q*): the files' rotation is the host's conjugate. Composition
    // agrees: the host's world = local * parent is, conjugated, parent * local.
    const DzQuat q = host.normalized().conjugate();
    return MvExportQuat{q.m_x, q.m_y, q.m_z, q.m_w};
}

MvExportTake figureTake(const DzSkeleton* figure, double fps)
{
    MvExportTake take;
    take.name = figure->getName().toStdString();
    take.fps = fps;
    const QList<DzBone*> bones = exportedBones(figure);
    for (DzBone* b : bones) {
        MvExportBone bone;
        bone.name = b->getName().toStdString();
        // The root's parent is the figure, no bone of the list.
        const DzNode* parent = b->getNodeParent();
        for (int i = 0; i < bones.size() && bone.parent < 0; ++i)
            if (bones[i] == parent)
                bone.parent = i;
        const DzVec3 origin = b->getOrigin();
        bone.offset = bone.parent >= 0 ? vec(origin - bones[bone.parent]->getOrigin()) : vec(origin);
        take.bones.push_back(bone);
    }
    return take;
}

void addFigureFrame(const DzSkeleton* figure, DzTime t, MvExportTake* take)
{
    const QList<DzBone*> bones = exportedBones(figure);
    MvExportFrame frame;
    frame.rot.reserve(static_cast<size_t>(bones.size()));
    for (int i = 0; i < bones.size(); ++i) {
        if (i == 0) {
            frame.rootPos = vec(bones[i]->getWSPos(t));
            frame.rot.push_back(standardRotation(bones[i]->getWSRot(t)));
        } else {
            frame.rot.push_back(standardRotation(bones[i]->getLocalRot(t)));
        }
    }
    take->frames.push_back(std::move(frame));
}
