#pragma once
// Double-precision vectors and the few rotation helpers motion import needs. Rotations are
// DzQuat (v' = q v q*, a * b applies b first); vectors here stay in doubles because capture
// files hold positions far larger than the limbs whose directions are compared.

#include "dzquat.h"

#include <cmath>

struct MvVec
{
    double x = 0, y = 0, z = 0;

    MvVec() = default;
    MvVec(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    MvVec operator+(const MvVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    MvVec operator-(const MvVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    MvVec operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const MvVec& o) const { return x * o.x + y * o.y + z * o.z; }
    MvVec cross(const MvVec& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
    // The zero vector stays zero.
    MvVec normalized() const
    {
        const double l = length();
        return l > 0 ? *this * (1.0 / l) : MvVec();
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// q applied to v (q of unit length).
MvVec rotate(const DzQuat& q, const MvVec& v);

// The smallest rotation taking direction from onto direction to (both non-zero). Opposite
// directions turn half way about an axis perpendicular to from.
DzQuat rotationBetween(const MvVec& from, const MvVec& to);

// The rotation taking the pair (a1, a2) onto (b1, b2): a1 lands exactly on b1's direction, and
// the plane of a1 and a2 onto the plane of b1 and b2 (a2 on b2's side). Falls back to
// rotationBetween(a1, b1) when either pair is (nearly) parallel.
DzQuat rotationBetweenPairs(const MvVec& a1, const MvVec& a2, const MvVec& b1, const MvVec& b2);

// Angle between two non-zero directions in degrees, 0 .. 180 (exact near 0 and 180).
double angleBetweenDeg(const MvVec& a, const MvVec& b);
