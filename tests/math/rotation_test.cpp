#include "dzmatrix3.h"
#include "dzquat.h"
#include "dzrotationorder.h"
#include "dzvec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// Sine and cosine of 45 degrees. A quaternion holds half the turn, so this is what a 90 degree
// rotation shows in its axis part and in w.
const double kHalf = std::sqrt(0.5);

// All six ways to order three different axes; the Euler tests loop over them, because each order
// has its own axis positions and signs.
const DzRotationOrder::Order kAllOrders[] = {DzRotationOrder::XYZ, DzRotationOrder::XZY,
                                             DzRotationOrder::YXZ, DzRotationOrder::YZX,
                                             DzRotationOrder::ZXY, DzRotationOrder::ZYX};

// The looser default suits vectors, whose components are kept as floats, while the quaternion
// check below defaults to 1e-9. A tolerance of 0 asks for exact equality in both.
void expectVec(const DzVec3& v, double x, double y, double z, double tol = 1e-6)
{
    EXPECT_NEAR(v.m_x, x, tol);
    EXPECT_NEAR(v.m_y, y, tol);
    EXPECT_NEAR(v.m_z, z, tol);
}

void expectQuat(const DzQuat& q, double x, double y, double z, double w, double tol = 1e-9)
{
    EXPECT_NEAR(q.m_x, x, tol);
    EXPECT_NEAR(q.m_y, y, tol);
    EXPECT_NEAR(q.m_z, z, tol);
    EXPECT_NEAR(q.m_w, w, tol);
}

// Euler angles in degrees, named by the place of their axis in a rotation order.
struct OrderedAngles
{
    double first, middle, last;
};

// The angles in radians, each on the axis the order gives its place.
DzVec3 onOrderAxes(const DzRotationOrder& order, const OrderedAngles& a)
{
    DzVec3 v;
    // The vector is indexed by axis and not by place: for YZX the angles 10, 20, 30 land on y, z
    // and x, so v holds 30, 10, 20 degrees.
    v[order.firstAxis()] = float(a.first * kDeg);
    v[order.secondAxis()] = float(a.middle * kDeg);
    v[order.thirdAxis()] = float(a.last * kDeg);
    return v;
}

// Rotation about one coordinate axis, written out by hand.
DzMatrix3 axisMatrix(int axis, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // The nine numbers are given row by row. A positive angle takes y to z, z to x and x to y, so
    // the sine signs of the y matrix are mirrored compared with the other two.
    switch (axis) {
    case 0:
        return DzMatrix3(1, 0, 0, 0, c, -s, 0, s, c);
    case 1:
        return DzMatrix3(c, 0, s, 0, 1, 0, -s, 0, c);
    default:
        return DzMatrix3(c, -s, 0, s, c, 0, 0, 0, 1);
    }
}
} // namespace

// The expected parts are the unit axis times the sine of half the angle, then its cosine. For 120
// degrees about (1, 1, 1) that is 0.577 * 0.866 = 0.5 for each axis and cos 60 = 0.5 for w.
TEST(DzQuat, AxisAngleConstructionMatchesHandValues)
{
    struct Case
    {
        DzVec3 axis;
        double degrees;
        double x, y, z, w;
    };
    const Case cases[] = {
        {DzVec3(0.0f, 0.0f, 1.0f), 90, 0, 0, kHalf, kHalf},
        {DzVec3(2.0f, 0.0f, 0.0f), 180, 1, 0, 0, 0}, // axis length does not matter
        {DzVec3(0.0f, -1.0f, 0.0f), 60, 0, -0.5, 0, std::sqrt(0.75)},
        {DzVec3(1.0f, 1.0f, 1.0f), 120, 0.5, 0.5, 0.5, 0.5},
        {DzVec3(0.0f, 0.0f, 0.0f), 45, 0, 0, 0, 1}, // no axis: identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        expectQuat(DzQuat(c.axis, c.degrees * kDeg), c.x, c.y, c.z, c.w, 1e-7);
    }
}

