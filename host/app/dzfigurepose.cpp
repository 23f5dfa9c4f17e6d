/*
 * Turns figures into flat lists of joints and tapered shapes, then measures and picks against
 * those lists. A walk down from the figure places each joint from its parent's finished transform;
 * two passes over the joints then build the shapes, first between joints, then as tips on bones
 * left without children. Bounds and picking work only from these computed poses and don't read the
 * animation again, so poses must be recomputed when the time or the scene changes.
 */
#include "dzfigurepose.h"

#include "dzscene.h"
#include "dzskeleton.h"
#include "dzviewcamera.h"

#include <QPointF>

#include <algorithm>
#include <limits>

namespace {

// A shape is a tenth as wide as it is long, and a bone without children ends in a tip along its
// rest direction from its parent, half as long as that bone. A head is drawn as tall and as wide
// as a head.
constexpr float kWidth = 0.1f;
constexpr float kTip = 0.5f;
constexpr float kHeadTip = 2.3f;
constexpr float kHeadWidth = 0.3f;

// Matches the exact object name, including case; the result only changes the length and width of a
// tip.
bool isHead(const DzNode* bone)
{
    return bone->objectName() == QLatin1String("head");
}

// Appends in depth-first order, so a parent always has a lower index than its children and its
// transform is ready when they need it. The parent is passed as an index because push_back may
// move the joints and would leave a reference dangling.
void addChildren(const DzNode* node, int index, DzTime t, DzFigurePose* pose)
{
    const int n = node->getNumNodeChildren();
    for (int i = 0; i < n; ++i) {
        const DzNode* kid = node->getNodeChild(i);
        // Skipping a bone skips its whole subtree, and a skeleton parented under this one is not
        // merged into its pose.
        if (kid->isHidden() || qobject_cast<const DzSkeleton*>(kid))
            continue;
        DzFigurePose::Joint joint{kid, index, DzVec3(), DzQuat(), false};
        const DzVec3 offset = kid->getOrigin() - node->getOrigin() + kid->getLocalPos(t);
        if (index < 0) {
            // Under the figure node itself, whose transform is its own local one.
            const DzQuat figureRot = node->getLocalRot(t);
            joint.pos = node->getOrigin() + node->getLocalPos(t) + figureRot.multVec(offset);
            joint.rot = kid->getLocalRot(t) * figureRot;
        } else {
            const DzFigurePose::Joint& parent = pose->joints[size_t(index)];
            joint.pos = parent.pos + parent.rot.multVec(offset);
            joint.rot = kid->getLocalRot(t) * parent.rot;
        }
        pose->joints.push_back(joint);
        addChildren(kid, int(pose->joints.size()) - 1, t, pose);
    }
}

} // namespace

bool DzFigurePose::bounds(DzVec3* lo, DzVec3* hi) const
{
    if (joints.empty())
        return false;
    DzVec3 a = joints.front().pos;
    DzVec3 b = a;
    auto grow = [&](const DzVec3& p) {
        for (int i = 0; i < 3; ++i) {
            a[i] = std::min(a[i], p[i]);
            b[i] = std::max(b[i], p[i]);
        }
    };
    for (const Joint& j : joints)
        grow(j.pos);
    // Only the far ends are needed: a shape starts at a joint, which the loop above has covered.
    // Tips are what can reach past the joints.
    for (const Shape& s : shapes)
        grow(s.to);
    *lo = a;
    *hi = b;
    return true;
}

