// Pose operations over the node table: mirroring, placing the hip, reading one bone, and
// whole-clip samples with the snapped heading. Placement works in doubles; values cross
// between fixed and double through single-precision floats, as everywhere in the engine.

#include "clipstore.h"
#include "fxvec.h"
#include "nodetable.h"
#include "sampling.h"

#include <dzmatrix3.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace vivengine {

namespace {

inline double toDouble(fixed v)
{
    return static_cast<double>(fxToFloat(v));
}
inline fixed fromDouble(double v)
{
    return fxFromFloat(static_cast<float>(v));
}
inline double wideToDouble(wide v)
{
    return static_cast<double>(fxWideToFloat(v));
}
inline wide wideFromDouble(double v)
{
    return fxWideFromFloat(static_cast<float>(v));
}

// The right-handed rotation of an angle in degrees about an axis, the angle first brought into
// -180..180.
DzMatrix3 rotation(double degrees, double ax, double ay, double az)
{
    if (std::isfinite(degrees)) {
        while (degrees < -180)
            degrees += 360;
        while (degrees > 180)
            degrees -= 360;
    }
    return DzMatrix3::axisAngle(ax, ay, az, degrees * kDegToRad);
}

// The rotation travels with its "has a rotation" mark: a clip that drives only one side must,
// mirrored, drive the other side, not leave stale values marked valid on the side it drove.
inline void swapRotation(MvNodeEntry& a, MvNodeEntry& b)
{
    std::swap(a.angle, b.angle);
    std::swap(a.axis[0], b.axis[0]);
    std::swap(a.axis[1], b.axis[1]);
    std::swap(a.axis[2], b.axis[2]);
    const uint32_t aRot = a.flags & kNodeHasRotation;
    a.flags = (a.flags & ~kNodeHasRotation) | (b.flags & kNodeHasRotation);
    b.flags = (b.flags & ~kNodeHasRotation) | aRot;
    for (MvNodeEntry* e : {&a, &b}) {
        const bool updated = e->flags & (kNodeHasPosition | kNodeHasRotation);
        e->flags = updated ? (e->flags | kNodeUpdated) : (e->flags & ~kNodeUpdated);
    }
}

// 22.5 degrees in fixed: the half-step of the 45-degree heading snap.
constexpr fixed kHalfSnap = 1474560;

} // namespace

void mirrorPose()
{
    const int n = nodeCount();
    for (int i = 0; i < n; ++i) {
        MvNodeEntry* e = nodeEntry(i);
        setEntryPosition(*e, 0, -entryPosition(*e, 0));
        e->axis[1] = fx::neg(e->axis[1]);
        e->axis[2] = fx::neg(e->axis[2]);
    }
    for (int i = 0; i < n; ++i) {
        MvNodeEntry* e = nodeEntry(i);
        if (!e->hasName || e->mirrorPartner < 0)
            continue;
        if (MvNodeEntry* partner = nodeEntry(e->mirrorPartner))
            swapRotation(*e, *partner);
    }
}

void applyPlacement(const fixed placement[7])
{
    MvWidePlacement p;
    for (int i = 0; i < 3; ++i) {
        p.pos[i] = placement[i];
        p.axis[i] = placement[4 + i];
    }
    p.angle = placement[3];
    applyPlacement(p);
}

MvPlacementTurn placementTurn(const MvWidePlacement& placement)
{
    MvPlacementTurn t; // r starts as the identity
    t.turns = placement.angle != 0;
    for (int i = 0; i < 3; ++i)
        t.p[i] = wideToDouble(placement.pos[i]);
    if (t.turns) {
        const DzMatrix3 rp = rotation(toDouble(placement.angle), toDouble(placement.axis[0]),
                                      toDouble(placement.axis[1]), toDouble(placement.axis[2]));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                t.r[i][j] = rp.m[i][j];
    }
    return t;
}

void placePosition(const MvPlacementTurn& t, wide pos[3])
{
    // p + R h, the position read through single floats.
    const double h[3] = {wideToDouble(pos[0]), wideToDouble(pos[1]), wideToDouble(pos[2])};
    // Without a turn the products by the identity's ones and zeros are exact, so the sum is
    // p + h alone.
    if (!t.turns) {
        for (int i = 0; i < 3; ++i)
            pos[i] = wideFromDouble(t.p[i] + h[i]);
        return;
    }
    for (int i = 0; i < 3; ++i)
        pos[i] = wideFromDouble(t.p[i] + t.r[i][0] * h[0] + t.r[i][1] * h[1] + t.r[i][2] * h[2]);
}

namespace {

// The hip's position placed by a turn.
void placeHip(MvNodeEntry& hip, const MvPlacementTurn& t)
{
    wide h[3] = {entryPosition(hip, 0), entryPosition(hip, 1), entryPosition(hip, 2)};
    placePosition(t, h);
    for (int i = 0; i < 3; ++i)
        setEntryPosition(hip, i, h[i]);
}

} // namespace

void placeHipPosition(const MvPlacementTurn& t)
{
    if (MvNodeEntry* hip = nodeEntry(kHipNode))
        placeHip(*hip, t);
}

