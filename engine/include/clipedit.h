#pragma once
// Clip editing on top of the samplers and the player: resampling a range into a new clip,
// cropping a placed block, appending one block's span to another with the transition baked in.

#include <cstdint>

namespace vivengine {

class MvBlock;
struct MvChunk;

// Whether resampleRange and snapshotKeys carry a track over: a position, axis-angle,
// rotation-vector or packed track with at least one key, of a bone the node table knows by name.
// Every rotation track becomes a rotation-vector track in the new clip; chunks of other types
// are left out.
bool resampleCopiesTrack(const MvChunk& chunk);

// Samples src every 33 ms over [from, to] (last sample at to) into dst, starting at time 0 and
// at the horizontal origin.
void resampleRange(int dst, int src, int32_t from, int32_t to);

// Replaces the block's clip by a new clip of its in- to out-point. False when no handle is left.
bool cropClip(MvBlock* block);

// Keys each bone gets in the clip cropClip makes of block, and those appendClip adds to it for
// next: one every 33 ms of the span and one at its end (0 for an empty span). A built clip holds
// kBuiltChunkKeys keys a bone and leaves out any more, so callers that must not lose motion
// check the total first.
int64_t cropKeyCount(const MvBlock& block);
// Keys each bone gets from resampleRange(…, from, to), the same way.
int64_t rangeKeyCount(int32_t from, int32_t to);
int64_t appendKeyCount(const MvBlock& next);
// Appends next's span to block's (built) clip, cross-fading from block's end pose.
void appendClip(MvBlock* block, MvBlock* next);

// Adds the node table's current values of every bone src drives as keys of dst at a time.
void snapshotKeys(int dst, int src, int32_t time);

} // namespace vivengine
