// The clip player: one process-wide playback state. Every evaluation samples into the node
// table and, while a fade runs, blends it from a snapshot of the source pose. Fixed arrays
// only: nothing here allocates.

#include "player.h"

#include "clipstore.h"
#include "enginestate.h"
#include "fxvec.h"
#include "nodetable.h"
#include "rotlanes.h"
#include "sampling.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace vivengine {

namespace {

MvChunk* currentHead(const MvPlayerState& p)
{
    return p.currentListHandle >= 0 ? clipListHead(p.currentListHandle) : nullptr;
}

// Entries keep angle and axis side by side, so the lanes read and write them as rows of four.
static_assert(std::is_standard_layout_v<MvNodeEntry> &&
                  offsetof(MvNodeEntry, axis) == offsetof(MvNodeEntry, angle) + sizeof(fixed),
              "a node entry's angle and axis lie side by side");

constexpr int kBlock = 64;

// Where entry i's rotation row (angle, axis) starts; entries follow one another in the table.
inline const void* rowOf(const MvEngineState& s, int i)
{
    return reinterpret_cast<const uint8_t*>(s.nodes.data() + i) + offsetof(MvNodeEntry, angle);
}

inline uint32_t wholeLanes(int count)
{
    return static_cast<uint32_t>((count + 7) / 8 * 8);
}

void takeSnapshot(MvEngineState& s)
{
    MvPoseSnapshot& shot = s.fadeSource;
    const int n = s.nodeCount;
    for (int base = 0; base < n; base += kBlock) {
        // The table holds kMaxNodes entries, a multiple of 8: whole lanes stay inside.
        const uint32_t lanes = wholeLanes(std::min(kBlock, n - base));
        lanes::gatherRows(rowOf(s, base), sizeof(MvNodeEntry), lanes, &shot.angle[base],
                          &shot.ax[base], &shot.ay[base], &shot.az[base], s.wideLanes);
    }
    if (n > kHipNode) {
        const MvNodeEntry& hip = s.nodes[kHipNode];
        shot.hip[0] = entryPosition(hip, 0);
        shot.hip[1] = entryPosition(hip, 1);
        shot.hip[2] = entryPosition(hip, 2);
    }
}

// a * k in 64 bits, saturating where even those end.
wide mulWide(wide a, int32_t k)
{
    const __int128 v = static_cast<__int128>(a) * k;
    return v > kWideLimit ? kWideLimit : (v < -kWideLimit ? -kWideLimit : static_cast<wide>(v));
}

// The loop offset times k as a translation, then the placement. In 64 bits: after enough
// passes the offset leaves the 32-bit range, and the walk must go on rather than wrap.
void placePose(const wide loopOffset[3], int32_t k, const MvWidePlacement& placement)
{
    const wide loop[3] = {mulWide(loopOffset[0], k), mulWide(loopOffset[1], k),
                          mulWide(loopOffset[2], k)};
    applyPlacements(loop, placement);
}

// The hip's position from the fade source to the table's by w, as fx::lerp does within the
// 32-bit range.
void blendHip(MvNodeEntry& hip, const wide from[3], const wide to[3], fixed w)
{
    for (int i = 0; i < 3; ++i) {
        const __int128 d = static_cast<__int128>(to[i]) - from[i];
        const __int128 v = from[i] + ((d * w) >> 16);
        setEntryPosition(hip, i,
                         v > kWideLimit ? kWideLimit
                                        : (v < -kWideLimit ? -kWideLimit : static_cast<wide>(v)));
    }
}

// Blends every entry from the fade source to the pose in the table by w (the root is left as
// it is): many entries at a time, as columns.
void blendAll(MvEngineState& s, fixed w)
{
    const MvPoseSnapshot& from = s.fadeSource;
    const int n = s.nodeCount;
    for (int base = 0; base < n; base += kBlock) {
        const int count = std::min(kBlock, n - base);
        const uint32_t lanes = wholeLanes(count);
        alignas(32) fixed angle[kBlock], ax[kBlock], ay[kBlock], az[kBlock];
        lanes::gatherRows(rowOf(s, base), sizeof(MvNodeEntry), lanes, angle, ax, ay, az,
                          s.wideLanes);
        // Nearly nothing: the target rotation as it is.
        alignas(32) fixed blended[kBlock][4];
        lanes::blendRows(&from.angle[base], &from.ax[base], &from.ay[base], &from.az[base], angle,
                         ax, ay, az, w, lanes, fx::kSmallAngle, blended, s.wideLanes);
        MvNodeEntry* entries = s.nodes.data() + base;
        for (int i = 0; i < count; ++i)
            if (!(entries[i].flags & kNodeRoot))
                lanes::copyRow(&entries[i].angle, blended[i]);
        if (base <= kHipNode && kHipNode < base + count) {
            MvNodeEntry& hip = s.nodes[kHipNode];
            if (!(hip.flags & kNodeRoot)) {
                const wide to[3] = {entryPosition(hip, 0), entryPosition(hip, 1),
                                    entryPosition(hip, 2)};
                blendHip(hip, from.hip, to, w);
            }
        }
    }
}

inline void toWide(wide out[3], const float in[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = fxWideFromFloat(in[i]);
}

} // namespace

void startClip(int handle, int32_t time, int32_t blend, int32_t blendIn, int32_t internalBlend,
               const float placement[7], const float loopOffset[3], bool mirror)
{
    MvEngineState& s = engineState();
    MvPlayerState& p = s.player;
    p.prevPlacement = p.placement;
    for (int i = 0; i < 3; ++i)
        p.prevLoopOffset[i] = p.loopOffset[i];
    p.placement = widePlacement(placement);
    toWide(p.loopOffset, loopOffset);
    p.prevMirror = p.mirror;
    p.mirror = mirror;

    if (clipList(handle)) {
        if (p.clipStart <= p.clock) {
            p.fading = currentHead(p) != nullptr;
            p.fadeStart = p.clock;
            p.fadeLength = blend;
            takeSnapshot(s);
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
    p.prevPlacement = widePlacement(placement);
    toWide(p.prevLoopOffset, loopOffset);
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
        takeSnapshot(s);
    } else if (inFade && dt == 0 && cued) {
        MvChunk* head = clipListHead(p.cuedHandle);
        p.fading = head != nullptr;
        p.fadeStart = fx::add(p.clipStart, p.startOffset);
        p.fadeLength = p.blendIn;
        sampleClipList(head, p.cuedTime);
        if (p.prevMirror)
            mirrorPose();
        placePose(p.prevLoopOffset, 1, p.prevPlacement);
        takeSnapshot(s);
    }

    if (MvChunk* head = currentHead(p)) {
        sampleClipList(head, phase);
        if (p.mirror)
            mirrorPose();
        placePose(p.loopOffset, k, p.placement);
    }

    if (p.fading && p.fadeLength >= 1) {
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
    s.fadeSource = MvPoseSnapshot();
}

} // namespace vivengine