void dzComputeFigurePose(const DzSkeleton* figure, DzTime t, DzFigurePose* pose)
{
    pose->figure = figure;
    pose->joints.clear();
    pose->shapes.clear();
    // The lists are cleared before this test, so a null figure gives an empty pose instead of
    // keeping the previous one.
    if (!figure)
        return;
    addChildren(figure, -1, t, pose);

    const size_t n = pose->joints.size();
    for (size_t i = 0; i < n; ++i) {
        const DzFigurePose::Joint& j = pose->joints[i];
        // A bone directly under the figure gets no shape leading to it from the figure's origin.
        if (j.parent < 0)
            continue;
        pose->joints[size_t(j.parent)].hasChildren = true;
        const DzVec3 from = pose->joints[size_t(j.parent)].pos;
        pose->shapes.push_back({j.parent, from, j.pos, float((j.pos - from).length()) * kWidth});
    }
    // Needs the finished hasChildren flags from the loop above. A bone whose children are all
    // hidden counts as an end here, while a lone bone directly under the figure gets no shape and
    // so can't be picked.
    for (size_t i = 0; i < n; ++i) {
        const DzFigurePose::Joint& j = pose->joints[i];
        if (j.hasChildren || j.parent < 0)
            continue;
        const DzNode* parentNode = pose->joints[size_t(j.parent)].node;
        const bool head = isHead(j.node);
        // Uses rest origins, not posed positions, so animation turns a tip but never stretches it.
        // With origins 10 units apart, an ordinary tip is 5 long with width 0.5; a head is 23 long
        // with width 6.9.
        const DzVec3 rest =
            (j.node->getOrigin() - parentNode->getOrigin()) * (head ? kHeadTip : kTip);
        const float width = float(rest.length()) * (head ? kHeadWidth : kWidth);
        pose->shapes.push_back({int(i), j.pos, j.pos + j.rot.multVec(rest), width});
    }
}

void dzComputeScenePoses(DzTime t, std::vector<DzFigurePose>* poses)
{
    size_t used = 0;
    for (DzNode* node : dzScene->getNodeList()) {
        const auto* figure = qobject_cast<const DzSkeleton*>(node);
        if (!figure || figure->getNodeParent() || figure->isHidden())
            continue;
        // Slots left from the last call are refilled before new ones are added; the resize below
        // drops the surplus.
        if (used == poses->size())
            poses->emplace_back();
        dzComputeFigurePose(figure, t, &(*poses)[used++]);
    }
    poses->resize(used);
}

bool dzPosesBounds(const std::vector<DzFigurePose>& poses, const DzSkeleton* figure, DzVec3* lo,
                   DzVec3* hi)
{
    bool any = false;
    for (const DzFigurePose& pose : poses) {
        DzVec3 a, b;
        if ((figure && pose.figure != figure) || !pose.bounds(&a, &b))
            continue;
        // The first box is copied so that uninitialised or stale values in the caller's lo and hi
        // never enter the result; without a box both stay untouched.
        if (!any) {
            *lo = a;
            *hi = b;
            any = true;
        }
        for (int i = 0; i < 3; ++i) {
            (*lo)[i] = std::min((*lo)[i], a[i]);
            (*hi)[i] = std::max((*hi)[i], b[i]);
        }
    }
    return any;
}

const DzNode* dzPickBone(const std::vector<DzFigurePose>& poses, const DzViewProjector& projector,
                         const QPointF& pixel, double tolerance)
{
    // Within a couple of pixels of the nearest shape, the one in front wins: overlapping bones
    // are picked as they are seen.
    constexpr double kSameDistance = 2.0;
    struct Hit
    {
        const DzNode* node;
        double distance;
        double depth;
    };
    // Hits are collected first because the nearest distance is known only after every shape has
    // been measured.
    std::vector<Hit> hits;
    double nearest = std::numeric_limits<double>::max();
    for (const DzFigurePose& pose : poses) {
        for (const DzFigurePose::Shape& s : pose.shapes) {
            QPointF a, b;
            if (!projector.projectSegment(s.from, s.to, &a, &b))
                continue;
            const double d = dzDistanceToSegment(pixel, a, b);
            if (d > tolerance)
                continue;
            const double depth = (projector.depth(s.from) + projector.depth(s.to)) * 0.5;
            hits.push_back({pose.joints[size_t(s.joint)].node, d, depth});
            nearest = std::min(nearest, d);
        }
    }
    const DzNode* best = nullptr;
    double bestDepth = std::numeric_limits<double>::max();
    // With hits at 1, 2.5 and 3.5 pixels, the first two compete on depth and the third is out,
    // however close to the eye it lies. At equal depth the earlier hit stays.
    for (const Hit& h : hits) {
        if (h.distance <= nearest + kSameDistance && h.depth < bestDepth) {
            best = h.node;
            bestDepth = h.depth;
        }
    }
    return best;
}
