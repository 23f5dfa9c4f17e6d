#include "mvblockchain.h"

#include "clipfile.h"
#include "clipstore.h"
#include "dzmatrix3.h"
#include "dzquat.h"
#include "fixed.h"
#include "player.h"
#include "sampling.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace vivengine;

namespace {
constexpr double kDegToRadF = 0.01745329052209854; // pi / 180 as a single float

// The block time of a block's last pose: its out-point, mLength - mStart after its in-point (a
// trimmed block held at mLength would show mStart ms past where it ended).
int blockEndTime(const MvBlock& b)
{
    return static_cast<int>(std::clamp<int64_t>(int64_t(b.mLength) - b.mStart, 0, INT32_MAX));
}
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
        if (start > t) {
            hit.kind = MvTimelineHit::Gap;
            hit.block = previous < 0 ? i : previous;
            hit.blockTime = previous < 0 ? 0 : blockEndTime(*blocks[previous]);
            return hit;
        }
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
    // Past the last block the figure stands where the timeline left it; leaving it untouched
    // showed whatever keys lay there (the origin at the frame no block covers).
    if (previous >= 0) {
        hit.kind = MvTimelineHit::End;
        hit.block = previous;
        hit.blockTime = blockEndTime(*blocks[previous]);
    }
    return hit;
}

void mvPlayHit(const std::vector<MvBlock*>& blocks, const MvTimelineHit& hit, bool adjusting,
               bool carryOn)
{
    if (hit.kind == MvTimelineHit::None)
        return;
    MvBlock* b = blocks[hit.block];
    if (hit.kind == MvTimelineHit::Gap || hit.kind == MvTimelineHit::End) {
        MvBlock::play(b, hit.blockTime, 0);
        return;
    }
    const int32_t startOffset = truncToInt(static_cast<float>(b->mStart) * b->mSpeed);
    if (carryOn && hit.previous >= 0 && !adjusting && b->mSlide == 0 &&
        hit.blockTime < b->mBlendIn) {
        // The outgoing hip's velocity over its last frame, taken before the player is set (it
        // samples through the node table).
        MvBlock* p = blocks[hit.previous];
        const MvBlock::EndPose end = p->endPose();
        float loop[3];
        for (int i = 0; i < 3; ++i)
            loop[i] = static_cast<float>(end.passes) * p->mCycleOffset[i];
        const int32_t back = std::min(end.clipTime, truncToInt(33.0f * p->mSpeed));
        float placement[7];
        std::copy(p->mPlacement, p->mPlacement + 7, placement);
        if (back > 0 && p->mSpeed > 0) {
            const MvHipSample last = sampleClip(p->mHandle, end.clipTime, p->mPlacement, loop,
                                                p->mMirror);
            const MvHipSample before = sampleClip(p->mHandle, end.clipTime - back, p->mPlacement,
                                                  loop, p->mMirror);
            // Per timeline ms: the clip ms went by at the block's speed.
            const float perMs = p->mSpeed / static_cast<float>(back);
            placement[0] += (last.pos[0] - before.pos[0]) * perMs * float(hit.blockTime);
            placement[2] += (last.pos[2] - before.pos[2]) * perMs * float(hit.blockTime);
        }
        MvBlock::play(b, hit.blockTime, -1);
        MvBlock::play(b, hit.blockTime, 0);
        cueFromPose(p->mHandle, end.clipTime, startOffset, placement, loop, p->mMirror);
        return;
    }
    MvBlock::play(b, hit.blockTime, -1);
    MvBlock::play(b, hit.blockTime, 0);
    if (hit.previous >= 0 && !adjusting)
        MvBlock::cueEnd(blocks[hit.previous], startOffset);
}

