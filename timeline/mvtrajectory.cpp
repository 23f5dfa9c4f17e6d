#include "mvtrajectory.h"

#include "clipfile.h"
#include "clipstore.h"
#include "fixed.h"
#include "mvblockchain.h"
#include "mvhippace.h"
#include "nodetable.h"
#include "sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>

using namespace vivengine;

namespace {

// The player carries the hip's placed position, its placements and loop offsets in 64 bits (so a
// long walk goes on past the 32-bit table's range); so does this copy of its arithmetic.
inline wide clampWide(__int128 v)
{
    return v > kWideLimit ? kWideLimit : (v < -kWideLimit ? -kWideLimit : static_cast<wide>(v));
}
inline wide mulWide(wide a, int32_t k)
{
    return clampWide(static_cast<__int128>(a) * k);
}

struct HipPose
{
    wide pos[3] = {0, 0, 0};
    fixed angle = 0;
    fixed axis[3] = {0, 1, 0};
};

// Puts back the values and flags of every node-table entry as they were when it was made.
class NodeTableKeeper
{
public:
    NodeTableKeeper()
    {
        const int n = nodeCount();
        m_saved.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const MvNodeEntry* e = nodeEntry(i);
            Saved& s = m_saved[static_cast<size_t>(i)];
            s.flags = e->flags;
            std::memcpy(s.pos, e->pos, sizeof s.pos);
            std::memcpy(s.widePos, e->widePos, sizeof s.widePos);
            s.angle = e->angle;
            std::memcpy(s.axis, e->axis, sizeof s.axis);
        }
    }
    ~NodeTableKeeper()
    {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            MvNodeEntry* e = nodeEntry(static_cast<int>(i));
            if (!e)
                continue;
            const Saved& s = m_saved[i];
            e->flags = s.flags;
            std::memcpy(e->pos, s.pos, sizeof s.pos);
            std::memcpy(e->widePos, s.widePos, sizeof s.widePos);
            e->angle = s.angle;
            std::memcpy(e->axis, s.axis, sizeof s.axis);
        }
    }
    NodeTableKeeper(const NodeTableKeeper&) = delete;
    NodeTableKeeper& operator=(const NodeTableKeeper&) = delete;

private:
    struct Saved
    {
        uint32_t flags;
        fixed pos[3];
        wide widePos[3];
        fixed angle;
        fixed axis[3];
    };
    std::vector<Saved> m_saved;
};

// The hip's chunks of one clip, as copies of their headers linked among themselves: sampling a
// copy reads the clip's own keys but only drives the hip, and moves the copy's cursor instead
// of the chunk's. A packed track keeps its decoder state in its payload, shared with the chunk;
// that state is saved here and put back by the destructor, so chunk cursor and state still
// belong together afterwards. One set per clip handle, so each chunk has a single copy whose
// cursor and state also belong together meanwhile.
class HipTracks
{
public:
    HipTracks(int handle, const MvNodeEntry* hip)
    {
        for (const MvChunk* c = clipListHead(handle); c; c = c->next) {
            if (!hip || c->nodeRef != hip)
                continue;
            MvChunk copy = *c;
            copy.next = nullptr;
            // The list's runtime form samples the whole list as it was read; the copies are
            // sampled chunk by chunk.
            copy.form = nullptr;
            m_all.push_back(copy);
            if (c->chunkType == kPositionTrack) {
                m_position.push_back(copy);
                m_drives = m_drives || trackHasKeys(*c);
            }
            if (c->chunkType == kPackedRotationTrack && c->payload &&
                c->payloadBytes >= kPackedStateSize) {
                PackedState s;
                s.payload = c->payload;
                std::memcpy(s.words, c->payload + 4, sizeof s.words);
                m_packed.push_back(s);
            }
        }
        link(m_all);
        link(m_position);
        const int32_t duration = clipDuration(handle);
        if (m_drives && duration >= 1 && duration <= kMemoLimit)
            m_memoEnd = duration;
    }
    ~HipTracks()
    {
        for (const PackedState& s : m_packed)
            std::memcpy(s.payload + 4, s.words, sizeof s.words);
    }
    HipTracks(const HipTracks&) = delete;
    HipTracks& operator=(const HipTracks&) = delete;

