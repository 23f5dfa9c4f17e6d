// Clip editing: resampling a range of one clip into another, cropping a placed block and
// appending one block's span to another through the player.

#include "clipedit.h"

#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include <algorithm>
#include <climits>

#include <dzmatrix3.h>
#include <dzquat.h>
#include <dzvec3.h>

namespace vivengine {

namespace {

constexpr int32_t kResampleStep = 33;

} // namespace

// A named entry, a position or rotation track, and at least one key, since a track without keys
// leaves its entry untouched (a packed track needs one whole record). Axis-angle tracks are
// carried too: a bone driven by one would otherwise lose its rotation in a cropped or joined
// clip.
bool resampleCopiesTrack(const MvChunk& c)
{
    if (!c.nodeRef || !c.nodeRef->hasName)
        return false;
    switch (c.chunkType) {
    case kPositionTrack:
    case kAxisAngleTrack:
    case kRotationVectorTrack:
    case kPackedRotationTrack:
        return trackHasKeys(c);
    default:
        return false;
    }
}

namespace {

// A key time past the 32-bit range stays at its end (the builders then drop it).
int32_t saturatedTime(int64_t t)
{
    return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

} // namespace

void resampleRange(int dst, int src, int32_t from, int32_t to)
{
    // In 64 bits: a span of the whole 32-bit range is 2^32 ms. Callers refuse a span of more
    // keys than a built chunk holds (rangeKeyCount) before they get here.
    const int64_t n = (int64_t(to) - from) / kResampleStep;
    bool haveOrigin = false;
    fixed x0 = 0;
    fixed z0 = 0;
    for (int64_t i = 0; i <= n; ++i) {
        const int32_t t =
            saturatedTime(i == n ? int64_t(to) - from : i * int64_t(kResampleStep));
        sampleClipList(clipListHead(src), saturatedTime(int64_t(from) + t));
        for (MvChunk* c = clipListHead(src); c; c = c->next) {
            if (!resampleCopiesTrack(*c))
                continue;
            const MvNodeEntry& e = *c->nodeRef;
            if (c->chunkType == kPositionTrack) {
                if (!haveOrigin && i == 0) {
                    x0 = e.pos[0];
                    z0 = e.pos[2];
                    haveOrigin = true;
                }
                // The difference is taken in fixed, where it is exact (64 bits: positions
                // read from a file may lie a whole 32-bit range apart).
                const auto shifted = [](fixed v, fixed origin) {
                    return static_cast<float>(int64_t(v) - origin) * 1.52587890625e-5f;
                };
                addPositionKey(dst, e.name, t, shifted(e.pos[0], x0), fxToFloat(e.pos[1]),
                               shifted(e.pos[2], z0));
            } else {
                addRotationKey(dst, e.name, t, fxToFloat(e.angle), fxToFloat(e.axis[0]),
                               fxToFloat(e.axis[1]), fxToFloat(e.axis[2]));
            }
        }
    }
}

namespace {

// The clip-time span cropClip resamples: the in- to out-point at the block's speed.
struct CropSpan
{
    int32_t from, to;
};

CropSpan cropSpan(const MvBlock& block)
{
    return {truncToInt(static_cast<float>(block.mStart) * block.mSpeed),
            truncToInt(static_cast<float>(block.mLength) * block.mSpeed)};
}

// Keys a resampling over a span of length ms gives a bone: one a step and one at the end, as
// resampleRange and appendClip count their steps (none for a span below one step back).
int64_t resampledKeys(int64_t length)
{
    const int64_t n = length / kResampleStep;
    return n < 0 ? 0 : n + 1;
}

} // namespace

int64_t rangeKeyCount(int32_t from, int32_t to)
{
    return resampledKeys(int64_t(to) - from);
}

int64_t cropKeyCount(const MvBlock& block)
{
    const CropSpan span = cropSpan(block);
    return resampledKeys(int64_t(span.to) - span.from);
}

int64_t appendKeyCount(const MvBlock& next)
{
    return resampledKeys(int64_t(next.mLength) - next.mStart);
}

bool cropClip(MvBlock* block)
{
    if (!block)
        return false;
    const int handle = newClipHandle();
    if (handle < 0)
        return false;
    const CropSpan span = cropSpan(*block);
    resampleRange(handle, block->mHandle, span.from, span.to);
    block->mHandle = handle;
    block->mStart = 0;
    block->mDuration = clipDuration(handle);
    block->mLength = block->passLength();
    return true;
}

void appendClip(MvBlock* block, MvBlock* next)
{
    if (!block || !next)
        return;
    const MvHipSample end = block->sampleBlockEnd(true);

    float placement[7] = {0, 0, 0, 0, 0, 1, 0};
    if (next->mFlags & kBlockHor) {
        placement[0] = end.pos[0];
        placement[2] = end.pos[2];
    }
    if (next->mFlags & kBlockFacing) {
        placement[3] = end.heading;
        placement[4] = end.headingAxis[0];
        placement[5] = end.headingAxis[1];
        placement[6] = end.headingAxis[2];
    }
    placement[3] += next->mFacingOffset;
    const DzQuat turn(DzVec3(placement[4], placement[5], placement[6]),
                      -static_cast<double>(placement[3]) * kDegToRad);
    const DzVec3 offset = DzMatrix3(turn).multVec(
        DzVec3(next->mPosOffset[0], next->mPosOffset[1], next->mPosOffset[2]));
    placement[0] += offset.x();
    placement[1] += offset.y();
    placement[2] += offset.z();

    const bool mirror = block->mMirror != next->mMirror;
    const float noLoop[3] = {0, 0, 0};
    const float noPlacement[7] = {0, 0, 0, 0, 0, 0, 0};

    // Worked in 64 bits, as the player works out the end pose: blocks far outside the timeline's
    // range must not overflow.
    const int64_t span = int64_t(next->mLength) - next->mStart;
    const int64_t n = span / kResampleStep;
    if (n + 1 >= 1) {
        // The cued end pose of block: the last millisecond of its last pass.
        const int32_t cueTime = block->endPose().clipTime;
        const int32_t nextSpeedStart = truncToInt(static_cast<float>(next->mStart) * next->mSpeed);
        const int32_t blendIn = truncToInt(static_cast<float>(next->mBlendIn) * next->mSpeed);
        const int32_t internalBlend =
            truncToInt(static_cast<float>(next->mInternalBlend) * next->mSpeed);
        const int64_t baseTime = block->mLength;
        for (int64_t i = 0; i <= n; ++i) {
            const int64_t t = i == n ? span : i * kResampleStep;
            setCurrentBlock(next);
            startClip(next->mHandle,
                      truncToInt(static_cast<float>(next->mStart + t) * next->mSpeed), 0, blendIn,
                      internalBlend, placement, noLoop, mirror);
            cueFromPose(block->mHandle, cueTime, nextSpeedStart, noPlacement, noLoop, false);
            advancePlayer(0);
            snapshotKeys(block->mHandle, next->mHandle, saturatedTime(baseTime + t));
        }
    }
    block->mDuration = clipDuration(block->mHandle);
    block->mLength = block->passLength();
}

void snapshotKeys(int dst, int src, int32_t time)
{
    for (MvChunk* c = clipListHead(src); c; c = c->next) {
        if (!resampleCopiesTrack(*c))
            continue;
        const MvNodeEntry& e = *c->nodeRef;
        if (c->chunkType == kPositionTrack)
            addPositionKey(dst, e.name, time, fxToFloat(e.pos[0]), fxToFloat(e.pos[1]),
                           fxToFloat(e.pos[2]));
        else
            addRotationKey(dst, e.name, time, fxToFloat(e.angle), fxToFloat(e.axis[0]),
                           fxToFloat(e.axis[1]), fxToFloat(e.axis[2]));
    }
}

} // namespace vivengine