namespace {

// Steps 1 to 4 of the chain for block i: its placement from the block before (its placement and
// its end sample, `end`).
void placeOne(const std::vector<MvBlock*>& blocks, size_t i, const MvHipSample& end)
{
    MvBlock* b = blocks[i];
    float p[3] = {0, 0, 0};
    float a = 0;
    float u[3] = {0, 1, 0};
    if (i > 0) {
        const MvBlock* prev = blocks[i - 1];
        std::copy(prev->mPlacement, prev->mPlacement + 3, p);
        a = prev->mPlacement[3];
        std::copy(prev->mPlacement + 4, prev->mPlacement + 7, u);
        if (b->mFlags & kBlockHor) {
            p[0] = end.pos[0];
            p[2] = end.pos[2];
        }
        if (b->mFlags & kBlockFacing) {
            a = end.heading;
            std::copy(end.headingAxis, end.headingAxis + 3, u);
        }
    }
    a += b->mFacingOffset;
    const DzMatrix3 turn(DzQuat(DzVec3(u[0], u[1], u[2]), -a * kDegToRadF));
    const DzVec3 offset =
        turn.multVec(DzVec3(b->mPosOffset[0], b->mPosOffset[1], b->mPosOffset[2]));
    p[0] += offset.x();
    p[1] += offset.y();
    p[2] += offset.z();
    b->mPlacement[0] = p[0];
    b->mPlacement[1] = p[1];
    b->mPlacement[2] = p[2];
    b->mPlacement[3] = a;
    b->mPlacement[4] = u[0];
    b->mPlacement[5] = u[1];
    b->mPlacement[6] = u[2];
}

} // namespace

void mvPlaceBlocks(const std::vector<MvBlock*>& blocks)
{
    MvHipSample end;
    for (size_t i = 0; i < blocks.size(); ++i) {
        MvBlock* b = blocks[i];
        placeOne(blocks, i, end);

        // The cycle offset first: the end sample loops by it, and one taken before a change of
        // IHor or mMirror would leave the following blocks where the old cycle put them.
        const MvHipSample pass = b->samplePassEnd(true);
        b->mCycleOffset[0] = 0;
        b->mCycleOffset[1] = 0;
        b->mCycleOffset[2] = 0;
        if (b->mFlags & kBlockIHor) {
            b->mCycleOffset[0] = pass.pos[0];
            b->mCycleOffset[2] = pass.pos[2];
        }

        end = b->sampleBlockEnd(false);
    }
}

MvBlockInputs MvBlockInputs::of(const MvBlock& b)
{
    MvBlockInputs in;
    std::memset(&in, 0, sizeof in);
    const MvClipList* list = clipList(b.mHandle);
    in.list = list;
    in.chunkCount = list ? list->chunks.size() : 0;
    in.handle = b.mHandle;
    in.clipDuration = list ? vivengine::clipDuration(b.mHandle) : 0;
    in.duration = b.mDuration;
    in.flags = b.mFlags;
    in.speed = b.mSpeed;
    in.start = b.mStart;
    in.length = b.mLength;
    in.blendIn = b.mBlendIn;
    in.internalBlend = b.mInternalBlend;
    in.slide = b.mSlide;
    std::memcpy(in.posOffset, b.mPosOffset, sizeof in.posOffset);
    in.facingOffset = b.mFacingOffset;
    std::memcpy(in.placement, b.mPlacement, sizeof in.placement);
    std::memcpy(in.cycleOffset, b.mCycleOffset, sizeof in.cycleOffset);
    in.mirror = b.mMirror ? 1 : 0;
    return in;
}

bool MvBlockInputs::operator==(const MvBlockInputs& o) const
{
    return std::memcmp(this, &o, sizeof o) == 0;
}