    // Whether the clip has hip position keys.
    bool drives() const { return m_drives; }

    // Every hip chunk (position and rotation), or its position chunks alone.
    MvChunk* chain(bool withRotation)
    {
        std::vector<MvChunk>& v = withRotation ? m_all : m_position;
        return v.empty() ? nullptr : v.data();
    }

    // The hip's position as sampling the position chunks at a clip time leaves it in the node
    // table. A clip with hip position keys writes all of it, the same for the same time, so
    // the blocks of one clip share their samples; without them the table keeps what the sample
    // before left, and every time is sampled.
    void position(int32_t time, wide out[3])
    {
        const bool kept = time >= 0 && time <= m_memoEnd;
        if (kept && !m_known.empty() && m_known[static_cast<size_t>(time)]) {
            std::memcpy(out, m_memo[static_cast<size_t>(time)].pos, sizeof(wide) * 3);
            return;
        }
        sampleClipList(chain(false), time);
        const MvNodeEntry* hip = nodeEntry(kHipNode);
        for (int i = 0; i < 3; ++i)
            out[i] = hip ? entryPosition(*hip, i) : 0;
        if (!kept)
            return;
        if (m_known.empty()) {
            // Only the flags are cleared: a short edit samples few of the clip's ms.
            m_known.assign(static_cast<size_t>(m_memoEnd) + 1, 0);
            m_memo.reset(new Memo[static_cast<size_t>(m_memoEnd) + 1]);
        }
        std::memcpy(m_memo[static_cast<size_t>(time)].pos, out, sizeof(wide) * 3);
        m_known[static_cast<size_t>(time)] = 1;
    }

private:
    static void link(std::vector<MvChunk>& v)
    {
        for (size_t i = 0; i + 1 < v.size(); ++i)
            v[i].next = &v[i + 1];
    }
    struct PackedState
    {
        uint8_t* payload;
        uint8_t words[kPackedStateSize - 4];
    };
    std::vector<MvChunk> m_all;
    std::vector<MvChunk> m_position;
    std::vector<PackedState> m_packed;
    // Clips up to this long (ms) keep their samples, one for each clip ms.
    static constexpr int32_t kMemoLimit = 20000;
    struct Memo
    {
        wide pos[3];
    };
    bool m_drives = false;
    int32_t m_memoEnd = -1; // the last clip ms kept; -1 keeps none
    std::unique_ptr<Memo[]> m_memo;
    std::vector<uint8_t> m_known;
};

// What evaluation takes from a block, in the player's terms (see MvBlock::play and cueEnd).
struct BlockPlay
{
    const MvBlock* block = nullptr;
    HipTracks* tracks = nullptr; // null: the clip is not loaded
    int32_t passLength = 0;      // clip ms
    int32_t blendIn = 0;         // clip ms
    int32_t internalBlend = 0;   // clip ms
    int32_t startOffset = 0;     // clip ms of the in-point, where a cued blend-in begins
    MvWidePlacement placement;
    wide loopOffset[3] = {0, 0, 0};
    MvPlacementTurn turn; // the placement, worked out once for all its positions
    // The loop offset's turn for the pass loopPass (as the pass changes only at a loop seam).
    mutable int32_t loopPass = -1;
    mutable bool loopMoves = false;
    mutable MvPlacementTurn loopTurn;
    HipPose end; // the end pose evaluation cues for the next block's blend-in (position only)
};

class Sampler
{
public:
    explicit Sampler(const std::vector<MvBlock*>& blocks)
        : m_blocks(blocks), m_slots(blocks.size(), nullptr), m_hip(nodeEntry(kHipNode))
    {
    }

    // Works out every block's play now, in block order (as a whole path needs them all).
    void makeAll()
    {
        for (size_t i = 0; i < m_blocks.size(); ++i)
            play(static_cast<int>(i));
    }

    // Whether the clip of every loaded block drives the hip's position: without it a sample
    // would keep whatever the one before left.
    static bool drivesHip(const MvBlock* b)
    {
        const MvNodeEntry* hip = nodeEntry(kHipNode);
        if (!hip || !clipList(b->mHandle))
            return true;
        for (const MvChunk* c = clipListHead(b->mHandle); c; c = c->next) {
            if (c->nodeRef == hip && c->chunkType == kPositionTrack && trackHasKeys(*c))
                return true;
        }
        return false;
    }

