#pragma once

#include "dzquat.h"
#include "dztime.h"
#include "dzvec3.h"

#include <vector>

class DzNode;
class DzSkeleton;
class QSize;
class QPointF;
class DzViewProjector;

// A figure's pose at one time, as the viewport draws and picks it: every bone's joint in scene
// space and one shape per bone and child (from the bone's joint to the child's), plus a tip for a
// bone without children (along its rest direction from its parent, turned with the bone).
//
// World transforms follow DzNode's model (rot = parent rot * local rot; pos = parent pos +
// parent rot * (origin - parent origin + local pos)); they are computed in one walk from the
// figure down instead of once per bone up to the root.
struct DzFigurePose
{
    struct Joint
    {
        const DzNode* node;
        int parent; // index of the parent joint; -1 for a bone directly under the figure
        DzVec3 pos;
        DzQuat rot;
        bool hasChildren;
    };
    struct Shape
    {
        int joint; // the bone the shape belongs to (picking it picks the bone)
        DzVec3 from;
        DzVec3 to;
        float width; // half the shape's width where it is widest, in scene units
    };

    const DzSkeleton* figure = nullptr;
    std::vector<Joint> joints;
    std::vector<Shape> shapes;

    // Scene-space box around the joints and shape ends; false when there are none.
    bool bounds(DzVec3* lo, DzVec3* hi) const;
};

// Fills pose with the figure's bones at time t (hidden bones and everything below them left
// out), reusing pose's storage.
void dzComputeFigurePose(const DzSkeleton* figure, DzTime t, DzFigurePose* pose);

// The figures a viewport shows: the scene's top-level figures that are not hidden, in scene
// order, each at time t. Reuses the storage of poses.
void dzComputeScenePoses(DzTime t, std::vector<DzFigurePose>* poses);

// The box around the given poses (only figure's, when figure is not null). False when there is
// nothing to hold.
bool dzPosesBounds(const std::vector<DzFigurePose>& poses, const DzSkeleton* figure, DzVec3* lo,
                   DzVec3* hi);

// The bone whose shape passes nearest to pixel, within tolerance pixels; among shapes equally
// near, the one closer to the eye. Null when none is that near.
const DzNode* dzPickBone(const std::vector<DzFigurePose>& poses, const DzViewProjector& projector,
                         const QPointF& pixel, double tolerance);
