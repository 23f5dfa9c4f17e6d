/*
 * Accumulates, for each limb and cross segment, the angle between its direction on the source and
 * on the figure. The arrays run parallel to the rig's segments, so one index serves them all.
 * Calls to add() build sums and maxima; result() turns these into a report without clearing them,
 * so it can also be read midway.
 */
#include "fidelity.h"

// The rig is held by reference and must outlive the meter.
MvFidelityMeter::MvFidelityMeter(const MvRig& rig, const MvTargetSkeleton& target) : m_rig(rig)
{
    const size_t n = rig.segments.size();
    m_sum.assign(n, 0.0);
    m_count.assign(n, 0);
    m_max.assign(n, 0.0);
    m_worstFrame.assign(n, -1);
    for (const MvSegment& s : rig.segments)
        m_labels.push_back(s.label(target));
}

void MvFidelityMeter::add(long frame, const std::vector<MvJointPose>& source,
                          const std::vector<MvVec>& figure)
{
    ++m_frames;
    for (size_t i = 0; i < m_rig.segments.size(); ++i) {
        const MvSegment& s = m_rig.segments[i];
        if (s.role == MvSegment::Role::Branch)
            continue;
        const MvVec a = source[s.toJoint].pos - source[s.fromJoint].pos;
        const MvVec b = figure[s.toBone] - figure[s.fromBone];
        if (a.length() <= 0 || b.length() <= 0)
            continue;
        const double deg = angleBetweenDeg(a, b);
        m_sum[i] += deg;
        ++m_count[i];
        // The second test records a frame even when the first angle is 0; on a tie the earlier
        // frame stays.
        if (deg > m_max[i] || m_worstFrame[i] < 0) {
            m_max[i] = deg;
            m_worstFrame[i] = frame;
        }
    }
}

MvFidelity MvFidelityMeter::result() const
{
    MvFidelity r;
    r.frames = m_frames;
    double sum = 0;
    for (size_t i = 0; i < m_sum.size(); ++i) {
        if (m_rig.segments[i].role == MvSegment::Role::Branch)
            continue;
        MvSegmentFidelity s;
        s.label = m_labels[i];
        s.meanDeg = m_count[i] > 0 ? m_sum[i] / m_count[i] : 0.0;
        s.maxDeg = m_max[i];
        s.worstFrame = m_worstFrame[i];
        r.segments.push_back(s);
        sum += m_sum[i];
        r.comparisons += m_count[i];
        if (m_count[i] > 0 && (r.worstFrame < 0 || m_max[i] > r.maxDeg)) {
            r.maxDeg = m_max[i];
            r.worstSegment = m_labels[i];
            r.worstFrame = m_worstFrame[i];
        }
    }
    // Weighted by comparisons: 20 degrees over 10 frames and 13 over 1 give 33 / 11 = 3, not 7.5.
    r.meanDeg = r.comparisons > 0 ? sum / r.comparisons : 0.0;
    return r;
}
