#include "mvplantfeet.h"

#include "clipstore.h"
#include "dzfloatproperty.h"
#include "dznode.h"
#include "dzskeleton.h"
#include "fixed.h"
#include "mvblockchain.h"
#include "mvfootcontacts.h"
#include "mvhippace.h"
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

// A posed block looked at through the rig: which block pose it was, and the feet it gave.
struct RigPose
{
    int handle = -1;
    int32_t clipTime = 0;
    float placement[7] = {};
    float loop[3] = {};
    bool mirror = false;
    float scale = 0;
    DzVec3 rootPos;
    DzQuat rootRot;
    DzVec3 ankle[2];
    DzQuat foot[2];

    bool sameAs(const RigPose& o) const
    {
        return handle == o.handle && clipTime == o.clipTime && mirror == o.mirror &&
               scale == o.scale && std::equal(placement, placement + 7, o.placement) &&
               std::equal(loop, loop + 3, o.loop) && rootPos == o.rootPos &&
               rootRot == o.rootRot;
    }
};

// What foot planting keeps per figure: its rig, its leg bones, and the last few block poses
// looked at (a join asks for the same end pose at every one of its frames).
struct FigureLegs
{
    QPointer<DzNode> figure;
    std::unique_ptr<MvLegRig> rig;
    QPointer<DzNode> thigh[2], shin[2], foot[2];
    RigPose poses[4];
    int nextPose = 0;
};

FigureLegs& legsOf(DzNode* figure)
{
    static std::map<const DzNode*, FigureLegs> all;
    FigureLegs& e = all[figure];
    if (!e.rig || e.figure.data() != figure || !e.foot[0] || !e.foot[1]) {
        e = FigureLegs();
        e.figure = figure;
        e.rig = std::make_unique<MvLegRig>(figure);
        for (int side = 0; side < 2; ++side) {
            e.thigh[side] = figure->findNodeChild(QLatin1String(kThigh[side]), true);
            e.shin[side] = figure->findNodeChild(QLatin1String(kShin[side]), true);
            e.foot[side] = figure->findNodeChild(QLatin1String(kFoot[side]), true);
        }
    }
    return e;
}

// How far above the incoming clip's planted place a foot the outgoing clip has in the air may
// be and still land there in the fade (units of the standard figure).
constexpr float kLandingHeight = 6.0f;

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

// The feet of a block posed as the player poses it at a clip time, placed and mirrored as the
// block is, with the loop offset given; from the figure's cache when it was just looked at.
const RigPose& poseBlock(FigureLegs& legs, const Figure& f, const MvBlock& b, int32_t clipTime,
                         const float loop[3])
{
    RigPose key;
    key.handle = b.mHandle;
    key.clipTime = clipTime;
    std::copy(b.mPlacement, b.mPlacement + 7, key.placement);
    std::copy(loop, loop + 3, key.loop);
    key.mirror = b.mMirror;
    key.scale = f.scale;
    key.rootPos = f.rootPos;
    key.rootRot = f.rootRot;
    for (const RigPose& p : legs.poses) {
        if (p.sameAs(key))
            return p;
    }
    sampleClip(b.mHandle, clipTime, b.mPlacement, loop, b.mMirror);
    legs.rig->poseFromPlayer(f.scale, f.rootPos, f.rootRot);
    for (int s = 0; s < 2; ++s) {
        key.ankle[s] = legs.rig->ankle(s);
        key.foot[s] = legs.rig->footRotation(s);
    }
    RigPose& slot = legs.poses[legs.nextPose];
    legs.nextPose = (legs.nextPose + 1) % 4;
    slot = key;
    return slot;
}

DzNode* hipOf(DzNode* figure)
{
    DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), false);
    return hip ? hip : figure;
}

// Where a hip offset (x, z, clip units) moves the figure in the world at t.
DzVec3 worldOffset(DzNode* figure, float scale, DzTime t, const double off[2])
{
    DzNode* hip = hipOf(figure);
    const DzVec3 local(static_cast<float>(off[0]) * scale, 0.0f, static_cast<float>(off[1]) * scale);
    DzNode* parent = hip->getNodeParent();
    return parent ? parent->getWSRot(t).multVec(local) : local;
}

