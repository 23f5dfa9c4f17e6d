#pragma once
// The host's standard figure as the import target and as the stage the fidelity check poses.

#include "retarget.h"

#include <cstdint>
#include <memory>
#include <vector>

class DzNode;
class DzSkeleton;

// The standard figure at scale 1: its 53 bones in table order (parents first), origins in
// clip units.
MvTargetSkeleton standardFigureTarget();

// A standard figure posed from clips the way the timeline poses figures: each bone the clip
// drives takes the host rotation DzQuat(-axis, angle), the hip its position (x, y - 99.24, z),
// every other bone stays at rest.
class MvFigureStage
{
public:
    MvFigureStage();
    ~MvFigureStage();

    // Samples the clip held by handle at clip time ms into the node table and poses the figure.
    void pose(int handle, int32_t ms);
    // World positions of the bones, in the order of standardFigureTarget().
    void bonePositions(std::vector<MvVec>* out) const;
    // The posed figure.
    const DzSkeleton* figure() const { return m_figure.get(); }

private:
    std::unique_ptr<DzSkeleton> m_figure;
    std::vector<DzNode*> m_bones;
};
