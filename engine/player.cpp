// The clip player: one process-wide playback state. Every evaluation samples into the node
// table and, while a fade runs, blends it from a snapshot of the source pose. Fixed arrays
// only: nothing here allocates.

#include "player.h"

#include "clipstore.h"
#include "fxvec.h"
#include "nodetable.h"
#include "sampling.h"

namespace {

struct Snapshot
{
    fixed angle;
    fixed axis[3];
};

struct PlayerState
{
    int32_t clock = 0;
    // The list being played is looked up through the handle that made it current, so a list
    // replaced or released in the store is never read through a stale pointer.
    int currentListHandle = -1;
    int currentHandle = -1;
    int32_t clipStart = 0;
    int32_t startOffset = 0;
    int32_t passLength = 0;
    int32_t blendIn = 350;
    int32_t internalBlend = 350;
    fixed placement[7] = {0, 0, 0, 0, 0, 0, 0};
    fixed loopOffset[3] = {0, 0, 0};
    fixed prevPlacement[7] = {0, 0, 0, 0, 0, 0, 0};
    fixed prevLoopOffset[3] = {0, 0, 0};
    bool mirror = false;
    bool prevMirror = false;
    bool fading = false; // a fade source is set
    int32_t fadeStart = 0;
    int32_t fadeLength = 350;
    int cuedHandle = -1;
    int32_t cuedTime = 0;
    const MvBlock* currentBlock = nullptr;
};

PlayerState gPlayer;
// Slot 0: fade source, slot 1: fade target; one rotation per node entry, the hip's position.
Snapshot gSlots[2][kMaxNodes];
fixed gHipSlots[2][3];

MvChunk* currentHead()
{
    return gPlayer.currentListHandle >= 0 ? clipListHead(gPlayer.currentListHandle) : nullptr;
}

void takeSnapshot(int slot)
{
    const int n = nodeCount();
    for (int i = 0; i < n; ++i) {
        const MvNodeEntry* e = nodeEntry(i);
        Snapshot& s = gSlots[slot][i];
        s.angle = e->angle;
        s.axis[0] = e->axis[0];
        s.axis[1] = e->axis[1];
        s.axis[2] = e->axis[2];
    }
    if (const MvNodeEntry* hip = nodeEntry(kHipNode)) {
        gHipSlots[slot][0] = hip->pos[0];
        gHipSlots[slot][1] = hip->pos[1];
        gHipSlots[slot][2] = hip->pos[2];
    }
}

// The loop offset times k as a translation, then the placement.
void placePose(const fixed loopOffset[3], int32_t k, const fixed placement[7])
{
    const fixed loop[7] = {fx::mulInt(loopOffset[0], k),
                           fx::mulInt(loopOffset[1], k),
                           fx::mulInt(loopOffset[2], k),
                           0,
                           0,
                           kFixedOne,
                           0};
    applyPlacement(loop);
    applyPlacement(placement);
}

fx::PendingRotation gPending[kMaxNodes];

// The target candidate and the blended vector of one entry; finished later with the others.
void blendEntry(MvNodeEntry& e, const Snapshot& s0, const Snapshot& s1, fixed w,
                fx::PendingRotation& out)
{
    fixed r0[3], r1[3], rMinus[3], rPlus[3];
    fx::scale(r0, s0.axis, s0.angle);
    fx::scale(r1, s1.axis, s1.angle);
    fx::scale(rMinus, s1.axis, fx::sub(s1.angle, fx::k360));
    fx::scale(rPlus, s1.axis, fx::add(s1.angle, fx::k360));
    const int64_t d1 = fx::l1(r0, r1);
    const int64_t dMinus = fx::l1(r0, rMinus);
    const int64_t dPlus = fx::l1(r0, rPlus);
    const fixed* target = r1;
    if (dMinus < d1 && dMinus < dPlus)
        target = rMinus;
    else if (dPlus < d1 && dPlus < dMinus)
        target = rPlus;
    fx::lerp(out.r, r0, target, w);
    out.angle = &e.angle;
    out.axis = e.axis;
    // Nearly nothing: the target rotation as it is.
    out.threshold = fx::kSmallAngle;
    out.keepAngle = s1.angle;
    out.keepAxis[0] = s1.axis[0];
    out.keepAxis[1] = s1.axis[1];
    out.keepAxis[2] = s1.axis[2];
}

void blendAll(fixed w)
{
    const int n = nodeCount();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        MvNodeEntry* e = nodeEntry(i);
        if (e->flags & kNodeRoot)
            continue;
        blendEntry(*e, gSlots[0][i], gSlots[1][i], w, gPending[count++]);
        if (i == kHipNode)
            fx::lerp(e->pos, gHipSlots[0], gHipSlots[1], w);
    }
    for (int i = 0; i < count; ++i)
        fx::finish(gPending[i]);
}

inline void toFixed(fixed* out, const float* in, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = fxFromFloat(in[i]);
}

} // namespace

