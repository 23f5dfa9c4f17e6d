#include "mvplantfeet.h"

#include "clipstore.h"
#include "dznode.h"
#include "dzskeleton.h"
#include "fixed.h"
#include "mvblockchain.h"
#include "mvfootcontacts.h"
#include "mvlegrig.h"
#include "mvnode.h"
#include "sampling.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace vivengine;

namespace {

const char* const kThigh[2] = {"rThigh", "lThigh"};
const char* const kShin[2] = {"rShin", "lShin"};
const char* const kFoot[2] = {"rFoot", "lFoot"};

double smooth(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// The rig of a figure, made once per figure.
MvLegRig& rigOf(DzNode* figure)
{
    struct Entry
    {
        QPointer<DzNode> figure;
        std::unique_ptr<MvLegRig> rig;
    };
    static std::map<const DzNode*, Entry> rigs;
    Entry& e = rigs[figure];
    if (!e.rig || e.figure.data() != figure) {
        e.figure = figure;
        e.rig = std::make_unique<MvLegRig>(figure);
    }
    return *e.rig;
}

// The composition "first r, then delta" as the host composes rotations: checked on two probe
// vectors, so it does not depend on the order the host's product applies its factors in.
DzQuat thenTurn(const DzQuat& delta, const DzQuat& r)
{
    const DzQuat candidates[2] = {delta * r, r * delta};
    double miss[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        for (const DzVec3& probe : {DzVec3(1.0f, 0.0f, 0.0f), DzVec3(0.0f, 1.0f, 0.0f)})
            miss[c] += (candidates[c].multVec(probe) - delta.multVec(r.multVec(probe))).length();
    }
    return miss[1] < miss[0] ? candidates[1] : candidates[0];
}

// A turn about axis that takes the direction from onto the direction to, in the host's sense.
DzQuat turnBetween(const DzVec3& from, const DzVec3& to)
{
    const DzVec3 f = from.normalized();
    const DzVec3 t = to.normalized();
    const DzVec3 axis = f.cross(t);
    const double s = axis.length();
    if (s < 1e-9)
        return DzQuat();
    const double angle = std::atan2(s, f.dot(t));
    const DzQuat q(axis, angle);
    if ((q.multVec(f) - t).length() < 1e-3)
        return q;
    return DzQuat(axis, -angle);
}

// Gives a node the world rotation ws at time t, through its local rotation. The host's product
// of parent and local is tried both ways round and the one that gives ws back is kept (with a
// small parent rotation the wrong order is only a little off, so the nearer one wins).
void setWorldRotation(DzNode* node, DzTime t, const DzQuat& ws)
{
    const DzQuat parent = node->getNodeParent() ? node->getNodeParent()->getWSRot(t) : DzQuat();
    const DzQuat candidates[2] = {parent.inverse() * ws, ws * parent.inverse()};
    node->setLocalRot(t, candidates[0]);
    const double first = std::fabs(node->getWSRot(t).dot(ws));
    if (first > 1 - 1e-10)
        return;
    node->setLocalRot(t, candidates[1]);
    if (std::fabs(node->getWSRot(t).dot(ws)) < first)
        node->setLocalRot(t, candidates[0]);
}

// Two-bone IK: turns the thigh and the shin so the ankle reaches target (as near as the leg
// reaches), the knee bending in its own plane. The foot then gets the world rotation footWs.
void reach(DzNode* thigh, DzNode* shin, DzNode* foot, DzTime t, const DzVec3& target,
           const DzQuat& footWs)
{
    const DzVec3 a = thigh->getWSPos(t);
    const DzVec3 k = shin->getWSPos(t);
    const DzVec3 c = foot->getWSPos(t);
    const double upper = (k - a).length();
    const double lower = (c - k).length();
    if (upper < 1e-6 || lower < 1e-6)
        return;
    const double wanted = std::clamp((target - a).length(), std::fabs(upper - lower) + 1e-3,
                                     upper + lower - 1e-3);
    // The knee's inner angle now and wanted.
    const double now = std::acos(std::clamp((a - k).dot(c - k) / (upper * lower), -1.0, 1.0));
    const double cosWanted =
        (upper * upper + lower * lower - wanted * wanted) / (2 * upper * lower);
    const double inner = std::acos(std::clamp(cosWanted, -1.0, 1.0));
    DzVec3 axis = (k - a).cross(c - k);
    if (axis.length() < 1e-6 * upper * lower)
        axis = thigh->getWSRot(t).multVec(DzVec3(1.0f, 0.0f, 0.0f));
    // Whichever way round the axis brings the ankle to the wanted distance.
    DzQuat bend;
    double best = 1e30;
    for (double sign : {1.0, -1.0}) {
        const DzQuat q(axis, sign * (now - inner));
        const double miss = std::fabs((k + q.multVec(c - k) - a).length() - wanted);
        if (miss < best) {
            best = miss;
            bend = q;
        }
    }
    const DzVec3 bent = k + bend.multVec(c - k);
    const DzQuat swing = turnBetween(bent - a, target - a);
    const DzQuat thighWs = thenTurn(swing, thigh->getWSRot(t));
    const DzQuat shinWs = thenTurn(swing, thenTurn(bend, shin->getWSRot(t)));
    setWorldRotation(thigh, t, thighWs);
    setWorldRotation(shin, t, shinWs);
    setWorldRotation(foot, t, footWs);
}

struct Figure
{
    DzNode* node;
    float scale;
    DzVec3 rootPos;
    DzQuat rootRot;
};

// The rig posed as the player poses a block at a clip time of its first pass (or of the pass
// the loop offset says), placed and mirrored as the block is.
void poseBlock(MvLegRig& rig, const Figure& f, const MvBlock& b, int32_t clipTime,
               const float loop[3])
{
    sampleClip(b.mHandle, clipTime, b.mPlacement, loop, b.mMirror);
    rig.poseFromPlayer(f.scale, f.rootPos, f.rootRot);
}

} // namespace

void mvPlantFeet(MvNode& record, const std::vector<MvBlock*>& blocks, const MvTimelineHit& hit,
                 DzTime t)
{
    if (hit.kind != MvTimelineHit::Inside || hit.previous < 0)
        return;
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    const MvBlock& in = *blocks[size_t(hit.block)];
    const MvBlock& out = *blocks[size_t(hit.previous)];
    const MvFootContacts& inContacts = mvFootContacts(in.mHandle);
    const MvFootContacts& outContacts = mvFootContacts(out.mHandle);
    if (inContacts.empty() || outContacts.empty())
        return;
    const int32_t pass = clipDuration(in.mHandle);
    const int32_t inStart = truncToInt(static_cast<float>(in.mStart) * in.mSpeed);
    const int32_t inNow =
        truncToInt(static_cast<float>(int64_t(in.mStart) + hit.blockTime) * in.mSpeed);
    const int32_t handOver = truncToInt(static_cast<float>(kPlantHandOverMs) * in.mSpeed);
    // Only the incoming block's first pass: by its second every foot has long been handed over.
    if (pass < 1 || inNow >= pass)
        return;
    const MvBlock::EndPose end = out.endPose();

    MvLegRig* rig = nullptr;
    Figure f{figure, record.figureScale, figure->getWSPos(t), figure->getWSRot(t)};
    bool anchored = false;
    DzVec3 anchor[2];
    DzQuat anchorFoot[2];
    for (int side = 0; side < 2; ++side) {
        // A mirrored block's clip feet are the figure's other feet.
        const int outSide = out.mMirror ? 1 - side : side;
        const int inSide = in.mMirror ? 1 - side : side;
        if (!outContacts.isPlanted(outSide, end.clipTime))
            continue;
        const int32_t lift = inContacts.isPlanted(inSide, inStart)
                                 ? inContacts.liftAfter(inSide, inStart)
                                 : inStart;
        if (inNow >= lift + handOver)
            continue;
        if (!rig) {
            rig = &rigOf(figure);
            if (!rig->isValid())
                return;
        }
        if (!anchored) {
            float loop[3];
            for (int i = 0; i < 3; ++i)
                loop[i] = static_cast<float>(end.passes) * out.mCycleOffset[i];
            poseBlock(*rig, f, out, end.clipTime, loop);
            for (int s = 0; s < 2; ++s) {
                anchor[s] = rig->ankle(s);
                anchorFoot[s] = rig->footRotation(s);
            }
            anchored = true;
        }
        DzNode* thigh = figure->findNodeChild(QLatin1String(kThigh[side]), true);
        DzNode* shin = figure->findNodeChild(QLatin1String(kShin[side]), true);
        DzNode* foot = figure->findNodeChild(QLatin1String(kFoot[side]), true);
        if (!thigh || !shin || !foot)
            continue;
        if (inNow < lift) {
            reach(thigh, shin, foot, t, anchor[side], anchorFoot[side]);
            continue;
        }
        // Lifted: from the planted place to where the incoming clip has the foot, the
        // difference fading out over the hand-over.
        const float noLoop[3] = {0, 0, 0};
        poseBlock(*rig, f, in, lift, noLoop);
        const DzVec3 atLift = rig->ankle(side);
        poseBlock(*rig, f, in, inNow, noLoop);
        const DzVec3 own = rig->ankle(side);
        const double keep = 1 - smooth(double(inNow - lift) / std::max(1, handOver));
        const DzQuat footWs = foot->getWSRot(t);
        reach(thigh, shin, foot, t, own + (anchor[side] - atLift) * static_cast<float>(keep),
              footWs);
    }
}
