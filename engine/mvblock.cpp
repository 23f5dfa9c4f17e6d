// MvBlock's operations in one place. The block's data belongs to the store; these reach up to
// the samplers and the player, so they sit on top of the engine.

#include "clipstore.h"
#include "fixed.h"
#include "player.h"
#include "sampling.h"

namespace vivengine {

void MvBlock::addPositionKey(const std::string& name, int32_t time, float x, float y, float z)
{
    vivengine::addPositionKey(mHandle, name, time, x, y, z);
}

void MvBlock::addRotationKey(const std::string& name, int32_t time, float angle, float ax, float ay,
                             float az)
{
    vivengine::addRotationKey(mHandle, name, time, angle, ax, ay, az);
}

MvBlock::EndPose MvBlock::endPose() const
{
    // In 64 bits: one less than the least length does not fit in 32.
    const int32_t pass = passLength();
    const int64_t last = int64_t(mLength) - 1;
    if (pass < 1)
        return {0, truncToInt(static_cast<float>(last + 1) * mSpeed)};
    return {last / pass, truncToInt(static_cast<float>(last % pass + 1) * mSpeed)};
}

MvHipSample MvBlock::sampleBlockEnd(bool withoutPlacement)
{
    static const float kNoPlacement[7] = {0, 0, 0, 0, 0, 0, 0};
    const float* placement = withoutPlacement ? kNoPlacement : mPlacement;
    const int32_t pass = passLength();
    float loop[3] = {0, 0, 0};
    // A pass that rounds to nothing cannot be divided by: the block is its start pose.
    if (pass < 1)
        return sampleClip(mHandle, 0, placement, loop, mMirror);
    int32_t t = mLength;
    const int32_t rest = mLength % pass;
    if (rest > 60)
        t = rest;
    const int32_t passes = static_cast<int32_t>((int64_t(mLength) - 60) / pass);
    for (int i = 0; i < 3; ++i)
        loop[i] = static_cast<float>(passes) * mCycleOffset[i];
    return sampleClip(mHandle, truncToInt(static_cast<float>(t) * mSpeed), placement, loop,
                      mMirror);
}

MvHipSample MvBlock::samplePassEnd(bool withoutPlacement)
{
    static const float kNoPlacement[7] = {0, 0, 0, 0, 0, 0, 0};
    static const float kNoLoop[3] = {0, 0, 0};
    return sampleClip(mHandle, mDuration, withoutPlacement ? kNoPlacement : mPlacement, kNoLoop,
                      mMirror);
}

void MvBlock::play(MvBlock* block, int32_t t, int32_t blend)
{
    if (!block)
        return;
    const float speed = block->mSpeed;
    const int32_t b = blend == -1 ? block->mBlendIn : blend;
    startClip(block->mHandle, truncToInt(static_cast<float>(int64_t(block->mStart) + t) * speed),
              truncToInt(static_cast<float>(b) * speed),
              truncToInt(static_cast<float>(block->mBlendIn) * speed),
              truncToInt(static_cast<float>(block->mInternalBlend) * speed), block->mPlacement,
              block->mCycleOffset, block->mMirror);
    setCurrentBlock(block);
}

void MvBlock::cueEnd(MvBlock* block, int32_t startOffset)
{
    if (!block)
        return;
    const EndPose end = block->endPose();
    float loop[3];
    for (int i = 0; i < 3; ++i)
        loop[i] = static_cast<float>(end.passes) * block->mCycleOffset[i];
    cueFromPose(block->mHandle, end.clipTime, startOffset, block->mPlacement, loop, block->mMirror);
}

} // namespace vivengine
