// Pose operations over the node table: mirroring, placing the hip, reading one bone, and
// whole-clip samples with the snapped heading. Placement works in doubles; values cross
// between fixed and double through single-precision floats, as everywhere in the engine.

#include "clipstore.h"
#include "fxvec.h"
#include "nodetable.h"
#include "sampling.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

inline double toDouble(fixed v)
{
    return static_cast<double>(fxToFloat(v));
}
inline fixed fromDouble(double v)
{
    return fxFromFloat(static_cast<float>(v));
}

struct Mat3
{
    double m[3][3];
};

Mat3 identity()
{
    return Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

// The right-handed rotation of an angle in degrees about an axis (normalised here). A zero
// axis has no direction to turn about and gives the identity.
Mat3 rotation(double degrees, double ax, double ay, double az)
{
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(len > 0) || !std::isfinite(len))
        return identity();
    ax /= len;
    ay /= len;
    az /= len;
    if (std::isfinite(degrees)) {
        while (degrees < -180)
            degrees += 360;
        while (degrees > 180)
            degrees -= 360;
    }
    const double rad = degrees * kDegToRad;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const double t = 1 - c;
    return Mat3{{{t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
                 {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
                 {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c}}};
}

Mat3 product(const Mat3& a, const Mat3& b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// Angle (degrees, 0..180) and unit axis of a rotation matrix.
void toAxisAngle(const Mat3& r, double& degrees, double axis[3])
{
    double c = (r.m[0][0] + r.m[1][1] + r.m[2][2] - 1) / 2;
    if (!(c > -1))
        c = -1;
    if (c > 1)
        c = 1;
    const double theta = std::acos(c);
    if (theta == 0) {
        degrees = 0;
        axis[0] = 0, axis[1] = 1, axis[2] = 0;
        return;
    }
    double v[3] = {r.m[2][1] - r.m[1][2], r.m[0][2] - r.m[2][0], r.m[1][0] - r.m[0][1]};
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (c == -1 || !(len > 1e-9)) {
        // A half turn: M = 2 v v^T - I, so the diagonal gives the axis components. The
        // largest one is taken positive and the others follow from the off-diagonal terms.
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (r.m[i][i] > r.m[k][k])
                k = i;
        const double vk = std::sqrt(std::max(0.0, (r.m[k][k] + 1) / 2));
        for (int i = 0; i < 3; ++i)
            v[i] = i == k ? vk : (vk > 0 ? (r.m[i][k] + r.m[k][i]) / (4 * vk) : 0);
        len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (!(len > 0)) {
            v[0] = 0, v[1] = 1, v[2] = 0;
            len = 1;
        }
    }
    degrees = theta / kDegToRad;
    axis[0] = v[0] / len;
    axis[1] = v[1] / len;
    axis[2] = v[2] / len;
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
        e->pos[0] = fx::neg(e->pos[0]);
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
    MvNodeEntry* hip = nodeEntry(kHipNode);
    if (!hip)
        return;
    const bool turns = placement[3] != 0;
    const Mat3 rp = turns ? rotation(toDouble(placement[3]), toDouble(placement[4]),
                                     toDouble(placement[5]), toDouble(placement[6]))
                          : identity();
    const double h[3] = {toDouble(hip->pos[0]), toDouble(hip->pos[1]), toDouble(hip->pos[2])};
    const double p[3] = {toDouble(placement[0]), toDouble(placement[1]), toDouble(placement[2])};

    // Translation p + R(p)^T h, rotation R(h) R(p): the host sees engine rotations transposed,
    // so there both are the turn R(p)^T applied on the outside of the clip's own motion.
    for (int i = 0; i < 3; ++i)
        hip->pos[i] = fromDouble(p[i] + rp.m[0][i] * h[0] + rp.m[1][i] * h[1] + rp.m[2][i] * h[2]);
    if (!turns)
        return;
    const Mat3 rh = hip->angle != 0 ? rotation(toDouble(hip->angle), toDouble(hip->axis[0]),
                                               toDouble(hip->axis[1]), toDouble(hip->axis[2]))
                                    : identity();
    double degrees, axis[3];
    toAxisAngle(product(rh, rp), degrees, axis);
    hip->angle = fromDouble(degrees);
    hip->axis[0] = fromDouble(axis[0]);
    hip->axis[1] = fromDouble(axis[1]);
    hip->axis[2] = fromDouble(axis[2]);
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
    const fixed loop[7] = {fxFromFloat(loopOffset[0]),
                           fxFromFloat(loopOffset[1]),
                           fxFromFloat(loopOffset[2]),
                           0,
                           0,
                           kFixedOne,
                           0};
    applyPlacement(loop);
    fixed place[7];
    for (int i = 0; i < 7; ++i)
        place[i] = fxFromFloat(placement[i]);
    applyPlacement(place);

    const MvNodeEntry* hip = nodeEntry(kHipNode);
    if (!hip)
        return out;
    for (int i = 0; i < 3; ++i)
        out.pos[i] = fxToFloat(hip->pos[i]);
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
        pos[i] = fxToFloat(e->pos[i]);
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

MvHipSample MvBlock::sampleBlockEnd(bool withoutPlacement)
{
    static const float kNoPlacement[7] = {0, 0, 0, 0, 0, 0, 0};
    const float* placement = withoutPlacement ? kNoPlacement : mPlacement;
    const int32_t pass = truncToInt(static_cast<float>(mDuration) / mSpeed);
    float loop[3] = {0, 0, 0};
    // A pass that rounds to nothing cannot be divided by: the block is its start pose.
    if (pass < 1)
        return sampleClip(mHandle, 0, placement, loop, mMirror);
    int32_t t = mLength;
    const int32_t rest = mLength % pass;
    if (rest > 60)
        t = rest;
    const int32_t passes = static_cast<int32_t>((int64_t(mLength) - 60) / pass);
    for (int i = 0; i < 3; ++i)
        loop[i] = static_cast<float>(passes) * mCycleOffset[i];
    return sampleClip(mHandle, truncToInt(static_cast<float>(t) * mSpeed), placement, loop,
                      mMirror);
}

MvHipSample MvBlock::samplePassEnd(bool withoutPlacement)
{
    static const float kNoPlacement[7] = {0, 0, 0, 0, 0, 0, 0};
    static const float kNoLoop[3] = {0, 0, 0};
    return sampleClip(mHandle, mDuration, withoutPlacement ? kNoPlacement : mPlacement, kNoLoop,
                      mMirror);
}
