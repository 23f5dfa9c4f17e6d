#pragma once
// The hip's pace through a join (with Plant Feet). Where a block follows another without a pause
// and carries on from where it ended, the hip's horizontal speed goes over from the outgoing
// clip's to the incoming clip's smoothly, without overshoot: over a window of the incoming
// block's blend-in on either side of the join the hip's velocity is the outgoing velocity eased
// into the incoming one (smoothstep), and its position that velocity integrated. Eased that way,
// symmetrically about the join, the distance the hip gains on one side is the distance it loses
// on the other, so at both ends of the window the hip is where the clips have it and no block is
// placed anew. The difference is an offset added to the hip's horizontal position, in clip
// units of the figure's parent space.

#include <cstdint>
#include <functional>
#include <vector>

namespace vivengine {
class MvBlock;
}

// One join's easing as seen from one of its two blocks.
struct MvPaceRamp
{
    bool on = false;
    int64_t join = 0;    // block time of the join (0 at the block's start, its span at its end)
    int32_t half = 0;    // ms on either side
    double dv[2] = {};   // incoming minus outgoing velocity (x, z), units a timeline ms

    // The hip offset (x, z) at a block time. Most times of a block lie outside the window:
    // that test goes first, inline.
    void offsetAt(int64_t blockTime, double out[2]) const
    {
        if (reaches(blockTime))
            addOffset(blockTime, out);
    }
    // Whether the offset at a block time is anything (the time is inside the window).
    bool reaches(int64_t blockTime) const
    {
        return on && half >= 1 && blockTime - join > -int64_t(half) && blockTime - join < half;
    }

private:
    void addOffset(int64_t blockTime, double out[2]) const;
};

// The ramps of block i: of the join at its start and of the join at its end.
struct MvBlockPace
{
    MvPaceRamp start, end;

    bool any() const { return start.on || end.on; }
    // The sum of both ramps' offsets at a block time.
    void offsetAt(int64_t blockTime, double out[2]) const
    {
        start.offsetAt(blockTime, out);
        end.offsetAt(blockTime, out);
    }
};

// The hip (x, z, clip units) the pace gives block i at a block time: through the incoming
// block's blend-in the clip's own hip plus the offset (the cross-fade would pull it toward the
// outgoing pose's place), false elsewhere, where the offset is added to the pose as it is.
bool mvPacedHip(const std::vector<vivengine::MvBlock*>& blocks, int i, const MvBlockPace& pace,
                int64_t blockTime, double out[2]);

// The ramps of block i of the timeline that reach a block time. A join eases the pace when the
// incoming block follows without a pause, carries the position on (Hor), has a blend-in, and the
// window fits into half of each block. Samples clips near a join, so the node table is left
// changed.
MvBlockPace mvBlockPace(const std::vector<vivengine::MvBlock*>& blocks, int i, int64_t blockTime);

// The same for the join into block i alone (i >= 1), for blocks taken one by one.
MvPaceRamp mvJoinPace(const std::vector<vivengine::MvBlock*>& blocks, int i);

// The ramp of the join from block out into block in, from the two blocks' own placed hip (x, z)
// at a block time as `hip` gives it (false when it has none): mvJoinPace with the clips
// sampled by the caller's own sampler (the trajectory's).
using MvPaceHipAt = std::function<bool(const vivengine::MvBlock& block, int64_t blockTime,
                                       double out[2])>;
MvPaceRamp mvJoinPaceFrom(const vivengine::MvBlock& out, const vivengine::MvBlock& in,
                          const MvPaceHipAt& hip);
