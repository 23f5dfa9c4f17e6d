#pragma once
// The model side of one timeline, as plain functions over its blocks in time order: where each
// block lies in time, which block covers a time, how the clip player is set for that time, and
// the placement chain that makes every block continue where the previous one ended.

#include "nodetable.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace vivengine {
class MvBlock;
class MvClipList;
struct MvHipSample;
} // namespace vivengine

// Where one block lies on its timeline, in timeline ms: it starts at the previous block's end
// (0 for the first) plus its mSlide and occupies mLength - mStart.
struct MvBlockSpan
{
    int64_t start = 0;
    int64_t stop = 0;
};

std::vector<MvBlockSpan> mvBlockSpans(const std::vector<vivengine::MvBlock*>& blocks);

// The last block's end; 0 for an empty timeline. Saturates at INT32_MAX.
int mvTotalLength(const std::vector<vivengine::MvBlock*>& blocks);

// What covers a timeline time.
struct MvTimelineHit
{
    enum Kind {
        None,   // an empty timeline: nothing is posed
        Gap,    // in a block's mSlide gap: `block` is shown held at `blockTime`
        Inside, // inside `block`, `blockTime` ms after its start
        End     // at or after the last block's end: `block` (the last) held at its end
    };
    Kind kind = None;
    int block = -1;    // index into the blocks
    int previous = -1; // for Inside: the block before, whose end pose the blend-in fades from
    int blockTime = 0; // block-relative ms given to MvBlock::play
};

// A time in the gap before the first block shows that block at block time 0; a time in a later
// gap, or past the last block, holds the block before it at its out-point (block time
// mLength - mStart).
MvTimelineHit mvFindBlockAt(const std::vector<vivengine::MvBlock*>& blocks, int t);

// Sets the clip player to show the hit: a held block is started without a fade; a covered block
// is started with its blend-in and again without (so its own placement becomes the previous
// one), and then, unless the layout is adjusting a handle, the previous block's end pose is cued
// so the first mBlendIn ms fade from it. Does not advance the player. Nothing for None.
// With carryOn (Plant Feet), a block that follows the previous one without a pause fades from
// that block's end pose carried on at the hip's last velocity, so the hip keeps its pace through
// the fade instead of standing on the end pose (this samples the previous block first).
void mvPlayHit(const std::vector<vivengine::MvBlock*>& blocks, const MvTimelineHit& hit,
               bool adjusting, bool carryOn = false);

// The placement chain. For each block in order: start from the previous block's placement (the
// first block from the origin, facing 0 about +y, its flags ignored); with Hor take the previous
// block's end position x and z, with Facing its end heading (snapped to 45 degrees); add the
// block's facing offset; rotate its position offset into that frame and add it; store the result
// in mPlacement. mCycleOffset becomes the hip travel of one unplaced pass (x and z) with IHor,
// else nothing; the block's end is then sampled with it, so one walk places every block after a
// change of IHor or mirroring. Uses the clip player's node table.
void mvPlaceBlocks(const std::vector<vivengine::MvBlock*>& blocks);

// What the placement chain and the trajectory take from one block, compared bit for bit: equal
// inputs give equal results. The clip's data is taken as fixed while its list stays the same
// object with the same chunks (a reloaded or grown list counts as a change).
struct MvBlockInputs
{
    const vivengine::MvClipList* list;
    uint64_t chunkCount;
    int32_t handle;
    int32_t clipDuration;
    int32_t duration;
    uint32_t flags;
    float speed;
    int32_t start;
    int32_t length;
    int32_t blendIn;
    int32_t internalBlend;
    int32_t slide;
    float posOffset[3];
    float facingOffset;
    float placement[7];
    float cycleOffset[3];
    uint32_t mirror;

    // Every byte set (padding too), so two can be compared as memory.
    static MvBlockInputs of(const vivengine::MvBlock& b);
    bool operator==(const MvBlockInputs& o) const;
    bool operator!=(const MvBlockInputs& o) const { return !(*this == o); }
};

// The placement chain of one timeline, run again after an edit only from the first block whose
// inputs changed since its last run (a block's placement depends only on the blocks before it).
// Each run leaves the same placements, cycle offsets and node table as mvPlaceBlocks of the
// whole timeline would:
//  - the walk samples every clip into the node table, and whatever a later evaluation does not
//    overwrite stays there. A shorter walk is taken only when the blocks it samples write every
//    node value (position and rotation, mirrored partners included) that the blocks left out
//    would have written, so the table ends the same; otherwise, and when a clip without hip keys
//    makes a sample depend on what came before it, the whole chain is walked.
class MvPlacementChain
{
public:
    // Places the blocks; returns the index of the first block walked (blocks.size() never: the
    // last block is always walked, so the node table ends as a full walk leaves it).
    size_t place(const std::vector<vivengine::MvBlock*>& blocks);
    // The next run walks the whole chain.
    void forget();

private:
    // The node values a clip's samples write: positions and rotations, by node index.
    struct Writes
    {
        std::bitset<vivengine::kMaxNodes> pos;
        std::bitset<vivengine::kMaxNodes> rot;
        bool hipComplete = false; // the hip's position and rotation are both written
    };
    struct Seen
    {
        MvBlockInputs inputs;   // as the walk left them, with the cycle offset it sampled with
        float end[7];           // the end sample the next block starts from
        const Writes* writes;   // null: the clip writes nothing (no list)
    };
    const Writes* writesOf(const vivengine::MvBlock& b);

    // The unplaced pass end (x, z) of a block that is not mirrored, by list, chunk count and
    // mDuration, kept through one walk: the end sample that follows samples the same list and
    // writes what it wrote.
    const float* passEndOf(vivengine::MvBlock& b);

    std::vector<Seen> m_seen;
    int m_nodeCount = -1;
    std::map<std::tuple<const void*, uint64_t, int32_t>, std::array<float, 2>> m_passEnds;
    // sampleBlockEnd(false) of a block whose clip writes every value the last block's does,
    // in a walk without mirrored blocks: the hip as the clip's sample at that clip time leaves
    // it, kept through one walk by list, chunk count and clip time, placed again; the rest of
    // the node table is overwritten by the last block.
    vivengine::MvHipSample keptBlockEnd(vivengine::MvBlock& b);
    struct HipState
    {
        vivengine::fixed pos[3];
        vivengine::wide widePos[3];
        vivengine::fixed angle;
        vivengine::fixed axis[3];
    };
    std::map<std::tuple<const void*, uint64_t, int32_t>, HipState> m_blockEnds;
    float m_pass[2] = {0, 0};
    // By list, chunk count and mirror; made again when the node table grows (new partners).
    std::map<std::tuple<const void*, uint64_t, bool>, std::unique_ptr<Writes>> m_writes;
};