    // The hip where evaluation at timeline time t leaves it. False where evaluation poses
    // nothing. With `own`, also what ownPosition gives there, when it comes out of the same
    // sample (a clip with hip position keys; *ownKnown says so).
    bool hipAt(const MvTimelineHit& hit, HipPose* out, const double* carry = nullptr,
               HipPose* own = nullptr, bool* ownKnown = nullptr)
    {
        if (ownKnown)
            *ownKnown = false;
        if (hit.kind == MvTimelineHit::None)
            return false;
        const BlockPlay& p = play(hit.block);
        if (!p.tracks)
            return false;
        const Clock c = clockOf(p, hit.blockTime);
        const bool cued =
            hit.kind == MvTimelineHit::Inside && hit.previous >= 0 && play(hit.previous).tracks;

        // The player's fades, as advancePlayer(0) runs them after evaluation's start and cue.
        HipPose source;
        bool fading = false;
        int64_t w = 0;
        if (c.k >= 1 && c.phase < p.internalBlend) {
            source = samplePosition(p, p.passLength, c.k - 1);
            w = int64_t(c.phase) * 65536 / p.internalBlend;
            fading = true;
        } else if (c.k == 0 && cued && int64_t(c.phase) - p.startOffset < p.blendIn) {
            source = play(hit.previous).end;
            // Plant Feet's fade from the outgoing pose carried on (x, z).
            if (carry) {
                source.pos[0] = clampWide(__int128(source.pos[0]) + fxWideFromFloat(carry[0]));
                source.pos[2] = clampWide(__int128(source.pos[2]) + fxWideFromFloat(carry[1]));
            }
            if (p.blendIn >= 1) {
                w = (int64_t(c.time) - p.startOffset) * 65536 / p.blendIn;
                fading = true;
            }
        }
        *out = samplePosition(p, c.phase, c.k);
        if (own && p.tracks->drives()) {
            *own = *out;
            *ownKnown = true;
        }
        if (!fading)
            return true;
        if (w < 0)
            w = 0;
        if (w > 65535)
            return true;
        for (int i = 0; i < 3; ++i)
            out->pos[i] = clampWide(
                source.pos[i] +
                ((static_cast<__int128>(out->pos[i]) - source.pos[i]) * static_cast<fixed>(w) >>
                 16));
        return true;
    }

    // A block's own pose at a block time (its pass, loop offset, placement and mirror; no
    // cross-fade), with the hip's rotation. False when its clip is not loaded.
    bool ownPose(int block, int blockTime, HipPose* out)
    {
        const BlockPlay& p = play(block);
        if (!p.tracks)
            return false;
        const Clock c = clockOf(p, blockTime);
        // A clip without a hip rotation faces the way its placement turns it.
        if (MvNodeEntry* hip = nodeEntry(kHipNode)) {
            hip->angle = 0;
            hip->axis[0] = 0;
            hip->axis[1] = kFixedOne;
            hip->axis[2] = 0;
        }
        *out = sample(p, c.phase, c.k, true);
        return true;
    }

    // Whether block i's clip has hip position keys: its samples then leave the hip where
    // they put it, whatever came before.
    bool drives(int i)
    {
        const BlockPlay& p = play(i);
        return p.tracks && p.tracks->drives();
    }

    // The position alone of ownPose: for a clip with hip position keys worked out as
    // samplePosition does (the same numbers, without the rotation's placement).
    bool ownPosition(int block, int blockTime, HipPose* out)
    {
        const BlockPlay& p = play(block);
        if (!p.tracks)
            return false;
        if (!p.tracks->drives())
            return ownPose(block, blockTime, out);
        const Clock c = clockOf(p, blockTime);
        *out = samplePosition(p, c.phase, c.k);
        return true;
    }

private:
    // What evaluation takes from block i, worked out the first time it is needed.
    const BlockPlay& play(int i)
    {
        const size_t k = static_cast<size_t>(i);
        if (m_slots[k])
            return *m_slots[k];
        return makePlay(k);
    }