void startClip(int handle, int32_t time, int32_t blend, int32_t blendIn, int32_t internalBlend,
               const float placement[7], const float loopOffset[3], bool mirror)
{
    PlayerState& p = gPlayer;
    for (int i = 0; i < 7; ++i)
        p.prevPlacement[i] = p.placement[i];
    for (int i = 0; i < 3; ++i)
        p.prevLoopOffset[i] = p.loopOffset[i];
    toFixed(p.placement, placement, 7);
    toFixed(p.loopOffset, loopOffset, 3);
    p.prevMirror = p.mirror;
    p.mirror = mirror;

    if (clipList(handle)) {
        if (p.clipStart <= p.clock) {
            p.fading = currentHead() != nullptr;
            p.fadeStart = p.clock;
            p.fadeLength = blend;
            takeSnapshot(0);
        }
        p.currentListHandle = handle;
        p.clipStart = fx::sub(p.clock, time);
    }
    p.cuedHandle = -1;
    p.currentHandle = handle;
    p.blendIn = blendIn;
    p.internalBlend = internalBlend;
    p.passLength = clipDuration(handle);
}

void cueFromPose(int handle, int32_t time, int32_t startOffset, const float placement[7],
                 const float loopOffset[3], bool mirror)
{
    PlayerState& p = gPlayer;
    p.cuedHandle = handle;
    p.cuedTime = time;
    p.startOffset = startOffset;
    toFixed(p.prevPlacement, placement, 7);
    toFixed(p.prevLoopOffset, loopOffset, 3);
    p.prevMirror = mirror;
}

void advancePlayer(int32_t dt)
{
    PlayerState& p = gPlayer;
    p.clock = fx::add(p.clock, dt);
    const int32_t local = fx::sub(p.clock, p.clipStart);
    // An empty or zero-length clip is a single pass.
    int32_t k = 0;
    int32_t phase = local;
    if (p.passLength >= 1) {
        k = local / p.passLength;
        phase = local - k * p.passLength;
    }
    const bool cued = p.cuedHandle != -1;
    bool inFade = false;
    if (k >= 1)
        inFade = phase < p.internalBlend;
    else if (k == 0)
        inFade = int64_t(phase) - p.startOffset < (dt == 0 && cued ? p.blendIn : p.internalBlend);

    clearNodePassFlags();

    if (inFade && k >= 1) {
        // Fade from the end of the previous pass into the start of this one. Both passes are
        // the current clip, so the end pose is mirrored as the current clip is (the previous
        // clip's mirror would flip the source pose whenever the two differ).
        MvChunk* head = currentHead();
        p.fading = head != nullptr;
        p.fadeStart = fx::add(p.clipStart, fx::mulInt(p.passLength, k));
        p.fadeLength = p.internalBlend;
        sampleClipList(head, p.passLength);
        if (p.mirror)
            mirrorPose();
        placePose(p.loopOffset, k - 1, p.placement);
        takeSnapshot(0);
    } else if (inFade && dt == 0 && cued) {
        MvChunk* head = clipListHead(p.cuedHandle);
        p.fading = head != nullptr;
        p.fadeStart = fx::add(p.clipStart, p.startOffset);
        p.fadeLength = p.blendIn;
        sampleClipList(head, p.cuedTime);
        if (p.prevMirror)
            mirrorPose();
        placePose(p.prevLoopOffset, 1, p.prevPlacement);
        takeSnapshot(0);
    }

    if (MvChunk* head = currentHead()) {
        sampleClipList(head, phase);
        if (p.mirror)
            mirrorPose();
        placePose(p.loopOffset, k, p.placement);
    }

    if (p.fading && p.fadeLength >= 1) {
        takeSnapshot(1);
        int64_t w = (int64_t(p.clock) - p.fadeStart) * 65536 / p.fadeLength;
        if (w < 0)
            w = 0;
        if (w > 65535)
            p.fading = false;
        else
            blendAll(static_cast<fixed>(w));
    }
}

bool isCurrentBlock(const MvBlock* block)
{
    return block && block == gPlayer.currentBlock;
}

void setCurrentBlock(const MvBlock* block)
{
    gPlayer.currentBlock = block;
}

int32_t playerClock()
{
    return gPlayer.clock;
}

void resetPlayerForTests()
{
    gPlayer = PlayerState();
    for (auto& slot : gSlots)
        for (auto& s : slot)
            s = Snapshot{0, {0, 0, 0}};
    for (auto& h : gHipSlots)
        h[0] = h[1] = h[2] = 0;
}

void MvBlock::play(MvBlock* block, int32_t t, int32_t blend)
{
    if (!block)
        return;
    const float speed = block->mSpeed;
    const int32_t b = blend == -1 ? block->mBlendIn : blend;
    startClip(block->mHandle, truncToInt(static_cast<float>(block->mStart + t) * speed),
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
    const float speed = block->mSpeed;
    const int32_t pass = truncToInt(static_cast<float>(block->mDuration) / speed);
    // A pass that rounds to nothing is a single pass. Worked in 64 bits: one less than the
    // least length does not fit in 32.
    const int64_t last = int64_t(block->mLength) - 1;
    int64_t k = 0;
    int64_t rest = last;
    if (pass >= 1) {
        k = last / pass;
        rest = last % pass;
    }
    float loop[3];
    for (int i = 0; i < 3; ++i)
        loop[i] = static_cast<float>(k) * block->mCycleOffset[i];
    cueFromPose(block->mHandle, truncToInt(static_cast<float>(rest + 1) * speed), startOffset,
                block->mPlacement, loop, block->mMirror);
}
