#include "mvhippace.h"

#include "clipstore.h"
#include "fixed.h"
#include "sampling.h"

#include <algorithm>
#include <cmath>

using namespace vivengine;

namespace {

int64_t spanOf(const MvBlock& b)
{
    return int64_t(b.mLength) - b.mStart;
}

// The placed hip (x, z) of a block at a block time, on the pass that time falls in.
void hipAt(const MvBlock& b, int64_t blockTime, double out[2])
{
    const int32_t clip = truncToInt(static_cast<float>(int64_t(b.mStart) + blockTime) * b.mSpeed);
    const int32_t pass = clipDuration(b.mHandle);
    int64_t k = 0;
    int32_t phase = clip;
    if (pass >= 1 && clip > pass) {
        // The pass's end belongs to the pass it ends (as a block's end pose does).
        k = (int64_t(clip) - 1) / pass;
        phase = static_cast<int32_t>(clip - k * pass);
    }
    float loop[3];
    for (int i = 0; i < 3; ++i)
        loop[i] = static_cast<float>(k) * b.mCycleOffset[i];
    const MvHipSample s = sampleClip(b.mHandle, phase, b.mPlacement, loop, b.mMirror);
    out[0] = s.pos[0];
    out[1] = s.pos[2];
}

} // namespace

void MvPaceRamp::addOffset(int64_t blockTime, double out[2]) const
{
    // Inside the window (offsetAt tests it).
    const double u = double(blockTime - join);
    const double h = half;
    // Integral from -h to u of (smoothstep over [-h, h] minus the step at the join).
    const double x = (u + h) / (2 * h);
    const double eased = 2 * h * (x * x * x - x * x * x * x / 2);
    const double f = eased - std::max(0.0, u);
    out[0] += dv[0] * f;
    out[1] += dv[1] * f;
}

MvPaceRamp mvJoinPaceFrom(const MvBlock& out, const MvBlock& in, const MvPaceHipAt& hip)
{
    MvPaceRamp r;
    if (in.mSlide != 0 || !(in.mFlags & kBlockHor) || in.mBlendIn < 1 || !(out.mSpeed > 0) ||
        !(in.mSpeed > 0))
        return r;
    const int64_t half = std::min<int64_t>({in.mBlendIn, spanOf(out) / 2, spanOf(in) / 2});
    if (half < 33)
        return r;
    double a[2], b[2], c[2], d[2];
    if (!hip(out, spanOf(out) - half, a) || !hip(out, spanOf(out), b) || !hip(in, 0, c) ||
        !hip(in, half, d))
        return r;
    // Only a join the hip carries on through: the incoming block starts where the other ended.
    if (std::abs(c[0] - b[0]) > 1 || std::abs(c[1] - b[1]) > 1)
        return r;
    r.on = true;
    r.half = static_cast<int32_t>(half);
    for (int k = 0; k < 2; ++k)
        r.dv[k] = ((d[k] - c[k]) - (b[k] - a[k])) / double(half);
    return r;
}

MvPaceRamp mvJoinPace(const std::vector<MvBlock*>& blocks, int i)
{
    if (i < 1 || i >= static_cast<int>(blocks.size()))
        return MvPaceRamp();
    return mvJoinPaceFrom(*blocks[size_t(i - 1)], *blocks[size_t(i)],
                          [](const MvBlock& b, int64_t blockTime, double out[2]) {
                              if (!clipList(b.mHandle))
                                  return false;
                              hipAt(b, blockTime, out);
                              return true;
                          });
}

MvBlockPace mvBlockPace(const std::vector<MvBlock*>& blocks, int i, int64_t blockTime)
{
    MvBlockPace p;
    const int n = static_cast<int>(blocks.size());
    if (i < 0 || i >= n)
        return p;
    // A window is at most a blend-in wide on either side: far from both joins nothing is sampled.
    const MvBlock& b = *blocks[size_t(i)];
    if (blockTime < b.mBlendIn)
        p.start = mvJoinPace(blocks, i);
    if (i + 1 < n && blockTime >= spanOf(b) - blocks[size_t(i + 1)]->mBlendIn) {
        p.end = mvJoinPace(blocks, i + 1);
        p.end.join = spanOf(b);
    }
    return p;
}

bool mvPacedHip(const std::vector<MvBlock*>& blocks, int i, const MvBlockPace& pace,
                int64_t blockTime, double out[2])
{
    if (!pace.start.on || i < 0 || i >= static_cast<int>(blocks.size()) || blockTime < 0 ||
        blockTime >= blocks[size_t(i)]->mBlendIn)
        return false;
    hipAt(*blocks[size_t(i)], blockTime, out);
    pace.offsetAt(blockTime, out);
    return true;
}
