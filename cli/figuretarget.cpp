/*
 * Links the engine's clip sampling to the standard figure: one function copies its skeleton out as
 * plain data, and the stage keeps a figure to be posed and read back. Both take their bones from
 * boneList, so an index means the same bone in the target and in bonePositions. What bonePositions
 * reports follows from the last pose() call.
 */
#include "figuretarget.h"

#include "clipstore.h"
#include "dzbone.h"
#include "dzquat.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "nodetable.h"
#include "sampling.h"

using namespace vivengine;

namespace {

std::vector<DzNode*> boneList(const DzSkeleton* figure)
{
    std::vector<DzNode*> bones;
    for (const QString& name : dzStandardBoneNames())
        bones.push_back(figure->findNodeChild(name, true));
    return bones;
}

} // namespace

MvTargetSkeleton standardFigureTarget()
{
    std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure(1.0));
    const std::vector<DzNode*> bones = boneList(figure.get());
    MvTargetSkeleton target;
    for (DzNode* bone : bones) {
        MvTargetBone b;
        b.name = bone->objectName().toStdString();
        // A parent outside the list matches nothing and leaves b.parent at its default.
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i] == bone->getNodeParent())
                b.parent = static_cast<int>(i);
        const DzVec3 o = bone->getOrigin();
        b.origin = MvVec(o.m_x, o.m_y, o.m_z);
        target.bones.push_back(b);
    }
    return target;
}

// m_bones is filled from m_figure, which must therefore be declared first: members are initialised
// in declaration order.
MvFigureStage::MvFigureStage()
    : m_figure(dzCreateStandardFigure(1.0)), m_bones(boneList(m_figure.get()))
{
}

MvFigureStage::~MvFigureStage() = default;

void MvFigureStage::pose(int handle, int32_t ms)
{
    clearNodePassFlags();
    sampleClipList(clipListHead(handle), ms);
    for (DzNode* bone : m_bones) {
        const std::string name = bone->objectName().toStdString();
        float angle = 0;
        float axis[3] = {0, 0, 0};
        if (getNodeRotation(name, &angle, axis))
            bone->setLocalRot(hostRotation(angle, axis));
        else
            bone->setLocalRot(DzQuat());
    }
    float pos[3];
    // The standard hip height is taken off y, so a hip sampled at exactly that height gets a local
    // y of 0.
    if (getNodePosition("hip", pos))
        m_bones.front()->setLocalPos(
            DzVec3(pos[0], pos[1] - static_cast<float>(DZ_STANDARD_HIP_HEIGHT), pos[2]));
}

void MvFigureStage::bonePositions(std::vector<MvVec>* out) const
{
    out->clear();
    for (DzNode* bone : m_bones) {
        const DzVec3 p = bone->getWSPos();
        out->push_back(MvVec(p.m_x, p.m_y, p.m_z));
    }
}