    __attribute__((noinline)) const BlockPlay& makePlay(size_t k)
    {
        BlockPlay& p = m_plays.emplace_back();
        m_slots[k] = &p;
        const MvNodeEntry* hip = m_hip;
        const MvBlock* b = m_blocks[k];
        p.block = b;
        if (!hip || !clipList(b->mHandle))
            return p;
        auto found = m_byHandle.find(b->mHandle);
        if (found == m_byHandle.end()) {
            found = m_byHandle.emplace(b->mHandle, m_tracks.size()).first;
            m_tracks.push_back(std::make_unique<HipTracks>(b->mHandle, hip));
        }
        p.tracks = m_tracks[found->second].get();
        const float speed = b->mSpeed;
        p.passLength = clipDuration(b->mHandle);
        p.blendIn = truncToInt(static_cast<float>(b->mBlendIn) * speed);
        p.internalBlend = truncToInt(static_cast<float>(b->mInternalBlend) * speed);
        p.startOffset = truncToInt(static_cast<float>(b->mStart) * speed);
        p.placement = widePlacement(b->mPlacement);
        for (int j = 0; j < 3; ++j)
            p.loopOffset[j] = fxWideFromFloat(b->mCycleOffset[j]);
        p.turn = placementTurn(p.placement);
        p.end = cuedEnd(p);
        return p;
    }

    // The clip time MvBlock::play starts a block at, and the player's pass and phase there.
    struct Clock
    {
        int32_t time;
        int32_t k;
        int32_t phase;
    };
    static Clock clockOf(const BlockPlay& p, int blockTime)
    {
        const MvBlock* b = p.block;
        Clock c;
        c.time = truncToInt(static_cast<float>(b->mStart + blockTime) * b->mSpeed);
        c.k = 0;
        c.phase = c.time;
        // Within the first pass (every block that does not loop) without the division.
        if (p.passLength >= 1 && !(c.time >= 0 && c.time < p.passLength)) {
            c.k = c.time / p.passLength;
            c.phase = c.time - c.k * p.passLength;
        }
        return c;
    }

    // The block's clip at a clip time, mirrored, moved by k loop offsets and placed.
    HipPose sample(const BlockPlay& p, int32_t time, int32_t k, bool withRotation)
    {
        sampleClipList(p.tracks->chain(withRotation), time);
        return placed(p.block->mMirror, p.loopOffset, k, p.placement);
    }

    // The hip's position alone as sample(p, time, k, false) leaves it: mirroring turns the hip
    // as mirrorPose does (it has no partner), and the placement's turn is worked out once. The
    // hip entry is left as that sample leaves it.
    inline __attribute__((always_inline)) HipPose samplePosition(const BlockPlay& p,
                                                                 int32_t time, int32_t k)
    {
        HipPose pose;
        MvNodeEntry* hip = m_hip;
        if (!hip)
            return pose;
        wide h[3];
        p.tracks->position(time, h);
        if (p.block->mMirror)
            h[0] = -h[0];
        if (p.loopPass != k) {
            MvWidePlacement loop;
            p.loopMoves = false;
            for (int i = 0; i < 3; ++i) {
                loop.pos[i] = mulWide(p.loopOffset[i], k);
                p.loopMoves = p.loopMoves || loop.pos[i] != 0;
            }
            loop.axis[1] = kFixedOne;
            p.loopTurn = placementTurn(loop);
            p.loopPass = k;
        }
        // A loop offset of nothing only rounds the position to single floats, which is the
        // first thing the placement does with it anyway: the same numbers either way.
        if (p.loopMoves)
            placePosition(p.loopTurn, h);
        placePosition(p.turn, h);
        for (int i = 0; i < 3; ++i) {
            setEntryPosition(*hip, i, h[i]);
            pose.pos[i] = h[i];
        }
        return pose;
    }

