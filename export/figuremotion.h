#pragma once
// The host's figures as export reads them: the skeleton once, then a pose a frame. The host's
// rotations pass through standardRotation, the only place that knows how the host's rotation
// sense relates to the files' (right-handed, acting on column vectors).

#include "dztime.h"
#include "motionfile.h"

#include <QList>

class DzBone;
class DzSkeleton;
class DzQuat;

// A host rotation (a node's local or world rotation) in the files' convention.
MvExportQuat standardRotation(const DzQuat& host);

// The figure's skeleton: its bones in the figure's order (each after its parent), named as the
// figure names them, offsets from the rest origins; no frames yet. The take is named after the
// figure. Bones below a second top bone are left out (a file's skeleton has one root).
MvExportTake figureTake(const DzSkeleton* figure, double fps);

// Adds the figure's pose at time t: the root bone's world position and rotation, every other
// bone's local rotation.
void addFigureFrame(const DzSkeleton* figure, DzTime t, MvExportTake* take);