TEST(DzQuat, TurnsVectorsByMinusItsAngle)
{
    // The host's sense: DzQuat(axis, a) turns by -a about the axis. A quarter turn about +z
    // takes x to -y and y to x.
    const DzQuat z90(DzVec3(0.0f, 0.0f, 1.0f), kPi / 2);
    expectVec(z90.multVec(DzVec3(1.0f, 0.0f, 0.0f)), 0, -1, 0);
    expectVec(z90.multVec(DzVec3(0.0f, 1.0f, 0.0f)), 1, 0, 0);
    // The rule the docs give: a positive angle about +x swings a leg hanging down forward (+z);
    // a positive angle about +y takes the left forearm (+x) forward too.
    const DzVec3 leg = DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 30 * kDeg).multVec(DzVec3(0.0f, -1.0f, 0.0f));
    expectVec(leg, 0, -std::cos(30 * kDeg), std::sin(30 * kDeg));
    const DzVec3 arm = DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 30 * kDeg).multVec(DzVec3(1.0f, 0.0f, 0.0f));
    expectVec(arm, std::cos(30 * kDeg), 0, std::sin(30 * kDeg));
    // So the quaternion of the negated axis turns the usual right-handed way: the host rotation
    // of an engine rotation (a about v) is DzQuat(-v, a), which turns as R(v, a) v does.
    const DzVec3 v(0.3f, -0.5f, 0.8f);
    const DzVec3 p(1.5f, -2.0f, 0.25f);
    const DzMatrix3 engine = DzMatrix3::axisAngle(v.x(), v.y(), v.z(), 1.1);
    const DzVec3 want(engine.m[0][0] * p.x() + engine.m[0][1] * p.y() + engine.m[0][2] * p.z(),
                      engine.m[1][0] * p.x() + engine.m[1][1] * p.y() + engine.m[1][2] * p.z(),
                      engine.m[2][0] * p.x() + engine.m[2][1] * p.y() + engine.m[2][2] * p.z());
    EXPECT_TRUE(DzQuat(-v, 1.1).multVec(p).equals(want, 1e-5));
}

TEST(DzQuat, ProductAppliesLeftOperandFirst)
{
    // z90 * x90 by hand: (0.5, 0.5, 0.5, 0.5), the components of 120 degrees about (1, 1, 1).
    DzQuat q = DzQuat(DzVec3(0.0f, 0.0f, 1.0f), kPi / 2);
    q *= DzQuat(DzVec3(1.0f, 0.0f, 0.0f), kPi / 2);
    expectQuat(q, 0.5, 0.5, 0.5, 0.5);
    // z90 takes y to x, then x90 leaves x; z90 takes x to -y, then x90 takes -y to z.
    expectVec(q.multVec(DzVec3(0.0f, 1.0f, 0.0f)), 1, 0, 0);
    expectVec(q.multVec(DzVec3(1.0f, 0.0f, 0.0f)), 0, 0, 1);

    // The other order is a different rotation.
    DzQuat r = DzQuat(DzVec3(1.0f, 0.0f, 0.0f), kPi / 2);
    r *= DzQuat(DzVec3(0.0f, 0.0f, 1.0f), kPi / 2);
    expectQuat(r, 0.5, -0.5, 0.5, 0.5);
}

TEST(DzQuat, ConjugateUndoesRotation)
{
    const DzQuat q(DzVec3(0.3f, -0.5f, 0.8f), 1.234);
    const DzQuat c = q.conjugate();
    // Conjugation only changes signs, so no rounding is allowed for.
    expectQuat(c, -q.m_x, -q.m_y, -q.m_z, q.m_w, 0);
    // The conjugate is the inverse only for a unit quaternion, which the axis-angle constructor
    // delivers here although the given axis is not of unit length.
    EXPECT_TRUE((q * c).isIdentity(1e-12));
    const DzVec3 v(1.5f, -2.0f, 0.25f);
    expectVec(c.multVec(q.multVec(v)), 1.5, -2.0, 0.25, 1e-6);
}

// A full turn gives w = -1 with an axis part of about 1e-16 from rounding, so both signs of w must
// pass. A turn of 0.001 leaves 0.0005 in x and must fail, and so must a w of 0.5, which is no unit
// quaternion.
TEST(DzQuat, IdentityTest)
{
    struct Case
    {
        DzQuat q;
        bool identity;
    };
    const Case cases[] = {
        {DzQuat(), true},
        {DzQuat(0, 0, 0, -1), true}, // the same rotation as +1
        {DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 0.0), true},
        {DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 2 * kPi), true},
        {DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 1e-3), false},
        {DzQuat(0, 0, 0, 0.5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.q.isIdentity(), c.identity) << c.q.m_x << " " << c.q.m_w;
    }
    DzQuat q(DzVec3(0.0f, 1.0f, 0.0f), 1.0);
    q.makeIdentity();
    EXPECT_EQ(q, DzQuat());
}