    // The pose MvBlock::cueEnd makes the source of the next block's blend-in.
    HipPose cuedEnd(const BlockPlay& p)
    {
        const MvBlock* b = p.block;
        const float speed = b->mSpeed;
        const int32_t pass = truncToInt(static_cast<float>(b->mDuration) / speed);
        const int64_t last = int64_t(b->mLength) - 1;
        int64_t k = 0;
        int64_t rest = last;
        if (pass >= 1) {
            k = last / pass;
            rest = last % pass;
        }
        wide loop[3];
        for (int i = 0; i < 3; ++i)
            loop[i] = fxWideFromFloat(static_cast<float>(k) * b->mCycleOffset[i]);
        const int32_t time = truncToInt(static_cast<float>(rest + 1) * speed);
        if (!p.tracks->drives()) {
            sampleClipList(p.tracks->chain(false), time);
            return placed(b->mMirror, loop, 1, p.placement);
        }
        // Only the position is faded from, and with hip position keys it does not depend on
        // what the node table held: worked out as samplePosition does.
        HipPose pose;
        wide h[3];
        p.tracks->position(time, h);
        if (b->mMirror)
            h[0] = -h[0];
        MvWidePlacement loopPlacement;
        bool moves = false;
        for (int i = 0; i < 3; ++i) {
            loopPlacement.pos[i] = mulWide(loop[i], 1);
            moves = moves || loopPlacement.pos[i] != 0;
        }
        loopPlacement.axis[1] = kFixedOne;
        if (moves)
            placePosition(placementTurn(loopPlacement), h);
        placePosition(p.turn, h);
        std::copy(h, h + 3, pose.pos);
        return pose;
    }

    static HipPose placed(bool mirror, const wide loopOffset[3], int32_t k,
                          const MvWidePlacement& placement)
    {
        if (mirror)
            mirrorPose();
        MvWidePlacement loop;
        for (int i = 0; i < 3; ++i)
            loop.pos[i] = mulWide(loopOffset[i], k);
        loop.axis[1] = kFixedOne;
        applyPlacement(loop);
        applyPlacement(placement);
        HipPose pose;
        if (const MvNodeEntry* hip = nodeEntry(kHipNode)) {
            for (int i = 0; i < 3; ++i)
                pose.pos[i] = entryPosition(*hip, i);
            pose.angle = hip->angle;
            std::memcpy(pose.axis, hip->axis, sizeof pose.axis);
        }
        return pose;
    }

    const std::vector<MvBlock*>& m_blocks;
    std::unordered_map<int, size_t> m_byHandle;
    std::vector<std::unique_ptr<HipTracks>> m_tracks;
    // The plays made so far (an edit late in a long timeline needs few), by block.
    std::deque<BlockPlay> m_plays;
    std::vector<BlockPlay*> m_slots;
    // The node table is a fixed array: its hip entry stays where it is.
    MvNodeEntry* m_hip;
};

// What covers each time of a rising series, by position in the placed order: a block passed
// for one time (it starts at or before it and ends at or before it) is passed for every later
// one, so the search goes on from where the last one stopped. Gives what mvFindBlockAt gives.
class Locator
{
public:
    explicit Locator(const std::vector<MvBlock*>& blocks)
        : m_blocks(blocks), m_spans(mvBlockSpans(blocks))
    {
    }
    const std::vector<MvBlockSpan>& spans() const { return m_spans; }

    MvTimelineHit at(int64_t t)
    {
        const size_t n = m_spans.size();
        while (m_next < n && m_spans[m_next].start <= t && t >= m_spans[m_next].stop)
            ++m_next;
        MvTimelineHit hit;
        if (m_next == n)
            return hit;
        const int i = static_cast<int>(m_next);
        const MvBlockSpan& s = m_spans[m_next];
        if (s.start > t) {
            hit.kind = MvTimelineHit::Gap;
            hit.block = i == 0 ? 0 : i - 1;
            hit.blockTime = i == 0 ? 0 : m_blocks[m_next - 1]->mLength;
            return hit;
        }
        hit.kind = MvTimelineHit::Inside;
        hit.block = i;
        hit.previous = i - 1;
        hit.blockTime = static_cast<int>(t - s.start);
        return hit;
    }

private:
    const std::vector<MvBlock*>& m_blocks;
    std::vector<MvBlockSpan> m_spans;
    size_t m_next = 0;
};

