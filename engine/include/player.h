#pragma once
// The clip player: one process-wide playback state that plays one clip at a time against its
// own millisecond clock, loops it pass after pass and cross-fades every change. Each
// evaluation leaves its pose in the node table.

#include <cstdint>

namespace vivengine {

class MvBlock;

// Makes a clip current so that its clip time `time` lies at the present clock, cross-fading
// from the pose now in the node table over `blend` ms (no fade when blend < 1). blendIn is the
// fade after a cue, internalBlend the fade at each pass boundary (ms). Drops any cue. A handle
// without a list leaves the clip being played as it was. The player refers to the list through
// the handle, so a list replaced in the store is never read through a stale pointer.
void startClip(int handle, int32_t time, int32_t blend, int32_t blendIn, int32_t internalBlend,
               const float placement[7], const float loopOffset[3], bool mirror);

// Makes the fixed pose of a clip at a clip time (with that placement, loop offset and mirror)
// the source of the next blend-in, used by evaluations with dt 0 during the first blend-in ms
// after startOffset (clip ms).
void cueFromPose(int handle, int32_t time, int32_t startOffset, const float placement[7],
                 const float loopOffset[3], bool mirror);

// Moves the player clock by dt ms (0 evaluates in place) and leaves the pose in the node table.
// A clip whose pass length is below 1 ms plays as a single pass. Allocates nothing.
void advancePlayer(int32_t dt);

// Whether the block is the one last started through MvBlock::play (or appendClip).
bool isCurrentBlock(const MvBlock* block);
void setCurrentBlock(const MvBlock* block);

int32_t playerClock();

// Back to the start state (no clip, no cue, fades 350 ms). For tests only.
void resetPlayerForTests();

} // namespace vivengine
