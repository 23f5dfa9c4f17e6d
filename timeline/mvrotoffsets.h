#pragma once
// The character rotational offsets made by hand: while the offset tool is on, the difference
// between each bone's current rotation and its rotation when the tool started becomes the bone's
// offset. Both walks visit the figure node and then, depth first, every node below it.

struct MvNode;

// Records, for every node of the record's figure, the conjugate of its local rotation now, times
// its offset when it has one. Nothing without a figure.
void mvCaptureOffsetRefs(MvNode& record);
// Replaces the offsets by (local rotation now) x reference for every node; nodes whose result is
// the identity get none. Nothing without a figure.
void mvUpdateRotOffsets(MvNode& record);