void applyPlacement(const MvWidePlacement& placement)
{
    MvNodeEntry* hip = nodeEntry(kHipNode);
    if (!hip)
        return;
    if (placement.angle == 0) {
        // placeHip's sum without a turn, the hip's rotation left as it is. With no translation
        // either, a position that a single float holds exactly (below 2^24) and that the entry
        // holds alike in both widths comes back as it is.
        constexpr wide kExact = wide(1) << 24;
        bool same = placement.pos[0] == 0 && placement.pos[1] == 0 && placement.pos[2] == 0;
        for (int i = 0; i < 3 && same; ++i)
            same = hip->widePos[i] == hip->pos[i] && hip->pos[i] < kExact && hip->pos[i] > -kExact;
        if (same)
            return;
        for (int i = 0; i < 3; ++i)
            setEntryPosition(*hip, i,
                             wideFromDouble(wideToDouble(placement.pos[i]) +
                                            wideToDouble(entryPosition(*hip, i))));
        return;
    }
    const MvPlacementTurn turn = placementTurn(placement);
    // M = T(p) R(p) T(h) R(h): translation p + R(p) h, rotation R(p) R(h).
    placeHip(*hip, turn);
    DzMatrix3 rp;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rp.m[i][j] = turn.r[i][j];
    const DzMatrix3 rh = hip->angle != 0 ? rotation(toDouble(hip->angle), toDouble(hip->axis[0]),
                                                    toDouble(hip->axis[1]), toDouble(hip->axis[2]))
                                         : DzMatrix3();
    double radians, axis[3];
    (rp * rh).getAxisAngle(radians, axis);
    hip->angle = fromDouble(radians / kDegToRad);
    hip->axis[0] = fromDouble(axis[0]);
    hip->axis[1] = fromDouble(axis[1]);
    hip->axis[2] = fromDouble(axis[2]);
}

void applyPlacements(const wide loop[3], const MvWidePlacement& placement)
{
    // A translation by nothing only passes the hip through single floats, and the placement after
    // it reads the hip through them again: it changes nothing that placement gives.
    if (loop[0] != 0 || loop[1] != 0 || loop[2] != 0) {
        MvWidePlacement offset;
        for (int i = 0; i < 3; ++i)
            offset.pos[i] = loop[i];
        offset.axis[1] = kFixedOne;
        applyPlacement(offset);
    }
    applyPlacement(placement);
}

MvWidePlacement widePlacement(const float placement[7])
{
    MvWidePlacement p;
    for (int i = 0; i < 3; ++i) {
        p.pos[i] = fxWideFromFloat(placement[i]);
        p.axis[i] = fxFromFloat(placement[4 + i]);
    }
    p.angle = fxFromFloat(placement[3]);
    return p;
}

int32_t snapHeading45(fixed h)
{
    const int32_t degrees = h > 0 ? static_cast<int32_t>((int64_t(h) + kHalfSnap) >> 16)
                                  : static_cast<int32_t>((int64_t(h) - kHalfSnap) >> 16);
    return 45 * (degrees / 45);
}

fixed rawHeading(fixed angle, const fixed axis[3])
{
    const fixed s = fxSinDeg(angle);
    const fixed c = fxCosDeg(angle);
    const fixed oneMinusC = fx::sub(kFixedOne, c);
    const fixed x = fx::add(fxMul(oneMinusC, fxMul(axis[0], axis[2])), fxMul(s, axis[1]));
    const fixed z = fx::add(fxMul(oneMinusC, fxMul(axis[2], axis[2])), c);
    const fixed len = static_cast<fixed>(
        static_cast<uint32_t>(fx::sqrtFixed(fx::square(x >> 2) + fx::square(z >> 2))) * 4u);
    if (len < 257)
        return 0;
    const fixed inv = fx::recip(len);
    return fx::sub(atan2Deg(kFixedOne, 0), atan2Deg(fxMul(z, inv), fxMul(x, inv)));
}

MvHipSample sampleClip(int handle, int32_t time, const float placement[7],
                       const float loopOffset[3], bool mirror)
{
    MvHipSample out;
    sampleClipList(clipListHead(handle), time);
    if (mirror)
        mirrorPose();
    const wide loop[3] = {fxWideFromFloat(loopOffset[0]), fxWideFromFloat(loopOffset[1]),
                          fxWideFromFloat(loopOffset[2])};
    applyPlacements(loop, widePlacement(placement));

    const MvNodeEntry* hip = nodeEntry(kHipNode);
    if (!hip)
        return out;
    for (int i = 0; i < 3; ++i)
        out.pos[i] = fxWideToFloat(entryPosition(*hip, i));
    out.heading = static_cast<float>(snapHeading45(rawHeading(hip->angle, hip->axis)));
    return out;
}

// Both give the entry's values whenever the name is in the table; the result says whether
// they are this pass's.
bool getNodePosition(std::string_view name, float pos[3])
{
    const MvNodeEntry* e = findNode(nameHash(name));
    if (!e)
        return false;
    for (int i = 0; i < 3; ++i)
        pos[i] = fxWideToFloat(entryPosition(*e, i));
    constexpr uint32_t kWant = kNodeUpdated | kNodeHasPosition;
    return (e->flags & kWant) == kWant;
}

bool getNodeRotation(std::string_view name, float* angle, float axis[3])
{
    const MvNodeEntry* e = findNode(nameHash(name));
    if (!e)
        return false;
    *angle = fxToFloat(e->angle);
    for (int i = 0; i < 3; ++i)
        axis[i] = fxToFloat(e->axis[i]);
    constexpr uint32_t kWant = kNodeUpdated | kNodeHasRotation;
    return (e->flags & kWant) == kWant;
}

} // namespace vivengine