TEST(DzQuat, FourDoublesWithNormalizeFlag)
{
    // The length of (0, 0, 3, 4) is 5, which gives 0.6 and 0.8. Without the flag the numbers are
    // stored untouched, and an all-zero input, which has no direction to scale, becomes the
    // identity.
    expectQuat(DzQuat(0, 0, 3, 4, true), 0, 0, 0.6, 0.8);
    expectQuat(DzQuat(0, 0, 3, 4, false), 0, 0, 3, 4, 0);
    expectQuat(DzQuat(0, 0, 0, 0, true), 0, 0, 0, 1, 0);
    DzQuat q;
    q.setValue(2, 0, 0, 0, true);
    expectQuat(q, 1, 0, 0, 0);
}

TEST(DzQuat, AxisAngleRoundTrip)
{
    struct Case
    {
        DzVec3 axis;
        double degrees;
    };
    const Case cases[] = {
        {DzVec3(0.0f, 1.0f, 0.0f), 30},    {DzVec3(1.0f, 2.0f, -3.0f), 1e-4},
        {DzVec3(1.0f, 0.0f, 0.0f), 179.9}, {DzVec3(0.0f, 0.0f, -1.0f), 180.0},
        {DzVec3(0.6f, 0.0f, 0.8f), 180.1}, {DzVec3(-1.0f, 1.0f, 0.0f), 359.0},
        {DzVec3(0.0f, 1.0f, 0.0f), -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const DzQuat q(c.axis, c.degrees * kDeg);
        DzVec3 axis;
        // Starts outside the valid range, so an angle that was never written fails the next check.
        double angle = -1;
        q.getValue(axis, angle);
        EXPECT_GE(angle, 0.0);
        EXPECT_LE(angle, 2 * kPi);
        EXPECT_NEAR(axis.length(), 1.0, 1e-6);
        // The axis comes back either as given or flipped with the angle mirrored.
        const DzVec3 unit = c.axis.normalized();
        // Brings the angle into one full turn, adding two turns first because fmod keeps the sign
        // of its input: -90 becomes 630 and then 270 degrees.
        const double expected = std::fmod(c.degrees * kDeg + 4 * kPi, 2 * kPi);
        if (axis.dot(unit) > 0) {
            EXPECT_NEAR(angle, expected, 1e-6);
        } else {
            // The same turn seen from the opposite axis: 270 degrees about +y is 90 about -y.
            EXPECT_NEAR(angle, 2 * kPi - expected, 1e-6);
        }
        EXPECT_TRUE(DzQuat(axis, angle).sameRotation(q, 1e-12));
    }

    DzVec3 axis;
    double angle = 1;
    // The identity has no axis of its own, so +z is the agreed answer, exactly. The matrix version
    // of this query answers +y instead.
    DzQuat().getValue(axis, angle);
    EXPECT_EQ(angle, 0.0);
    expectVec(axis, 0, 0, 1, 0);
}

TEST(DzMatrix3, FromQuatMatchesHandMatrices)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (double deg : {90.0, -30.0, 180.0}) {
            DzVec3 a;
            a[axis] = 1.0f;
            EXPECT_TRUE(
                DzMatrix3(DzQuat(a, deg * kDeg)).equals(axisMatrix(axis, deg * kDeg), 1e-12))
                << axis << " " << deg;
        }
    }
    // 90 about z, on row vectors (v M): x -> -y, y -> x, as the quaternion turns them.
    const DzMatrix3 m(DzQuat(DzVec3(0.0f, 0.0f, 1.0f), kPi / 2));
    expectVec(m.multVec(DzVec3(1.0f, 0.0f, 0.0f)), 0, -1, 0);
    expectVec(m.multVec(DzVec3(0.0f, 1.0f, 0.0f)), 1, 0, 0);
    EXPECT_NEAR(m.determinant(), 1.0, 1e-12);
}

