#pragma once
// Planting feet through transitions ("Plant Feet"). A foot that stands on the ground at the end
// of a block and at the start of the next one stays where it stood through the cross-fade and
// on, until the incoming clip lifts it; then it is handed over to the incoming clip's own foot
// over a short time. A foot the outgoing clip has just off the ground and the incoming one
// planted lands on the incoming clip's planted place early in the fade. The legs reach the planted place by two-bone IK on thigh, shin and foot,
// the knee kept in the plane it bends in and the planted foot kept as it stood (toes level as
// they were). Everything is worked out in world space through the host's own nodes and
// rotations (DzNode::getWSPos / getWSRot, DzQuat), and written back as the legs' local
// rotations at the frame, so it holds whatever rotation sense the host uses.

#include "dztime.h"

#include <vector>

namespace vivengine {
class MvBlock;
}
struct MvBlockPace;
struct MvNode;
struct MvTimelineHit;

// How long the hand-over from the planted place to the incoming clip's own foot takes (timeline
// ms after the clip lifts the foot).
constexpr int kPlantHandOverMs = 250;

// After the player's pose for the hit has been written onto the record's figure at time t
// (mvApplyPose): moves the legs of the feet that are held by a join so they reach their planted
// places. A join is the start of a block after another (in its first pass) and the start of
// every later pass of a looping block (its seam, from the end of the pass before), until the
// clip has lifted and handed over both feet; a pause after a block and the time past the last
// one keep what the block held at its out-point. Nothing elsewhere, for a figure without legs,
// or for a block without contacts.
// Samples clips, so the node table is left changed.
// With a hip pace (mvhippace.h) the hip stands off the clips' own by its offset near a join:
// before the join the feet the outgoing clip plants stay where they were planted, after it the
// hand-over leads to the incoming clip's foot where the offset hip carries it.
void mvPlantFeet(MvNode& record, const std::vector<vivengine::MvBlock*>& blocks,
                 const MvTimelineHit& hit, DzTime t, const MvBlockPace& pace);

// Moves the hip's horizontal position keys at t as the pace has it at the hit's block time
// (mvPacedHip; scaled as mvApplyPose scales the hip).
void mvPaceHip(MvNode& record, const std::vector<vivengine::MvBlock*>& blocks,
               const MvTimelineHit& hit, const MvBlockPace& pace, DzTime t);