// The hip's facing on the ground as the host shows it: the engine rotation is the host's about
// the negated axis, with the figure's offset on the left.
void facingOf(const HipPose& pose, const DzQuat& offset, float* fx, float* fz)
{
    const DzQuat clip(
        DzVec3(-fxToFloat(pose.axis[0]), -fxToFloat(pose.axis[1]), -fxToFloat(pose.axis[2])),
        fxToFloat(pose.angle) * kDegToRad);
    DzQuat q = offset;
    q *= clip;
    const DzVec3 f = q.multVec(DzVec3(0.0f, 0.0f, 1.0f));
    const double length = std::hypot(double(f.x()), double(f.z()));
    if (!(length > 1e-4)) {
        *fx = *fz = 0;
        return;
    }
    *fx = static_cast<float>(f.x() / length);
    *fz = static_cast<float>(f.z() / length);
}

MvTrajectoryMark markOf(const HipPose& pose, MvTrajectoryMark::Kind kind, int block, int t,
                        const MvTrajectoryFigure& figure)
{
    MvTrajectoryMark m;
    m.kind = kind;
    m.block = block;
    m.time = t;
    m.x = fxWideToFloat(pose.pos[0]) * figure.scale;
    m.z = fxWideToFloat(pose.pos[2]) * figure.scale;
    facingOf(pose, figure.hipOffset, &m.facingX, &m.facingZ);
    return m;
}

} // namespace

