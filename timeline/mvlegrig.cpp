/*
 * Builds a private copy of a figure's hip and leg nodes and poses it from the player's node table.
 * The constructor copies the nodes once; poseFromPlayer then overwrites the whole pose on each
 * call, and the ankle, toe and foot queries read the result. A clip has to be sampled before
 * posing, and the queries reflect the latest pose. If the figure lacks a needed node, the rig
 * stays invalid, posing does nothing and the queries return default values.
 */
#include "mvlegrig.h"

#include "dznode.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "sampling.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

using namespace vivengine;

namespace {

constexpr float kHipRestHeight = 99.24f;

// Indexed by Side, so the right foot has to come first.
const char* const kFeet[2] = {"rFoot", "lFoot"};

} // namespace

struct MvLegRig::Nodes
{
    std::unique_ptr<DzNode> root;
    // Every rig node below the root, parents before children, with the name the player knows.
    std::vector<DzNode*> bones;
    DzNode* hip = nullptr;
    DzNode* foot[2] = {nullptr, nullptr};
    DzNode* toe[2] = {nullptr, nullptr};
};

MvLegRig::MvLegRig(const DzNode* figure) : m_nodes(std::make_unique<Nodes>())
{
    if (!figure)
        return;
    const DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), true);
    if (!hip)
        return;
    m_nodes->root = std::make_unique<DzNode>(QStringLiteral("rig"));
    m_nodes->root->setOrigin(figure->getOrigin());
    // Copies of the figure's nodes from the hip down, each under the copy of its parent.
    auto copyOf = [&](const DzNode* source, DzNode* parent) {
        auto* node = new DzNode(source->objectName());
        node->setOrigin(source->getOrigin());
        node->setRotationOrder(source->getRotationOrder());
        parent->addNodeChild(node);
        m_nodes->bones.push_back(node);
        return node;
    };
    m_nodes->hip = copyOf(hip, m_nodes->root.get());
    for (int side = 0; side < 2; ++side) {
        const DzNode* foot = hip->findNodeChild(QLatin1String(kFeet[side]), true);
        if (!foot || foot->getNumNodeChildren() < 1)
            return;
        // The chain from the hip down to the foot.
        QList<const DzNode*> chain;
        // Walking up from the foot and prepending yields parents before children. The hip is left
        // out because its copy already exists.
        for (const DzNode* n = foot; n && n != hip; n = n->getNodeParent())
            chain.prepend(n);
        DzNode* parent = m_nodes->hip;
        // Each copy becomes the parent of the next, so after the loop parent is the copied foot.
        for (const DzNode* n : chain)
            parent = copyOf(n, parent);
        m_nodes->foot[side] = parent;
        // The foot's first child is taken as the toe, which is why a foot without children ends
        // the build above.
        m_nodes->toe[side] = copyOf(foot->getNodeChild(0), parent);
    }
    // Reached only when both legs are complete; the early returns leave the rig invalid.
    m_valid = true;
}

// Defined here because unique_ptr needs the complete Nodes type to delete it.
MvLegRig::~MvLegRig() = default;

void MvLegRig::poseFromPlayer(float figureScale, const DzVec3& rootPos, const DzQuat& rootRot)
{
    if (!m_valid)
        return;
    m_nodes->root->setLocalPos(rootPos - m_nodes->root->getOrigin());
    m_nodes->root->setLocalRot(rootRot);
    float pos[3] = {0, 0, 0};
    if (getNodePosition("hip", pos)) {
        // The rest height is removed before scaling: a hip at 89.24 is 10 below rest, giving -10
        // at scale 1 and -5 at scale 0.5.
        m_nodes->hip->setLocalPos(DzVec3(pos[0] * figureScale,
                                         (pos[1] - kHipRestHeight) * figureScale,
                                         pos[2] * figureScale));
    } else {
        m_nodes->hip->setLocalPos(DzVec3(0.0f, 0.0f, 0.0f));
    }
    // Bones without a player rotation are reset to identity, or they would keep the turn of the
    // previous pose. The name bytes stay in a local because the string_view only points into them.
    for (DzNode* bone : m_nodes->bones) {
        const QByteArray name = bone->objectName().toLatin1();
        float angle = 0;
        float axis[3] = {0, 0, 0};
        if (getNodeRotation(std::string_view(name.constData(), size_t(name.size())), &angle,
                            axis))
            bone->setLocalRot(hostRotation(angle, axis));
        else
            bone->setLocalRot(DzQuat());
    }
}

DzVec3 MvLegRig::ankle(int side) const
{
    return m_valid ? m_nodes->foot[side]->getWSPos() : DzVec3();
}

DzVec3 MvLegRig::toe(int side) const
{
    return m_valid ? m_nodes->toe[side]->getWSPos() : DzVec3();
}

DzQuat MvLegRig::footRotation(int side) const
{
    return m_valid ? m_nodes->foot[side]->getWSRot() : DzQuat();
}

// The one rig is shared, so a caller has to pose it and read it before another caller poses it
// again. The figure is created first because the rig copies its nodes.
MvLegRig& mvStandardLegRig()
{
    static const std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure(1.0));
    static MvLegRig rig(figure.get());
    return rig;
}
