#pragma once
// A figure's hip and legs rebuilt off the scene, posed from the clip player's node table, so a
// pose the player computes can be looked at in world space (where are the ankles, which way do
// the feet point) without writing it onto the figure. The rig is made of the host's own nodes
// with the figure's rest origins and rotation orders, so its world positions are the host's
// (DzNode::getWSPos), whatever rotation sense the host uses.

#include "dzquat.h"
#include "dzvec3.h"

#include <memory>

class DzNode;

class MvLegRig
{
public:
    // Sides, as the feet are indexed everywhere in foot planting.
    enum Side { Right = 0, Left = 1 };

    // The figure's "hip", and below it the chains "rThigh" -> shin -> foot -> toe and the same
    // on the left, up to the hip through whatever lies between. Not valid when one is missing.
    explicit MvLegRig(const DzNode* figure);
    ~MvLegRig();
    MvLegRig(const MvLegRig&) = delete;
    MvLegRig& operator=(const MvLegRig&) = delete;

    bool isValid() const { return m_valid; }

    // Poses the rig as applying the node table to the figure would: the hip moved by the
    // player's hip position (engine units: hip rest height 99.24, times figureScale), every rig
    // bone turned by its player rotation (identity without one); the whole rig placed by the
    // figure's own world transform (rootPos, rootRot).
    void poseFromPlayer(float figureScale, const DzVec3& rootPos, const DzQuat& rootRot);

    // World positions and rotations of the posed rig.
    DzVec3 ankle(int side) const;
    DzVec3 toe(int side) const;
    DzQuat footRotation(int side) const;

private:
    struct Nodes;
    std::unique_ptr<Nodes> m_nodes;
    bool m_valid = false;
};

// The standard figure's rig (scale 1), made once: what clip analysis measures clips on.
MvLegRig& mvStandardLegRig();
