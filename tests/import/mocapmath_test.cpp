// The rotation helpers import builds on.

#include "mocapmath.h"

#include <gtest/gtest.h>

namespace {

void expectSameDirection(const MvVec& a, const MvVec& b)
{
    EXPECT_LT(angleBetweenDeg(a, b), 1e-9) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                           << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(MocapMath, RotationBetweenTakesTheShortestTurn)
{
    struct Case
    {
        MvVec from, to;
        double degrees; // of the resulting rotation
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},   {{0, 2, 0}, {0, 5, 0}, 0}, // lengths do not matter
        {{0, 0, 1}, {0, 0, -3}, 180}, // opposite: a half turn about some perpendicular
        {{1, 0, 0}, {-1, 0, 0}, 180}, {{1, 1, 0}, {1, 1, 1e-7}, 4.05e-6},
    };
    for (const Case& c : cases) {
        const DzQuat q = rotationBetween(c.from, c.to);
        expectSameDirection(rotate(q, c.from), c.to);
        DzVec3 axis;
        double rad = 0;
        q.getValue(axis, rad);
        EXPECT_NEAR(rad * 180 / 3.14159265358979323846, c.degrees, 1e-6);
    }
}

TEST(MocapMath, RotationBetweenPairsHoldsTheFirstAndTurnsThePlane)
{
    // The figure's hip: up to the spine and across to the left thigh; the source's, tilted.
    const MvVec a1(0, 5, 0.6), a2(18.4, 0, 0);
    const DzQuat turn = DzQuat(0.1, 0.7, -0.2, 0.6, true);
    const MvVec b1 = rotate(turn, a1) * 0.4;
    const MvVec b2 = rotate(turn, a2) * 3.0;
    const DzQuat q = rotationBetweenPairs(a1, a2, b1, b2);
    expectSameDirection(rotate(q, a1), b1);
    expectSameDirection(rotate(q, a2), b2);
    EXPECT_TRUE(q.sameRotation(turn, 1e-12));

    // When the pairs differ in their angle, the first stays exact and the second keeps its side.
    const MvVec c2 = rotate(turn, MvVec(18.4, 3, 0));
    const DzQuat r = rotationBetweenPairs(a1, a2, b1, c2);
    expectSameDirection(rotate(r, a1), b1);
    EXPECT_GT(rotate(r, a2).dot(c2), 0.9 * a2.length() * c2.length());

    // A parallel second vector carries no twist: only the first turn is made.
    const DzQuat p = rotationBetweenPairs(a1, a1 * 2, b1, b2);
    EXPECT_TRUE(p.sameRotation(rotationBetween(a1, b1), 1e-12));
}

TEST(MocapMath, AngleBetweenStaysExactForTinyAngles)
{
    EXPECT_NEAR(angleBetweenDeg(MvVec(1, 0, 0), MvVec(1, 1e-9, 0)), 5.7295779513e-8, 1e-15);
    EXPECT_DOUBLE_EQ(angleBetweenDeg(MvVec(0, 3, 0), MvVec(0, -1, 0)), 180);
    EXPECT_DOUBLE_EQ(angleBetweenDeg(MvVec(2, 0, 0), MvVec(0, 0, 7)), 90);
}

} // namespace