TEST(DzMatrix3, ProductMatchesQuatProduct)
{
    const DzQuat qs[] = {
        DzQuat(DzVec3(1.0f, 2.0f, 3.0f), 0.7), DzQuat(DzVec3(-1.0f, 0.0f, 1.0f), 2.9),
        DzQuat(DzVec3(0.0f, 1.0f, 0.0f), -1.1), DzQuat(DzVec3(0.3f, 0.3f, -1.0f), kPi)};
    // Each of the four is paired with each, itself included, in both orders, so a product with
    // swapped operands cannot pass.
    for (const DzQuat& a : qs) {
        for (const DzQuat& b : qs) {
            DzMatrix3 m(a);
            m *= DzMatrix3(b);
            EXPECT_TRUE(m.equals(DzMatrix3(a * b), 1e-12));
            const DzVec3 v(0.5f, -1.0f, 2.0f);
            const DzVec3 viaMatrix = m.multVec(v);
            const DzVec3 viaQuat = (a * b).multVec(v);
            // Looser than the matrix comparison, because the vectors go through float components.
            EXPECT_TRUE(viaMatrix.equals(viaQuat, 1e-5));
        }
    }
}

// At a half turn w is 0 and the matrix trace, 1 + 2 cos a, is -1, so the axis cannot be found by
// dividing by w. The half turns about x, y and z each make a different diagonal element the
// largest.
TEST(DzMatrix3, BackToQuatIncludingHalfTurns)
{
    const struct
    {
        DzVec3 axis;
        double degrees;
    } cases[] = {
        {DzVec3(1.0f, 0.0f, 0.0f), 180},     {DzVec3(0.0f, 1.0f, 0.0f), 180},
        {DzVec3(0.0f, 0.0f, 1.0f), 180},     {DzVec3(1.0f, 1.0f, 0.0f), 180},
        {DzVec3(1.0f, -2.0f, 0.5f), 179.99}, {DzVec3(0.2f, 0.9f, -0.1f), 10},
        {DzVec3(0.0f, 0.0f, 1.0f), 0},       {DzVec3(-0.5f, 0.5f, 0.7f), 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const DzQuat q(c.axis, c.degrees * kDeg);
        const DzQuat back = DzMatrix3(q).toQuat();
        // A quaternion and its negative are the same rotation, so signs may differ. For 300
        // degrees q has w = cos 150 = -0.866, while the one from the matrix has +0.866.
        EXPECT_TRUE(back.sameRotation(q, 1e-12));
        EXPECT_GE(back.m_w, 0.0);
        DzQuat viaSet;
        viaSet.setValue(DzMatrix3(q));
        EXPECT_TRUE(viaSet.sameRotation(q, 1e-12));
    }
}

TEST(DzMatrix3, AxisAngleFormulaAndItsInverse)
{
    // The formula gives the hand matrices for the coordinate axes, whatever the axis length.
    for (int axis = 0; axis < 3; ++axis) {
        for (double deg : {90.0, -30.0, 135.0}) {
            double v[3] = {0, 0, 0};
            v[axis] = 2.5;
            EXPECT_TRUE(DzMatrix3::axisAngle(v[0], v[1], v[2], deg * kDeg)
                            .equals(axisMatrix(axis, deg * kDeg), 1e-12))
                << axis << " " << deg;
        }
    }
    // An axis with no length or with a NaN in it gives exactly the identity, so no NaN spreads
    // into the matrix.
    EXPECT_TRUE(DzMatrix3::axisAngle(0, 0, 0, 1.0).equals(DzMatrix3(), 0));
    EXPECT_TRUE(DzMatrix3::axisAngle(NAN, 1, 0, 1.0).equals(DzMatrix3(), 0));

    const struct
    {
        double axis[3];
        // The given turn may go past 180 degrees, but the answer stays within 0 to 180. 300
        // degrees therefore comes back as 60 about the reversed unit axis: (1, -2, 0.5) has length
        // 2.291, and 1 / 2.291 = 0.436 returns as -0.436.
        double degrees;
        double angle;   // what comes back, degrees
        double back[3]; // and its axis
    } cases[] = {
        {{0, 1, 0}, 40, 40, {0, 1, 0}},
        {{1, -2, 0.5}, 300, 60, {-0.4364358, 0.8728716, -0.2182179}}, // the shorter way round
        {{0, 0, -1}, 180, 180, {0, 0, 1}}, // a half turn: its largest component positive
        {{1, 1, 0}, 180, 180, {0.7071068, 0.7071068, 0}},
        {{0, 0, 1}, 0, 0, {0, 1, 0}}, // no turn: about +y
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const DzMatrix3 m = DzMatrix3::axisAngle(c.axis[0], c.axis[1], c.axis[2], c.degrees * kDeg);
        // Ties this formula to the quaternion route, so both constructors must agree on sense and
        // on scaling the axis.
        EXPECT_TRUE(m.equals(
            DzMatrix3(DzQuat(DzVec3(c.axis[0], c.axis[1], c.axis[2]), c.degrees * kDeg)), 1e-12));
        double angle = -1, axis[3] = {-1, -1, -1};
        m.getAxisAngle(angle, axis);
        EXPECT_NEAR(angle / kDeg, c.angle, 1e-9);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(axis[i], c.back[i], 1e-6);
    }
}

TEST(DzQuatEuler, ComposesAxesInOrderFirstTurnsFirst)
{
    // YZX with x = 30, y = 40, z = 50 degrees has the matrix R_y(40) R_z(50) R_x(30), which on
    // row vectors turns about y first, then z, then x.
    const DzVec3 angles(30 * kDeg, 40 * kDeg, 50 * kDeg);
    const DzQuat q(DzRotationOrder(DzRotationOrder::YZX), angles);
    const DzMatrix3 hand =
        axisMatrix(1, 40 * kDeg) * axisMatrix(2, 50 * kDeg) * axisMatrix(0, 30 * kDeg);
    EXPECT_TRUE(DzMatrix3(q).equals(hand, 1e-7));
    const DzVec3 v(0.5f, -1.0f, 2.0f);
    const DzVec3 stepwise =
        DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 30 * kDeg)
            .multVec(DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 50 * kDeg)
                         .multVec(DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 40 * kDeg).multVec(v)));
    EXPECT_TRUE(q.multVec(v).equals(stepwise, 1e-5));

    // A single angle is a plain axis rotation whatever the order.
    for (DzRotationOrder::Order o : kAllOrders) {
        const DzQuat only(DzRotationOrder(o), DzVec3(0.0, 0.0, kPi / 2));
        expectQuat(only, 0, 0, kHalf, kHalf, 1e-7);
    }
}