const MvPlacementChain::Writes* MvPlacementChain::writesOf(const MvBlock& b)
{
    MvClipList* list = clipList(b.mHandle);
    if (!list)
        return nullptr;
    const auto key = std::make_tuple(static_cast<const void*>(list),
                                     static_cast<uint64_t>(list->chunks.size()), b.mMirror);
    auto found = m_writes.find(key);
    if (found != m_writes.end())
        return found->second.get();
    auto w = std::make_unique<Writes>();
    const MvNodeEntry* first = nodeEntry(0);
    const int n = nodeCount();
    for (const MvChunk* c = list->head(); c; c = c->next) {
        if (!c->nodeRef || !first || !trackHasKeys(*c))
            continue;
        const auto i = static_cast<size_t>(c->nodeRef - first);
        if (i >= static_cast<size_t>(n))
            continue;
        if (c->chunkType == kPositionTrack)
            w->pos.set(i);
        else
            w->rot.set(i);
    }
    w->hipComplete = w->pos.test(kHipNode) && w->rot.test(kHipNode);
    if (b.mMirror) {
        // Mirrored, a rotation written on one side ends on both (mirrorPose swaps the pair).
        for (int i = 0; i < n; ++i) {
            const MvNodeEntry* e = nodeEntry(i);
            const int p = e->hasName ? e->mirrorPartner : -1;
            if (p < 0 || p >= n)
                continue;
            if (w->rot.test(static_cast<size_t>(i)) || w->rot.test(static_cast<size_t>(p))) {
                w->rot.set(static_cast<size_t>(i));
                w->rot.set(static_cast<size_t>(p));
            }
        }
    }
    const Writes* raw = w.get();
    m_writes.emplace(key, std::move(w));
    return raw;
}

void MvPlacementChain::forget()
{
    m_seen.clear();
}

const float* MvPlacementChain::passEndOf(MvBlock& b)
{
    MvClipList* list = clipList(b.mHandle);
    // Mirroring turns every entry of the node table, written or not: a mirrored pass end is
    // always sampled.
    if (!list || b.mMirror) {
        const MvHipSample pass = b.samplePassEnd(true);
        m_pass[0] = pass.pos[0];
        m_pass[1] = pass.pos[2];
        return m_pass;
    }
    const auto key = std::make_tuple(static_cast<const void*>(list),
                                     static_cast<uint64_t>(list->chunks.size()), b.mDuration);
    auto found = m_passEnds.find(key);
    if (found == m_passEnds.end()) {
        const MvHipSample pass = b.samplePassEnd(true);
        found = m_passEnds.emplace(key, std::array<float, 2>{pass.pos[0], pass.pos[2]}).first;
    }
    return found->second.data();
}

MvHipSample MvPlacementChain::keptBlockEnd(MvBlock& b)
{
    // The clip time and loop offset as MvBlock::sampleBlockEnd works them out.
    const int32_t pass = b.passLength();
    float loop[3] = {0, 0, 0};
    int32_t time = 0;
    if (pass >= 1) {
        int32_t t = b.mLength;
        const int32_t rest = b.mLength % pass;
        if (rest > 60)
            t = rest;
        const auto passes = static_cast<int32_t>((int64_t(b.mLength) - 60) / pass);
        for (int i = 0; i < 3; ++i)
            loop[i] = static_cast<float>(passes) * b.mCycleOffset[i];
        time = truncToInt(static_cast<float>(t) * b.mSpeed);
    }
    MvNodeEntry* hip = nodeEntry(kHipNode);
    MvClipList* list = clipList(b.mHandle);
    if (!hip || !list)
        return b.sampleBlockEnd(false);
    const auto key = std::make_tuple(static_cast<const void*>(list),
                                     static_cast<uint64_t>(list->chunks.size()), time);
    auto found = m_blockEnds.find(key);
    if (found == m_blockEnds.end()) {
        sampleClipList(clipListHead(b.mHandle), time);
        HipState h;
        std::copy(hip->pos, hip->pos + 3, h.pos);
        std::copy(hip->widePos, hip->widePos + 3, h.widePos);
        h.angle = hip->angle;
        std::copy(hip->axis, hip->axis + 3, h.axis);
        found = m_blockEnds.emplace(key, h).first;
    } else {
        const HipState& h = found->second;
        std::copy(h.pos, h.pos + 3, hip->pos);
        std::copy(h.widePos, h.widePos + 3, hip->widePos);
        hip->angle = h.angle;
        std::copy(h.axis, h.axis + 3, hip->axis);
        hip->flags |= kNodePassBits;
    }
    // The rest as sampleClip does it, unmirrored.
    MvWidePlacement loopPlacement;
    for (int i = 0; i < 3; ++i)
        loopPlacement.pos[i] = fxWideFromFloat(loop[i]);
    loopPlacement.axis[1] = kFixedOne;
    applyPlacement(loopPlacement);
    applyPlacement(widePlacement(b.mPlacement));
    MvHipSample out;
    for (int i = 0; i < 3; ++i)
        out.pos[i] = fxWideToFloat(entryPosition(*hip, i));
    out.heading = static_cast<float>(snapHeading45(rawHeading(hip->angle, hip->axis)));
    return out;
}