namespace {

// The points from the first sample at or after keepUntil on, and the marks from block
// `fromBlock` on (with the End mark), appended to what `out` holds before them.
void computeFrom(const std::vector<MvBlock*>& blocks, const MvTrajectoryFigure& figure,
                 int64_t keepUntil, size_t fromBlock, MvTrajectory* out)
{
    const int total = mvTotalLength(blocks);
    if (total <= 0)
        return;
    const NodeTableKeeper keeper;
    Sampler sampler(blocks);
    if (fromBlock == 0)
        sampler.makeAll();
    Locator locator(blocks);

    int64_t i = std::max<int64_t>(0, keepUntil) * kTrajectoryRate / 1000;
    while (i * 1000 / kTrajectoryRate < keepUntil)
        ++i;
    out->points.reserve(static_cast<size_t>(int64_t(total) * kTrajectoryRate / 1000 + 1));
    // With Plant Feet, each block's pace ramps (of the joins at its start and end), from the
    // blocks' own poses.
    std::vector<MvBlockPace> paces;
    std::vector<bool> paced;
    auto ownAt = [&](int index, int64_t blockTime, double xz[2]) {
        HipPose p;
        if (!sampler.ownPosition(index,
                                 static_cast<int>(std::clamp<int64_t>(blockTime, 0, INT32_MAX)), &p))
            return false;
        xz[0] = fxWideToFloat(p.pos[0]);
        xz[1] = fxWideToFloat(p.pos[2]);
        return true;
    };
    // The join being worked out (into block joinInto): its two blocks by index, not searched.
    size_t joinInto = 0;
    const MvPaceHipAt own = [&](const MvBlock& b, int64_t blockTime, double xz[2]) {
        const size_t index = &b == blocks[joinInto] ? joinInto : joinInto - 1;
        return ownAt(static_cast<int>(index), blockTime, xz);
    };
    // Each join's ramp once (as the end of one block and the start of the next), by incoming
    // block, where both clips have hip position keys. Otherwise a sample keeps what the one
    // before left in the node table, and the join is sampled again each time, as the points
    // after it expect.
    std::vector<MvPaceRamp> joins;
    std::vector<bool> joined;
    auto joinOf = [&](size_t in) -> const MvPaceRamp& {
        if (!joined[in]) {
            joinInto = in;
            joins[in] = mvJoinPaceFrom(*blocks[in - 1], *blocks[in], own);
            joined[in] = sampler.drives(int(in) - 1) && sampler.drives(int(in));
        }
        return joins[in];
    };
    // The outgoing block's last 33 ms, the same for every point of the fade after it: kept
    // while both blocks' clips have hip position keys (then no sample depends on the one before).
    int carryOf = -1;
    bool carryOk = false;
    double carryLast[2] = {0, 0};
    double carryBefore[2] = {0, 0};
    auto paceOf = [&](int b) -> const MvBlockPace& {
        if (paces.empty()) {
            paces.resize(blocks.size());
            paced.resize(blocks.size(), false);
            joins.resize(blocks.size());
            joined.resize(blocks.size(), false);
        }
        if (!paced[size_t(b)]) {
            paced[size_t(b)] = true;
            MvBlockPace& p = paces[size_t(b)];
            if (b >= 1)
                p.start = joinOf(size_t(b));
            if (size_t(b) + 1 < blocks.size()) {
                p.end = joinOf(size_t(b) + 1);
                p.end.join = int64_t(blocks[size_t(b)]->mLength) - blocks[size_t(b)]->mStart;
            }
        }
        return paces[size_t(b)];
    };
    for (;; ++i) {
        const int64_t t = i * 1000 / kTrajectoryRate;
        if (t >= total)
            break;
        const MvTimelineHit hit = locator.at(t);
        // With Plant Feet a fade the pace does not ease starts from the outgoing pose carried
        // on at the hip's velocity over its last 33 ms, as evaluation cues it.
        double carry[2] = {0, 0};
        bool carried = false;
        if (figure.plantFeet && hit.kind == MvTimelineHit::Inside && hit.previous >= 0) {
            const MvBlock& in = *blocks[size_t(hit.block)];
            const MvBlock& out = *blocks[size_t(hit.previous)];
            const int64_t span = int64_t(out.mLength) - out.mStart;
            if (in.mSlide == 0 && hit.blockTime < in.mBlendIn && !paceOf(hit.block).start.on &&
                out.mSpeed > 0 && span > 33) {
                if (carryOf != hit.previous) {
                    carryOk = ownAt(hit.previous, span, carryLast) &&
                              ownAt(hit.previous, span - 33, carryBefore);
                    const bool steady = sampler.drives(hit.previous) && sampler.drives(hit.block);
                    carryOf = steady ? hit.previous : -1;
                }
                if (carryOk) {
                    for (int k = 0; k < 2; ++k)
                        carry[k] = (carryLast[k] - carryBefore[k]) / 33.0 * hit.blockTime;
                    carried = true;
                }
            }
        }
        HipPose pose;
        HipPose ownPose;
        bool ownKnown = false;
        if (!sampler.hipAt(hit, &pose, carried ? carry : nullptr, &ownPose, &ownKnown))
            continue;
        float x = fxWideToFloat(pose.pos[0]);
        float z = fxWideToFloat(pose.pos[2]);
        if (figure.plantFeet && hit.kind == MvTimelineHit::Inside) {
            const MvBlockPace& pace = paceOf(hit.block);
            // Between the windows and past the blend-in the pace leaves the point as it is.
            const bool ownHip =
                pace.start.on && hit.blockTime < blocks[size_t(hit.block)]->mBlendIn;
            if (ownHip || pace.start.reaches(hit.blockTime) || pace.end.reaches(hit.blockTime)) {
                // As evaluation paces the hip: through the blend-in the clip's own hip plus the
                // offset, elsewhere the offset on the pose.
                double at[2] = {x, z};
                if (ownHip) {
                    if (ownKnown) {
                        at[0] = fxWideToFloat(ownPose.pos[0]);
                        at[1] = fxWideToFloat(ownPose.pos[2]);
                    } else {
                        ownAt(hit.block, hit.blockTime, at);
                    }
                }
                pace.offsetAt(hit.blockTime, at);
                x = static_cast<float>(at[0]);
                z = static_cast<float>(at[1]);
            }
        }
        // Field by field: a point built aside and copied in stalled on its own store.
        MvTrajectoryPoint& point = out->points.emplace_back();
        point.time = static_cast<int>(t);
        point.x = x * figure.scale;
        point.z = z * figure.scale;
    }

    const std::vector<MvBlockSpan>& spans = locator.spans();
    for (size_t b = fromBlock; b < spans.size(); ++b) {
        if (spans[b].stop <= spans[b].start || spans[b].start > std::numeric_limits<int>::max())
            continue;
        HipPose pose;
        if (sampler.ownPose(static_cast<int>(b), 0, &pose))
            out->marks.push_back(markOf(pose, MvTrajectoryMark::BlockStart, static_cast<int>(b),
                                        static_cast<int>(spans[b].start), figure));
    }
    if (!out->points.empty()) {
        const int t = out->points.back().time;
        const MvTimelineHit hit = mvFindBlockAt(blocks, t);
        HipPose pose;
        if (hit.kind != MvTimelineHit::None && sampler.ownPose(hit.block, hit.blockTime, &pose))
            out->marks.push_back(markOf(pose, MvTrajectoryMark::End, hit.block, t, figure));
    }
}

bool sameFigure(const MvTrajectoryFigure& a, const MvTrajectoryFigure& b)
{
    return std::memcmp(&a.scale, &b.scale, sizeof a.scale) == 0 && a.hipOffset == b.hipOffset &&
           a.plantFeet == b.plantFeet;
}

} // namespace