TEST(DzQuatEuler, RoundTripForEveryOrder)
{
    // The middle angle goes on the middle axis of each order, so gimbal-lock cases land on the
    // right axis.
    const OrderedAngles cases[] = {
        {10, 20, 30},    {-45, 60, -120}, {179.9, 10, -5}, {-179.9, -30, 179.9}, {90, 89.9, -90},
        {5, -89.99, 40}, {0, 0, 0},       {135, -45, 170}, {-0.001, 0.002, 0},
    };
    for (DzRotationOrder::Order o : kAllOrders) {
        const DzRotationOrder order(o);
        for (const OrderedAngles& c : cases) {
            SCOPED_TRACE(std::string(order.toString()) + " " + std::to_string(c.first) + " " +
                         std::to_string(c.middle) + " " + std::to_string(c.last));
            const DzVec3 in = onOrderAxes(order, c);
            const DzQuat q(order, in);
            const DzVec3 out = q.getValue(order);
            // Inside the canonical ranges and away from gimbal lock the angles come back.
            EXPECT_NEAR(out[order.firstAxis()], in[order.firstAxis()], 2e-5);
            EXPECT_NEAR(out[order.secondAxis()], in[order.secondAxis()], 2e-5);
            EXPECT_NEAR(out[order.thirdAxis()], in[order.thirdAxis()], 2e-5);
            // Also compared as a rotation, because near a middle angle of 90 degrees the outer
            // axes almost coincide and small errors in the two angles can offset each other.
            EXPECT_TRUE(DzQuat(order, out).sameRotation(q, 1e-9));
        }
    }
}

