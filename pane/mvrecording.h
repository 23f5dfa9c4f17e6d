#pragma once
// A finished live recording written as host keys.

#include "dztime.h"
#include "dzvec3.h"

#include <QList>
#include <QPointer>

class DzNode;

// The frames of one recording, as the main pane's tick captured them: the bones posed on the
// first frame (the hip first), the elapsed ms of each frame, the hip position of each frame and,
// per bone, its rotation of each frame as the rotate channels' degrees (DzNode::rotDegrees).
struct MvRecording
{
    QList<QPointer<DzNode>> bones;
    QList<int> steps;
    QList<DzVec3> hipPositions;
    QList<QList<DzVec3>> rotations;
};

// Writes the recording as keys from t0 on: frame i at t0 plus the ticks of the steps before it
// (each step's ms * 4800 / 1000, truncated), up to E = t0 plus the ticks of all steps. The
// animation and play ranges are extended to E where they end before it; every recorded bone
// (at most 500; bones deleted since are skipped) loses its keys over [t0, E] and gets a rotation
// key at every frame it has a rotation for, the hip also a position key. One undo step, "Record
// vivBlock". Returns [t0, E].
DzTimeRange mvWriteRecording(const MvRecording& recording, DzTime t0);
