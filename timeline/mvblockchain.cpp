/*
 * Derives everything about a timeline from its ordered blocks, with no state of its own. The span,
 * length and hit functions each repeat the same running sum of slide and played length, so a
 * change to that rule must be made in all three. A hit found for a time is handed to mvPlayHit,
 * which sets up the player. mvPlaceBlocks instead writes into the blocks, each placement building
 * on the one before it.
 */
#include "mvblockchain.h"

#include "clipstore.h"
#include "dzmatrix3.h"
#include "dzquat.h"
#include "fixed.h"
#include "sampling.h"

#include <algorithm>
#include <limits>

using namespace vivengine;

namespace {
constexpr double kDegToRadF = 0.01745329052209854; // pi / 180 as a single float
} // namespace

std::vector<MvBlockSpan> mvBlockSpans(const std::vector<MvBlock*>& blocks)
{
    std::vector<MvBlockSpan> spans;
    spans.reserve(blocks.size());
    int64_t end = 0;
    for (const MvBlock* b : blocks) {
        MvBlockSpan s;
        // With slide 0, length 1000 and start 200 the first block spans 0 to 800; a second with
        // slide 100, length 500 and start 0 spans 900 to 1400. The sums are 64-bit so that long
        // chains do not overflow.
        s.start = end + b->mSlide;
        s.stop = s.start + int64_t(b->mLength) - b->mStart;
        spans.push_back(s);
        end = s.stop;
    }
    return spans;
}

int mvTotalLength(const std::vector<MvBlock*>& blocks)
{
    int64_t end = 0;
    for (const MvBlock* b : blocks)
        end += int64_t(b->mSlide) + b->mLength - b->mStart;
    return static_cast<int>(
        std::clamp<int64_t>(end, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

MvTimelineHit mvFindBlockAt(const std::vector<MvBlock*>& blocks, int t)
{
    MvTimelineHit hit;
    int64_t end = 0;
    int previous = -1;
    for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
        const MvBlock* b = blocks[i];
        const int64_t start = end + b->mSlide;
        const int64_t stop = start + int64_t(b->mLength) - b->mStart;
        // Earlier blocks have all ended by t, so a start beyond t means a gap. With spans 0 to 800
        // and 900 to 1400, t = 850 holds block 0 at its mLength, while t = 900 is inside block 1
        // at time 0.
        if (start > t) {
            hit.kind = MvTimelineHit::Gap;
            hit.block = previous < 0 ? i : previous;
            hit.blockTime = previous < 0 ? 0 : blocks[previous]->mLength;
            return hit;
        }
        // The stop is exclusive: a time equal to it goes on to the next block.
        if (t < stop) {
            hit.kind = MvTimelineHit::Inside;
            hit.block = i;
            hit.previous = previous;
            hit.blockTime = static_cast<int>(t - start);
            return hit;
        }
        end = stop;
        previous = i;
    }
    return hit;
}

void mvPlayHit(const std::vector<MvBlock*>& blocks, const MvTimelineHit& hit, bool adjusting)
{
    // A None hit carries block -1, which must not reach the indexing below.
    if (hit.kind == MvTimelineHit::None)
        return;
    MvBlock* b = blocks[hit.block];
    if (hit.kind == MvTimelineHit::Gap) {
        MvBlock::play(b, hit.blockTime, 0);
        return;
    }
    MvBlock::play(b, hit.blockTime, -1);
    MvBlock::play(b, hit.blockTime, 0);
    // The covered block's start is scaled by its speed and truncated: 300 ms at speed 1.5 gives
    // 450.
    if (hit.previous >= 0 && !adjusting)
        MvBlock::cueEnd(blocks[hit.previous],
                        truncToInt(static_cast<float>(b->mStart) * b->mSpeed));
}

void mvPlaceBlocks(const std::vector<MvBlock*>& blocks)
{
    // Carries each block's sampled end into the next round; the first block does not read it.
    MvHipSample end;
    for (size_t i = 0; i < blocks.size(); ++i) {
        MvBlock* b = blocks[i];
        float p[3] = {0, 0, 0};
        float a = 0;
        float u[3] = {0, 1, 0};
        if (i > 0) {
            const MvBlock* prev = blocks[i - 1];
            std::copy(prev->mPlacement, prev->mPlacement + 3, p);
            a = prev->mPlacement[3];
            std::copy(prev->mPlacement + 4, prev->mPlacement + 7, u);
            // Only x and z are replaced; the height still comes from the previous placement.
            if (b->mFlags & kBlockHor) {
                p[0] = end.pos[0];
                p[2] = end.pos[2];
            }
            if (b->mFlags & kBlockFacing) {
                a = end.heading;
                std::copy(end.headingAxis, end.headingAxis + 3, u);
            }
        }
        // Without Facing the previous heading already contains its own offset, so offsets add up:
        // 90 followed by 45 gives 135.
        a += b->mFacingOffset;
        const DzMatrix3 turn(DzQuat(DzVec3(u[0], u[1], u[2]), -a * kDegToRadF));
        const DzVec3 offset =
            turn.multVec(DzVec3(b->mPosOffset[0], b->mPosOffset[1], b->mPosOffset[2]));
        p[0] += offset.x();
        p[1] += offset.y();
        p[2] += offset.z();
        // Layout is x, y, z, heading in degrees, then the heading's axis; the next round reads it
        // back in this order.
        b->mPlacement[0] = p[0];
        b->mPlacement[1] = p[1];
        b->mPlacement[2] = p[2];
        b->mPlacement[3] = a;
        b->mPlacement[4] = u[0];
        b->mPlacement[5] = u[1];
        b->mPlacement[6] = u[2];

        end = b->sampleBlockEnd(false);

        const MvHipSample pass = b->samplePassEnd(true);
        // Cleared first, so a block whose IHor flag was switched off keeps no travel from an
        // earlier walk.
        b->mCycleOffset[0] = 0;
        b->mCycleOffset[1] = 0;
        b->mCycleOffset[2] = 0;
        if (b->mFlags & kBlockIHor) {
            b->mCycleOffset[0] = pass.pos[0];
            b->mCycleOffset[2] = pass.pos[2];
        }
    }
}