TEST(DzQuatEuler, GimbalLockAndOutOfRangeAnglesKeepTheRotation)
{
    // These do not come back as given. A middle of 100 has a twin within range: (10, 100, 30) is
    // the same turn as (-170, 80, -150). At 90, or at 270, which equals -90, only a combination of
    // the outer angles is determined.
    const OrderedAngles cases[] = {
        {30, 90, 20},  {-70, -90, 45},  {0, 90, 0},      {200, 10, 0},
        {10, 100, 30}, {-10, 270, 400}, {179, 90, -179},
    };
    for (DzRotationOrder::Order o : kAllOrders) {
        const DzRotationOrder order(o);
        for (const OrderedAngles& c : cases) {
            SCOPED_TRACE(std::string(order.toString()) + " " + std::to_string(c.first) + " " +
                         std::to_string(c.middle));
            const DzVec3 in = onOrderAxes(order, c);
            const DzQuat q(order, in);
            const DzVec3 out = q.getValue(order);
            // The slack is needed because pi / 2 rounded to a float is about 4e-8 larger than the
            // double.
            EXPECT_LE(std::fabs(out[order.secondAxis()]), kPi / 2 + 1e-6);
            EXPECT_TRUE(DzQuat(order, out).sameRotation(q, 1e-9));
            // Every vector is turned the same way by the recovered angles.
            const DzVec3 v(0.3f, -0.7f, 0.64f);
            // A check on the effect itself, which does not lean on how sameRotation compares.
            EXPECT_TRUE(DzQuat(order, out).multVec(v).equals(q.multVec(v), 1e-5));
        }
    }
}

TEST(DzRotationOrder, NamesAndAxes)
{
    struct Case
    {
        const char* name;
        int a, b, c;
        bool cyclic;
    };
    // Axes are numbered 0, 1, 2 for x, y, z. The cyclic orders are those reached from XYZ by
    // rotating the letters: XYZ, YZX and ZXY.
    const Case cases[] = {{"XYZ", 0, 1, 2, true}, {"XZY", 0, 2, 1, false}, {"YXZ", 1, 0, 2, false},
                          {"YZX", 1, 2, 0, true}, {"ZXY", 2, 0, 1, true},  {"ZYX", 2, 1, 0, false}};
    for (const Case& c : cases) {
        DzRotationOrder order;
        // Stops the test on failure, since the checks below would otherwise read an order that was
        // never parsed.
        ASSERT_TRUE(DzRotationOrder::fromString(c.name, order)) << c.name;
        EXPECT_STREQ(order.toString(), c.name);
        EXPECT_EQ(order.firstAxis(), c.a);
        EXPECT_EQ(order.secondAxis(), c.b);
        EXPECT_EQ(order.thirdAxis(), c.c);
        EXPECT_EQ(order.isCyclic(), c.cyclic);
    }
    DzRotationOrder order(DzRotationOrder::ZYX);
    EXPECT_FALSE(DzRotationOrder::fromString("xyz", order));
    EXPECT_FALSE(DzRotationOrder::fromString(nullptr, order));
    // Names are matched with their case, null is refused, and a failed parse leaves the caller's
    // order as it was.
    EXPECT_EQ(order.getOrder(), DzRotationOrder::ZYX);
}

TEST(DzQuatEuler, ExactGimbalLockPutsTheTurnOnTheFirstAxis)
{
    // Built in double precision so the middle angle is exactly +-90 degrees.
    for (DzRotationOrder::Order o : kAllOrders) {
        const DzRotationOrder order(o);
        for (double middle : {kPi / 2, -kPi / 2}) {
            for (double first : {0.0, 0.6, -2.5}) {
                SCOPED_TRACE(std::string(order.toString()) + " " + std::to_string(middle) + " " +
                             std::to_string(first));
                DzVec3 a, b, c;
                a[order.firstAxis()] = 1.0f;
                b[order.secondAxis()] = 1.0f;
                c[order.thirdAxis()] = 1.0f;
                // Multiplied from three separate turns, since a middle angle passed through a
                // float vector would miss 90 degrees by about 4e-8.
                const DzQuat q = DzQuat(a, first) * DzQuat(b, middle) * DzQuat(c, 0.4);
                const DzVec3 out = q.getValue(order);
                EXPECT_NEAR(std::fabs(out[order.secondAxis()]), kPi / 2, 1e-6);
                // Compared as a rotation, since at the lock the last turn acts about the first
                // axis. For XYZ with middle +90 the turns 0.6 and 0.4 add up to 1.0 about x, and
                // with -90 they leave 0.2.
                EXPECT_TRUE(DzQuat(order, out).sameRotation(q, 1e-9));
            }
        }
    }
}