DzVec3 rampWorld(const MvPaceRamp& ramp, DzNode* figure, float scale, DzTime t, int64_t blockTime)
{
    double off[2] = {0, 0};
    ramp.offsetAt(blockTime, off);
    return worldOffset(figure, scale, t, off);
}

int32_t clipTimeOf(const MvBlock& b, int64_t blockTime)
{
    return truncToInt(static_cast<float>(int64_t(b.mStart) + blockTime) * b.mSpeed);
}

// The block time from which the block's clip has had the foot planted without a break up to
// blockTime, not before `floor` (contacts are a frame of clip time apart).
int64_t plantedSince(const MvFootContacts& contacts, int side, const MvBlock& b, int64_t blockTime,
                     int64_t floor)
{
    const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(MvFootContacts::kFrameMs / b.mSpeed));
    int64_t since = blockTime;
    while (since - step >= floor && contacts.isPlanted(side, clipTimeOf(b, since - step)))
        since -= step;
    return since - step < floor ? floor : since;
}

// Before a join whose pace eases the hip: the feet the block's clip has planted stay where they
// were planted while the hip runs ahead of (or behind) the clip's own, and are handed back to
// the clip's foot, carried by the hip, when the clip lifts them.
void holdBeforeJoin(MvNode& record, const MvBlock& b, const MvPaceRamp& ramp, int64_t blockTime,
                    DzTime t)
{
    const int64_t from = ramp.join - ramp.half;
    if (blockTime < from || blockTime >= ramp.join)
        return;
    const MvFootContacts& contacts = mvFootContacts(b.mHandle);
    if (contacts.empty())
        return;
    DzNode* figure = record.figure.data();
    FigureLegs* legs = nullptr;
    const float scale = record.figureScale;
    const DzVec3 now = rampWorld(ramp, figure, scale, t, blockTime);
    const int64_t step =
        std::max<int64_t>(1, static_cast<int64_t>(MvFootContacts::kFrameMs / b.mSpeed));
    for (int side = 0; side < 2; ++side) {
        const int clipSide = b.mMirror ? 1 - side : side;
        DzVec3 keep;
        if (contacts.isPlanted(clipSide, clipTimeOf(b, blockTime))) {
            const int64_t since = plantedSince(contacts, clipSide, b, blockTime, from);
            keep = now - rampWorld(ramp, figure, scale, t, since);
        } else {
            // Lifted a moment ago: the difference it was held by fades out.
            int64_t lift = blockTime;
            while (lift - step >= from && blockTime - lift < kPlantHandOverMs &&
                   !contacts.isPlanted(clipSide, clipTimeOf(b, lift - step)))
                lift -= step;
            if (lift - step < from || blockTime - lift >= kPlantHandOverMs)
                continue;
            const int64_t since = plantedSince(contacts, clipSide, b, lift - step, from);
            const double fade = 1 - smooth(double(blockTime - lift) / kPlantHandOverMs);
            keep = (rampWorld(ramp, figure, scale, t, lift) -
                    rampWorld(ramp, figure, scale, t, since)) *
                   static_cast<float>(fade);
        }
        if (keep.length() < 1e-4)
            continue;
        if (!legs) {
            legs = &legsOf(figure);
            if (!legs->rig->isValid())
                return;
        }
        DzNode* thigh = legs->thigh[side];
        DzNode* shin = legs->shin[side];
        DzNode* foot = legs->foot[side];
        if (!thigh || !shin || !foot)
            continue;
        reach(thigh, shin, foot, t, foot->getWSPos(t) - keep, foot->getWSRot(t));
    }
}

} // namespace

void mvPaceHip(MvNode& record, const std::vector<MvBlock*>& blocks, const MvTimelineHit& hit,
               const MvBlockPace& pace, DzTime t)
{
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    DzNode* hip = hipOf(figure);
    DzFloatProperty* x = hip->getXPosControl();
    DzFloatProperty* z = hip->getZPosControl();
    const float scale = record.figureScale;
    double at[2] = {0, 0};
    if (mvPacedHip(blocks, hit.block, pace, hit.blockTime, at)) {
        x->setValue(t, static_cast<float>(at[0]) * scale);
        z->setValue(t, static_cast<float>(at[1]) * scale);
        return;
    }
    pace.offsetAt(hit.blockTime, at);
    if (at[0] == 0 && at[1] == 0)
        return;
    x->setValue(t, x->getValue(t) + static_cast<float>(at[0]) * scale);
    z->setValue(t, z->getValue(t) + static_cast<float>(at[1]) * scale);
}

