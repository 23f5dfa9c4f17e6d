// The clip player: one process-wide playback state. Every evaluation samples into the node
// table and, while a fade runs, blends it from a snapshot of the source pose. Fixed arrays
// only: nothing here allocates.

#include "player.h"

#include "clipstore.h"
#include "enginestate.h"
#include "fxvec.h"
#include "nodetable.h"
#include "sampling.h"

namespace {

MvChunk* currentHead(const MvPlayerState& p)
{
    return p.currentListHandle >= 0 ? clipListHead(p.currentListHandle) : nullptr;
}

void takeSnapshot(MvEngineState& s, int slot)
{
    MvPoseSnapshot& shot = s.snapshots[slot];
    const int n = s.nodeCount;
    for (int i = 0; i < n; ++i) {
        const MvNodeEntry& e = s.nodes[i];
        shot.angle[i] = e.angle;
        shot.ax[i] = e.axis[0];
        shot.ay[i] = e.axis[1];
        shot.az[i] = e.axis[2];
    }
    if (n > kHipNode) {
        const MvNodeEntry& hip = s.nodes[kHipNode];
        shot.hip[0] = hip.pos[0];
        shot.hip[1] = hip.pos[1];
        shot.hip[2] = hip.pos[2];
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

// The target candidate and the blended vector of entry i; finished later with the others.
void blendEntry(MvNodeEntry& e, const MvPoseSnapshot& s0, const MvPoseSnapshot& s1, int i, fixed w,
                fx::PendingRotation& out)
{
    const fixed axis0[3] = {s0.ax[i], s0.ay[i], s0.az[i]};
    const fixed axis1[3] = {s1.ax[i], s1.ay[i], s1.az[i]};
    const fixed angle1 = s1.angle[i];
    fixed r0[3], r1[3], rMinus[3], rPlus[3];
    fx::scale(r0, axis0, s0.angle[i]);
    fx::scale(r1, axis1, angle1);
    fx::scale(rMinus, axis1, fx::sub(angle1, fx::k360));
    fx::scale(rPlus, axis1, fx::add(angle1, fx::k360));
    // Ties keep the target's own turn.
    const fixed* const candidates[3] = {r1, rMinus, rPlus};
    const fixed* target = candidates[fx::nearerTurn(r0, candidates, fx::Ties::FirstUnlessUnique)];
    fx::lerp(out.r, r0, target, w);
    out.angle = &e.angle;
    out.axis = e.axis;
    // Nearly nothing: the target rotation as it is.
    out.threshold = fx::kSmallAngle;
    out.keepAngle = angle1;
    out.keepAxis[0] = axis1[0];
    out.keepAxis[1] = axis1[1];
    out.keepAxis[2] = axis1[2];
}

void blendAll(MvEngineState& s, fixed w)
{
    // Finished in batches: the square roots and divisions of many entries overlap.
    constexpr int kBatch = 64;
    fx::PendingRotation pending[kBatch];
    int count = 0;
    const int n = s.nodeCount;
    for (int i = 0; i < n; ++i) {
        MvNodeEntry& e = s.nodes[i];
        if (e.flags & kNodeRoot)
            continue;
        blendEntry(e, s.snapshots[0], s.snapshots[1], i, w, pending[count]);
        if (i == kHipNode)
            fx::lerp(e.pos, s.snapshots[0].hip, s.snapshots[1].hip, w);
        if (++count == kBatch) {
            for (int k = 0; k < count; ++k)
                fx::finish(pending[k]);
            count = 0;
        }
    }
    for (int k = 0; k < count; ++k)
        fx::finish(pending[k]);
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
    MvEngineState& s = engineState();
    MvPlayerState& p = s.player;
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
            p.fading = currentHead(p) != nullptr;
            p.fadeStart = p.clock;
            p.fadeLength = blend;
            takeSnapshot(s, 0);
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
    MvPlayerState& p = engineState().player;
    p.cuedHandle = handle;
    p.cuedTime = time;
    p.startOffset = startOffset;
    toFixed(p.prevPlacement, placement, 7);
    toFixed(p.prevLoopOffset, loopOffset, 3);
    p.prevMirror = mirror;
}

void advancePlayer(int32_t dt)
{
    MvEngineState& s = engineState();
    MvPlayerState& p = s.player;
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
        MvChunk* head = currentHead(p);
        p.fading = head != nullptr;
        p.fadeStart = fx::add(p.clipStart, fx::mulInt(p.passLength, k));
        p.fadeLength = p.internalBlend;
        sampleClipList(head, p.passLength);
        if (p.mirror)
            mirrorPose();
        placePose(p.loopOffset, k - 1, p.placement);
        takeSnapshot(s, 0);
    } else if (inFade && dt == 0 && cued) {
        MvChunk* head = clipListHead(p.cuedHandle);
        p.fading = head != nullptr;
        p.fadeStart = fx::add(p.clipStart, p.startOffset);
        p.fadeLength = p.blendIn;
        sampleClipList(head, p.cuedTime);
        if (p.prevMirror)
            mirrorPose();
        placePose(p.prevLoopOffset, 1, p.prevPlacement);
        takeSnapshot(s, 0);
    }

    if (MvChunk* head = currentHead(p)) {
        sampleClipList(head, phase);
        if (p.mirror)
            mirrorPose();
        placePose(p.loopOffset, k, p.placement);
    }

    if (p.fading && p.fadeLength >= 1) {
        takeSnapshot(s, 1);
        int64_t w = (int64_t(p.clock) - p.fadeStart) * 65536 / p.fadeLength;
        if (w < 0)
            w = 0;
        if (w > 65535)
            p.fading = false;
        else
            blendAll(s, static_cast<fixed>(w));
    }
}

bool isCurrentBlock(const MvBlock* block)
{
    return block && block == engineState().player.currentBlock;
}

void setCurrentBlock(const MvBlock* block)
{
    engineState().player.currentBlock = block;
}

int32_t playerClock()
{
    return engineState().player.clock;
}

void resetPlayerForTests()
{
    MvEngineState& s = engineState();
    s.player = MvPlayerState();
    s.snapshots[0] = MvPoseSnapshot();
    s.snapshots[1] = MvPoseSnapshot();
}