size_t MvPlacementChain::place(const std::vector<MvBlock*>& blocks)
{
    const size_t n = blocks.size();
    if (nodeCount() != m_nodeCount) {
        m_writes.clear();
        m_seen.clear();
        m_nodeCount = nodeCount();
    }
    // Samples are shared among the blocks of one walk only: a list freed since could come
    // back at the same address with other keys.
    m_passEnds.clear();
    m_blockEnds.clear();
    // The first block whose inputs differ from what the last walk left.
    size_t from = 0;
    const size_t kept = std::min(n, m_seen.size());
    while (from < kept && MvBlockInputs::of(*blocks[from]) == m_seen[from].inputs)
        ++from;
    // The last block is always walked: its samples are the last the node table holds.
    if (n > 0 && from >= n)
        from = n - 1;

    // A shorter walk must leave the node table as the whole one would (see the class).
    if (from > 0) {
        Writes before, after;
        bool shorter = true;
        for (size_t i = 0; i < n && shorter; ++i) {
            const Writes* w = i < from ? m_seen[i].writes : writesOf(*blocks[i]);
            if (!w || !w->hipComplete) {
                shorter = false;
                break;
            }
            Writes& into = i < from ? before : after;
            into.pos |= w->pos;
            into.rot |= w->rot;
        }
        if (!shorter || (before.pos & ~after.pos).any() || (before.rot & ~after.rot).any())
            from = 0;
    }

    // Blocks before the last whose samples the last one's overwrite (see keptBlockEnd).
    bool mirrored = false;
    for (size_t i = from; i < n; ++i)
        mirrored = mirrored || blocks[i]->mMirror;
    const Writes* last = n > 0 && !mirrored ? writesOf(*blocks[n - 1]) : nullptr;
    if (last && !last->hipComplete)
        last = nullptr;
    auto overwritten = [last](const Writes* w) {
        return last && w && w->hipComplete && (w->pos & ~last->pos).none() &&
               (w->rot & ~last->rot).none();
    };

    m_seen.resize(n);
    MvHipSample end;
    if (from > 0) {
        const float* e = m_seen[from - 1].end;
        std::copy(e, e + 3, end.pos);
        end.heading = e[3];
        std::copy(e + 4, e + 7, end.headingAxis);
    }
    for (size_t i = from; i < n; ++i) {
        MvBlock* b = blocks[i];
        placeOne(blocks, i, end);
        // As mvPlaceBlocks: the cycle offset first, then the end sampled with it. The pass end
        // of a block that is not mirrored is the same for every block of its clip, and the end
        // sample after it overwrites what it leaves in the node table.
        const float* pass = passEndOf(*b);
        b->mCycleOffset[0] = 0;
        b->mCycleOffset[1] = 0;
        b->mCycleOffset[2] = 0;
        if (b->mFlags & kBlockIHor) {
            b->mCycleOffset[0] = pass[0];
            b->mCycleOffset[2] = pass[1];
        }
        const Writes* writes = writesOf(*b);
        end = i + 1 < n && overwritten(writes) ? keptBlockEnd(*b) : b->sampleBlockEnd(false);
        Seen& s = m_seen[i];
        s.inputs = MvBlockInputs::of(*b);
        std::copy(end.pos, end.pos + 3, s.end);
        s.end[3] = end.heading;
        std::copy(end.headingAxis, end.headingAxis + 3, s.end + 4);
        s.writes = writes;
    }
    return from;
}
