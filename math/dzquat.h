#pragma once

#include "dzrotationorder.h"
#include "dzvec3.h"

class DzMatrix3;

// A rotation quaternion with components x, y, z (vector part) and w (scalar part), held in
// doubles.
//
// The host's rotation sense, the one every part of the host turns vectors by (node transforms,
// world positions, the viewport, Euler channels): DzQuat(axis, angle) has the components
// (axis sin(angle/2), cos(angle/2)) and turns a vector by -angle about the axis in the usual
// right-handed sense, v' = q* v q. Equivalently, DzMatrix3(q) holds the usual right-handed
// matrix of (axis, angle) and the host's matrices act on row vectors (v' = v M). So the product
// a * b applies a first and then b (v (A B) = (v A) B), and DzMatrix3(a * b) ==
// DzMatrix3(a) * DzMatrix3(b). A node's world rotation is local * parent.
//
// The rule to check it by: DzQuat((1, 0, 0), angle) with a positive angle, or a positive
// X Rotate, swings a leg hanging down (-y) forward to +z; a positive Y Rotate on the left
// forearm (which points along +x) bends it forward to +z. The clip engine's rotation (angle a
// about v) turns vectors by +a about v, so the host rotation of it, DzQuat(-v, a), turns them
// exactly as the engine does.
class DzQuat
{
public:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_w = 1.0;

    // The identity rotation.
    DzQuat() = default;
    // From four components as given; when normalize is true the result is scaled to unit length
    // (an all-zero input becomes the identity).
    DzQuat(double x, double y, double z, double w, bool normalize = false);
    // Rotation by angleRadians about axis (any length; a zero axis gives the identity): the
    // components (axis sin(angle/2), cos(angle/2)), which turn vectors by -angleRadians in the
    // right-handed sense (clockwise looking from the axis's tip toward the origin).
    DzQuat(const DzVec3& axis, double angleRadians);
    // From Euler angles in radians (x, y, z) composed in the given order: for order ABC the
    // product DzQuat(A, a) * DzQuat(B, b) * DzQuat(C, c), which turns a vector about A first.
    DzQuat(const DzRotationOrder& order, const DzVec3& anglesRadians);
    // The rotation of a pure rotation matrix.
    explicit DzQuat(const DzMatrix3& m);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double w() const { return m_w; }

    void setValue(double x, double y, double z, double w, bool normalize = false);
    void setValue(const DzVec3& axis, double angleRadians);
    void setValue(const DzRotationOrder& order, const DzVec3& anglesRadians);
    void setValue(const DzMatrix3& m);

    // The four components.
    void getValue(double& x, double& y, double& z, double& w) const;
    // Axis (unit length) and angle in radians, angle in [0, 2*pi]. The identity gives the axis
    // (0, 0, 1) and the angle 0.
    void getValue(DzVec3& axis, double& angleRadians) const;
    // Euler angles in radians (x, y, z) for the given order, such that
    // DzQuat(order, angles) is this rotation. The first and last angles lie in (-pi, pi], the
    // middle one in [-pi/2, pi/2]. At gimbal lock the last angle is 0.
    DzVec3 getValue(const DzRotationOrder& order) const;

    void makeIdentity();
    // True when this is the identity rotation within tolerance (q and -q are the same rotation).
    bool isIdentity(double tolerance = 1e-6) const;

    // this = this * q (the old this applied first, then q).
    DzQuat& operator*=(const DzQuat& q);
    DzQuat operator*(const DzQuat& q) const;
    // (-x, -y, -z, w): the inverse of a unit quaternion.
    [[nodiscard]] DzQuat conjugate() const;
    [[nodiscard]] DzQuat inverse() const;
    double length() const;
    void normalize();
    [[nodiscard]] DzQuat normalized() const;
    double dot(const DzQuat& q) const;

    // The vector v turned by this (unit) quaternion in the host's sense: q* v q, a turn by
    // -angle about the axis.
    DzVec3 multVec(const DzVec3& v) const;

    // Componentwise equality.
    bool operator==(const DzQuat& q) const;
    bool operator!=(const DzQuat& q) const { return !(*this == q); }
    // True when this and q describe the same rotation within tolerance (q or -q).
    bool sameRotation(const DzQuat& q, double tolerance = 1e-6) const;

    // Spherical linear interpolation along the shorter arc; t in [0, 1].
    static DzQuat slerp(const DzQuat& a, const DzQuat& b, double t);
};

// The host quaternion of a right-handed turn by angleDegrees about a unit axis (a clip's
// rotations, a capture's joints): the quaternion of the negated axis, since a host quaternion
// turns vectors by minus its angle. It turns vectors exactly as the turn does.
inline DzQuat hostRotation(float angleDegrees, const float axis[3])
{
    return DzQuat(DzVec3(-axis[0], -axis[1], -axis[2]), angleDegrees * 0.017453292519943295);
}
