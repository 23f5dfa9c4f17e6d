#pragma once
// Sampling clip lists into the node table, and the pose operations built on it: mirroring,
// placement of the hip, reading one bone, and whole-clip samples with the snapped heading.
// All chunk arithmetic is 16.16 fixed point; no allocation on any of these paths.

#include "clipfile.h"
#include "fixed.h"

#include <cstdint>
#include <string_view>

namespace vivengine {

// Hip position (clip units) and heading (degrees, a multiple of 45) about headingAxis (0, 1, 0).
struct MvHipSample
{
    float pos[3] = {0, 0, 0};
    float heading = 0;
    float headingAxis[3] = {0, 1, 0};
};

// Samples every chunk of a list at a clip time (ms), in list order, writing positions (flags
// |= 9) and rotations (flags |= 10) into the chunks' node entries. Chunks without a node
// reference, without keys (a packed track without a whole record), or of other types are
// skipped. Moves the rotation tracks' cursors and the packed tracks' state words. Never reads
// past keyCount, payloadBytes or a packed track's stream end; cursors outside the keys or the
// stream restart the search.
void sampleClipList(MvChunk* head, int32_t time);

// Whether sampling the chunk writes a value: a sampled track type with at least one key inside
// its payload (for a packed track, one whole record before the stream end).
bool trackHasKeys(const MvChunk& chunk);

// Reflects the node table through the plane x = 0 and exchanges left and right rotations.
void mirrorPose();

// Applies a placement (x, y, z fixed; angle fixed degrees; axis x, y, z fixed) to the hip entry
// (entry 1): with R the right-handed rotation of the angle about the axis (column vectors),
// position P + R h and, when the angle is not 0, rotation R H (H the hip's, applied first).
// Works in doubles, crossing from and to fixed through single floats. A zero axis turns
// nothing.
void applyPlacement(const fixed placement[7]);

// A placement whose translation is carried in 64 bits, as the player and the timeline's
// placements carry it: the hip's placed position goes on beyond the table's 32-bit range
// (MvNodeEntry::widePos), where a fixed placement would saturate. Within the range every value
// is what applyPlacement of the same fixed numbers gives.
struct MvWidePlacement
{
    wide pos[3] = {0, 0, 0};
    fixed angle = 0;
    fixed axis[3] = {0, 0, 0};
};
void applyPlacement(const MvWidePlacement& placement);

// applyPlacement's position part in two steps, for many hip positions under one placement: the
// placement's translation and turn worked out once, then the hip's position placed by them (its
// rotation left as it is), with applyPlacement's own arithmetic.
struct MvPlacementTurn
{
    bool turns = false; // the angle is not 0
    double p[3] = {0, 0, 0};
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
MvPlacementTurn placementTurn(const MvWidePlacement& placement);
void placeHipPosition(const MvPlacementTurn& turn);
// A loop offset (a translation, 64-bit fixed) and then a placement, as applyPlacement of each.
void applyPlacements(const wide loop[3], const MvWidePlacement& placement);
// placeHipPosition's placing of a position held elsewhere (a copy of the hip's), in place.
void placePosition(const MvPlacementTurn& turn, wide pos[3]);
// From floats (x, y, z, angle, axis x, y, z), as every float placement enters the engine.
MvWidePlacement widePlacement(const float placement[7]);

// sampleClipList of the handle's list, optional mirror, the loop offset (translation only) and
// then the placement; the hip position and its heading snapped to 45 degrees. Placement and
// loop offset are carried in 64 bits, so the hip position goes on beyond +-32768.
MvHipSample sampleClip(int handle, int32_t time, const float placement[7],
                       const float loopOffset[3], bool mirror);

// The heading of a rotation (fixed degrees, angle and unit axis): 90 degrees minus the
// approximate arctangent angle of the image of +z projected on the ground plane, so +z faces 0
// and +x faces 90; 0 when that projection is shorter than 257 (about 1/255).
fixed rawHeading(fixed angle, const fixed axis[3]);
// Snaps a fixed heading to a multiple of 45 (whole degrees, not fixed): k = floor(h +- 22.5)
// / 45 toward zero, so the negative side switches below -21.5 rather than at -22.5.
int32_t snapHeading45(fixed heading);

// One bone's result: the entry's values (the position in full, beyond the table's range for a
// far-placed hip), and true when the entry was updated in this pass and
// holds a position (rotation). A name that is not in the node table gives false and leaves the
// outputs untouched.
bool getNodePosition(std::string_view name, float pos[3]);
bool getNodeRotation(std::string_view name, float* angle, float axis[3]);

} // namespace vivengine
