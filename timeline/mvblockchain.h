#pragma once
// The model side of one timeline, as plain functions over its blocks in time order: where each
// block lies in time, which block covers a time, how the clip player is set for that time, and
// the placement chain that makes every block continue where the previous one ended.

#include <cstdint>
#include <vector>

namespace vivengine {
class MvBlock;
}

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
        None,  // at or after the last block's end, or an empty timeline: nothing is posed
        Gap,   // in a block's mSlide gap: `block` is shown held at `blockTime`
        Inside // inside `block`, `blockTime` ms after its start
    };
    Kind kind = None;
    int block = -1;    // index into the blocks
    int previous = -1; // for Inside: the block before, whose end pose the blend-in fades from
    int blockTime = 0; // block-relative ms given to MvBlock::play
};

// A time in the gap before the first block shows that block at block time 0; a time in a later
// gap holds the previous block at block time mLength.
MvTimelineHit mvFindBlockAt(const std::vector<vivengine::MvBlock*>& blocks, int t);

// Sets the clip player to show the hit: a held block is started without a fade; a covered block
// is started with its blend-in and again without (so its own placement becomes the previous
// one), and then, unless the layout is adjusting a handle, the previous block's end pose is cued
// so the first mBlendIn ms fade from it. Does not advance the player. Nothing for None.
void mvPlayHit(const std::vector<vivengine::MvBlock*>& blocks, const MvTimelineHit& hit,
               bool adjusting);

// The placement chain. For each block in order: start from the previous block's placement (the
// first block from the origin, facing 0 about +y, its flags ignored); with Hor take the previous
// block's end position x and z, with Facing its end heading (snapped to 45 degrees); add the
// block's facing offset; rotate its position offset into that frame and add it; store the result
// in mPlacement. mCycleOffset becomes the hip travel of one unplaced pass (x and z) with IHor,
// else nothing. A block's end is sampled with the cycle offset of the previous walk, as the
// chain is always rerun after an edit. Uses the clip player's node table.
void mvPlaceBlocks(const std::vector<vivengine::MvBlock*>& blocks);