void mvPlantFeet(MvNode& record, const std::vector<MvBlock*>& blocks, const MvTimelineHit& hit,
                 DzTime t, const MvBlockPace& pace)
{
    if (hit.kind == MvTimelineHit::Inside && pace.end.on)
        holdBeforeJoin(record, *blocks[size_t(hit.block)], pace.end, hit.blockTime, t);
    if (hit.kind == MvTimelineHit::None)
        return;
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    // A pause after a block, and the time past the last one, hold the block at its out-point:
    // the feet it held stay held, as at its last millisecond.
    const bool held = hit.kind != MvTimelineHit::Inside;
    const int previous = held ? hit.block - 1 : hit.previous;
    const int blockTime = held ? std::max(0, hit.blockTime - 1) : hit.blockTime;
    const MvBlock& in = *blocks[size_t(hit.block)];
    const int32_t pass = clipDuration(in.mHandle);
    if (pass < 1)
        return;
    const int32_t now = truncToInt(static_cast<float>(int64_t(in.mStart) + blockTime) * in.mSpeed);
    const int32_t passes = now / pass;

    // The join: from the block before's end into this block's first pass. The loop seam: from
    // the end of this block's previous pass (one loop offset less) into the start of this one.
    const MvBlock* outBlock = nullptr;
    int32_t outTime = 0, inStart = 0, inNow = 0;
    float outLoop[3] = {0, 0, 0}, inLoop[3] = {0, 0, 0};
    if (passes == 0 && previous >= 0) {
        outBlock = blocks[size_t(previous)];
        const MvBlock::EndPose end = outBlock->endPose();
        outTime = end.clipTime;
        for (int i = 0; i < 3; ++i)
            outLoop[i] = static_cast<float>(end.passes) * outBlock->mCycleOffset[i];
        inStart = truncToInt(static_cast<float>(in.mStart) * in.mSpeed);
        inNow = now;
    } else if (passes >= 1) {
        outBlock = &in;
        outTime = pass;
        for (int i = 0; i < 3; ++i) {
            outLoop[i] = static_cast<float>(passes - 1) * in.mCycleOffset[i];
            inLoop[i] = static_cast<float>(passes) * in.mCycleOffset[i];
        }
        inNow = now - passes * pass;
    } else {
        return;
    }
    const MvBlock& out = *outBlock;
    const MvFootContacts& inContacts = mvFootContacts(in.mHandle);
    const MvFootContacts& outContacts = mvFootContacts(out.mHandle);
    if (inContacts.empty() || outContacts.empty())
        return;
    const int32_t handOver = truncToInt(static_cast<float>(kPlantHandOverMs) * in.mSpeed);

    // The join into this block eases the hip's pace (not a loop seam). A foot held past the
    // blend-in still stands where the eased hip left it: the join's ramp, when the caller had
    // no need of it here, is worked out once a foot is found held.
    const bool joined = passes == 0 && previous >= 0 && hit.kind == MvTimelineHit::Inside;
    MvPaceRamp ramp = pace.start;
    bool rampKnown = pace.start.on || !joined;
    bool easing = joined && ramp.on;
    FigureLegs* legs = nullptr;
    Figure f{figure, record.figureScale, figure->getWSPos(t), figure->getWSRot(t)};
    for (int side = 0; side < 2; ++side) {
        // A mirrored block's clip feet are the figure's other feet.
        const int outSide = out.mMirror ? 1 - side : side;
        const int inSide = in.mMirror ? 1 - side : side;
        // A foot the outgoing clip has in the air and the incoming one on the ground lands in
        // the fade: it is brought over to the incoming clip's planted place before it comes
        // down, instead of sliding there on the ground.
        const bool landing = !outContacts.isPlanted(outSide, outTime);
        if (landing && !inContacts.isPlanted(inSide, inStart))
            continue;
        const int32_t lift = inContacts.isPlanted(inSide, inStart)
                                 ? inContacts.liftAfter(inSide, inStart)
                                 : inStart;
        if (inNow >= lift + handOver)
            continue;
        if (!rampKnown) {
            ramp = mvJoinPace(blocks, hit.block);
            rampKnown = true;
            easing = ramp.on;
        }
        if (!legs) {
            legs = &legsOf(figure);
            if (!legs->rig->isValid())
                return;
        }
        DzNode* thigh = legs->thigh[side];
        DzNode* shin = legs->shin[side];
        DzNode* foot = legs->foot[side];
        if (!thigh || !shin || !foot)
            continue;
        const RigPose anchor = poseBlock(*legs, f, out, outTime, outLoop);
        // With the pace eased, the hip stands off the clips' own: a foot planted before the
        // join stands where it was planted then, and the incoming clip's foot moves with the
        // offset hip.
        DzVec3 planted = landing ? poseBlock(*legs, f, in, inStart, inLoop).ankle[side]
                                 : anchor.ankle[side];
        // Only a foot that comes down from just above the ground: one swung high (a run's) goes
        // on as the fade carries it.
        if (landing && anchor.ankle[side].y() - planted.y() > kLandingHeight * f.scale)
            continue;
        DzVec3 shiftNow, shiftAtLift;
        if (easing && landing) {
            planted += rampWorld(ramp, figure, f.scale, t, 0);
            shiftNow = rampWorld(ramp, figure, f.scale, t, hit.blockTime);
            shiftAtLift = rampWorld(ramp, figure, f.scale, t,
                                    int64_t(float(lift) / in.mSpeed) - in.mStart);
        } else if (easing) {
            const int64_t join = ramp.join;
            const int64_t outSpan = int64_t(out.mLength) - out.mStart;
            const int64_t since = plantedSince(outContacts, outSide, out, outSpan,
                                               outSpan - ramp.half);
            // The outgoing block's offset there, seen from this block's ramp.
            planted += rampWorld(ramp, figure, f.scale, t, join - (outSpan - since));
            shiftNow = rampWorld(ramp, figure, f.scale, t, hit.blockTime);
            shiftAtLift = rampWorld(ramp, figure, f.scale, t,
                                    int64_t(float(lift) / in.mSpeed) - in.mStart);
        }
        if (landing && inNow < lift) {
            // Over the first quarter of the fade (the blend-in after a join, the internal blend
            // after a loop seam) from the blended foot to the planted place.
            const DzVec3 blended = foot->getWSPos(t);
            const double since = double(inNow - inStart) / in.mSpeed;
            const double fade = passes == 0 ? in.mBlendIn : in.mInternalBlend;
            const double e = smooth(since / std::max(1.0, 0.25 * fade));
            reach(thigh, shin, foot, t, blended + (planted - blended) * static_cast<float>(e),
                  foot->getWSRot(t));
            continue;
        }
        if (inNow < lift) {
            // The foot stands as it was planted; with a high-heel angle as the heel sets it.
            const DzQuat footWs =
                record.heelAngle != 0 ? foot->getWSRot(t) : anchor.foot[side];
            reach(thigh, shin, foot, t, planted, footWs);
            continue;
        }
        // Lifted: from the planted place to where the incoming clip has the foot, the
        // difference fading out over the hand-over.
        const DzVec3 atLift = poseBlock(*legs, f, in, lift, inLoop).ankle[side] + shiftAtLift;
        const DzVec3 own = poseBlock(*legs, f, in, inNow, inLoop).ankle[side] + shiftNow;
        const double keep = 1 - smooth(double(inNow - lift) / std::max(1, handOver));
        const DzQuat footWs = foot->getWSRot(t);
        DzVec3 held = planted - atLift;
        // A landed foot is held where it landed, not lowered: the incoming clip lifts it.
        if (landing)
            held = DzVec3(held.x(), 0.0f, held.z());
        reach(thigh, shin, foot, t, own + held * static_cast<float>(keep), footWs);
    }
}
