#pragma once
// How closely a figure follows a source: the angle between each limb and cross segment's world
// direction on the figure and on the source, gathered over frames. Branch segments are left
// out: their direction differs by the two skeletons' build, not by how the motion was carried.

#include "retarget.h"

#include <string>
#include <vector>

struct MvSegmentFidelity
{
    std::string label; // "lThigh-lShin"
    double meanDeg = 0;
    double maxDeg = 0;
    long worstFrame = -1;
};

struct MvFidelity
{
    long frames = 0;      // frames compared
    long comparisons = 0; // segment directions compared
    double meanDeg = 0;
    double maxDeg = 0;
    std::string worstSegment;
    long worstFrame = -1;
    std::vector<MvSegmentFidelity> segments; // limb and cross segments, in the rig's order
};

class MvFidelityMeter
{
public:
    MvFidelityMeter(const MvRig& rig, const MvTargetSkeleton& target);

    // One frame: the source's world pose and the figure's bone positions (world, figure
    // units, one per figure bone). A segment of no length on either side at this frame is
    // left out.
    void add(long frame, const std::vector<MvJointPose>& source, const std::vector<MvVec>& figure);

    MvFidelity result() const;

private:
    const MvRig& m_rig;
    std::vector<double> m_sum;
    std::vector<long> m_count;
    std::vector<double> m_max;
    std::vector<long> m_worstFrame;
    std::vector<std::string> m_labels;
    long m_frames = 0;
};