namespace {

// The angles as the generic conversion gives them: the full matrix of the rotation and
// std::atan2 on its numbers.
DzVec3 eulerThroughTheMatrix(const DzQuat& q, const DzRotationOrder& order)
{
    const DzMatrix3 m(q);
    const int i = order.firstAxis();
    const int j = order.secondAxis();
    const int k = order.thirdAxis();
    const double s = order.isCyclic() ? 1.0 : -1.0;
    const double cosB = std::sqrt(m.m[i][i] * m.m[i][i] + m.m[i][j] * m.m[i][j]);
    double a = 0, c = 0;
    const double b = std::atan2(s * m.m[i][k], cosB);
    if (cosB > 1e-9) {
        a = std::atan2(-s * m.m[j][k], m.m[k][k]);
        c = std::atan2(-s * m.m[i][j], m.m[i][i]);
    } else {
        a = std::atan2(s * m.m[k][j], m.m[j][j]);
    }
    DzVec3 out;
    out[i] = static_cast<float>(a);
    out[j] = static_cast<float>(b);
    out[k] = static_cast<float>(c);
    return out;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Posing converts every bone's rotation at every frame, so the conversion works out only the
// matrix numbers it needs and its own arctangent; the channels it fills must hold exactly what
// the generic conversion gives, bit for bit: over random rotations of every size, rotations
// about one axis, near and at gimbal lock, tiny turns, half turns and unnormalised input.
TEST(DzQuatEuler, ClosedFormGivesExactlyTheAnglesOfTheMatrixForm)
{
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<DzQuat> rotations;
    for (int n = 0; n < 60000; ++n) {
        DzQuat q(unit(rng), unit(rng), unit(rng), unit(rng), true);
        switch (n % 6) {
        case 1: // a small turn, as most bones make
            q = DzQuat(DzVec3(float(unit(rng)), float(unit(rng)), float(unit(rng))),
                       unit(rng) * 0.3);
            break;
        case 2: // about one axis, so two matrix numbers are zero
            q = DzQuat(DzVec3(n % 4 == 0 ? 1.0f : 0.0f, n % 4 == 2 ? 1.0f : 0.0f, 0.0f),
                       unit(rng) * kPi);
            break;
        case 3: // unnormalised
            q = DzQuat(q.m_x * 3.0, q.m_y * 3.0, q.m_z * 3.0, q.m_w * 3.0);
            break;
        case 4: // tiny
            q = DzQuat(DzVec3(0.3f, -0.5f, 0.8f), unit(rng) * 1e-7);
            break;
        default:
            break;
        }
        rotations.push_back(q);
    }
    for (double middle : {kPi / 2, -kPi / 2, kPi / 2 - 1e-10, kPi / 2 - 1e-5}) {
        for (double first : {0.0, 0.6, -2.5, kPi}) {
            rotations.push_back(DzQuat(DzVec3(1.0f, 0.0f, 0.0f), first) *
                                DzQuat(DzVec3(0.0f, 1.0f, 0.0f), middle) *
                                DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 0.4));
        }
    }
    for (const DzQuat& q : {DzQuat(), DzQuat(0, 0, 0, -1), DzQuat(1, 0, 0, 0), DzQuat(0, 0, 0, 0),
                            DzQuat(0, 1, 0, 0), DzQuat(0, 0, 1, 0), DzQuat(kHalf, 0, 0, -kHalf)})
        rotations.push_back(q);
    int differing = 0;
    for (DzRotationOrder::Order o : kAllOrders) {
        const DzRotationOrder order(o);
        for (const DzQuat& q : rotations) {
            const DzVec3 got = q.getValue(order);
            const DzVec3 want = eulerThroughTheMatrix(q, order);
            for (int c = 0; c < 3; ++c) {
                if (!sameBits(got[c], want[c]) && differing++ < 5)
                    ADD_FAILURE() << order.toString() << " (" << q.m_x << ", " << q.m_y << ", "
                                  << q.m_z << ", " << q.m_w << ") angle " << c << ": "
                                  << got[c] << " instead of " << want[c];
            }
        }
    }
    EXPECT_EQ(differing, 0);
}
