#pragma once
// Writing the clip player's pose onto a figure as host keys, and the preview bookkeeping that
// puts a figure back after pointer previews.

#include "dzquat.h"
#include "dzvec3.h"

#include <QList>

class DzNode;
struct MvNode;

// Live recording buffers (the main pane's). Each pose appends one entry: the hip position to
// positions, the rotation of the k-th posed bone (hip first, then the bones in visiting order) to
// rotations[k], as the rotate channels' degrees it was posed with (DzNode::rotDegrees), so that
// writing the recording converts nothing again; bones, when given, receives the posed bones
// themselves. Lists missing from rotations are added.
struct MvRecordBuffers
{
    QList<DzNode*>* bones = nullptr;
    QList<DzVec3>* positions = nullptr;
    QList<QList<DzVec3>>* rotations = nullptr;
};

// Writes the player's pose (from the node table) onto the record's figure as keys at timeline
// time t (ms, converted to ticks and snapped to a frame):
// - the hip (the figure's child "hip", or the figure itself) gets its position scaled by the
//   figure (hip rest height / 99.24, stored in record.figureScale) with the hip height lowered by
//   99.24, and its rotation (axis negated, the record's offset on the left); the hip's Euler
//   angles are then kept within 180 degrees of its previous key, channel by channel;
// - every bone below the hip gets its rotation with the offset, the high-heel correction of the
//   feet and toes, unclamped; a bone the player has nothing for stays as it is, unless a bone
//   below it is posed, when it gets the identity; with maskFingers the hands' children are left
//   alone; a node that is not a bone ends the walk there.
// The hip position or rotation is written only when the player has one.
// countdown > 0 makes this a preview: the first preview (restoreCountdown 0) saves the local
// rotation and position of every bone it writes, and each preview restarts the countdown.
// Records without a figure and figures that follow another figure are left untouched.
void mvApplyPose(MvNode& record, int t, int countdown, bool maskFingers,
                 MvRecordBuffers* buffers = nullptr);

// Counts a preview down by elapsed ms; when it runs out, writes back the saved values: a bone
// that had a key at the saved time gets it back; one that had none loses the preview's key (and,
// when the scene still stands at that time, takes the saved value untimed). Empties the saved
// maps. Nothing while idle (countdown below 1).
void mvRestoreFigure(MvNode& record, int elapsed);

// Ends a preview without putting anything back: deletes every key the preview wrote at the saved
// times and empties the saved maps.
void mvDiscardPreview(MvNode& record);