MvTrajectory mvComputeTrajectory(const std::vector<MvBlock*>& blocks,
                                 const MvTrajectoryFigure& figure)
{
    MvTrajectory out;
    computeFrom(blocks, figure, 0, 0, &out);
    return out;
}

void MvTrajectoryKeeper::forget()
{
    m_valid = false;
    m_keptPoints = 0;
    m_starts.clear();
    m_inputs.clear();
    m_drivesHip.clear();
    m_trajectory = MvTrajectory();
}

const MvTrajectory& MvTrajectoryKeeper::update(const std::vector<MvBlock*>& blocks,
                                               const MvTrajectoryFigure& figure)
{
    const size_t n = blocks.size();
    size_t from = 0;
    if (m_valid && sameFigure(figure, m_figure)) {
        const size_t kept = std::min(n, m_inputs.size());
        while (from < kept && MvBlockInputs::of(*blocks[from]) == m_inputs[from])
            ++from;
    }
    if (from == n && n == m_inputs.size()) {
        m_keptPoints = m_trajectory.points.size();
        return m_trajectory;
    }

    // With Plant Feet the hip before a join runs at the pace eased into the next block: the
    // points up to a blend-in before the first changed block depend on it too.
    int64_t paceBack = 0;
    if (figure.plantFeet) {
        if (from < n)
            paceBack = blocks[from]->mBlendIn;
        if (from < m_inputs.size())
            paceBack = std::max<int64_t>(paceBack, m_inputs[from].blendIn);
    }
    m_inputs.resize(n);
    m_drivesHip.resize(n);
    bool steady = true;
    for (size_t i = 0; i < n; ++i) {
        if (i >= from) {
            m_inputs[i] = MvBlockInputs::of(*blocks[i]);
            m_drivesHip[i] = Sampler::drivesHip(blocks[i]);
        }
        steady = steady && m_drivesHip[i];
    }
    // A clip without hip positions keeps the sample before it: the whole path is worked out.
    if (!steady)
        from = 0;

    const int oldTotal = m_total;
    m_total = mvTotalLength(blocks);
    std::vector<int64_t> oldStarts = std::move(m_starts);
    m_starts.clear();
    for (const MvBlockSpan& span : mvBlockSpans(blocks))
        m_starts.push_back(span.start);
    m_figure = figure;
    m_valid = true;
    if (from == 0) {
        m_keptPoints = 0;
        m_trajectory = mvComputeTrajectory(blocks, figure);
        return m_trajectory;
    }
    // Times before the first changed block's start, where it starts now and where it started
    // before, are covered by the blocks before it as they were, and so are their marks; the
    // times that lay past the old end had no points.
    int64_t keepUntil = from < n ? m_starts[from] : m_total;
    if (from < oldStarts.size())
        keepUntil = std::min(keepUntil, oldStarts[from]);
    keepUntil = std::min<int64_t>(keepUntil, oldTotal) - paceBack;
    std::vector<MvTrajectoryPoint>& points = m_trajectory.points;
    points.erase(std::lower_bound(points.begin(), points.end(), keepUntil,
                                  [](const MvTrajectoryPoint& p, int64_t t) { return p.time < t; }),
                 points.end());
    m_keptPoints = points.size();
    std::vector<MvTrajectoryMark>& marks = m_trajectory.marks;
    marks.erase(std::remove_if(marks.begin(), marks.end(),
                               [from](const MvTrajectoryMark& m) {
                                   return m.kind == MvTrajectoryMark::End ||
                                          m.block >= static_cast<int>(from);
                               }),
                marks.end());
    computeFrom(blocks, figure, keepUntil, from, &m_trajectory);
    return m_trajectory;
}
