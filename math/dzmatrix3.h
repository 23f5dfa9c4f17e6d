#pragma once

#include "dzvec3.h"

class DzQuat;

// A 3 x 3 matrix of doubles, row-major. As everywhere in the host it acts on row vectors
// (v' = v M, see DzQuat), so A * B applies A first. Used for rotations (from and back to
// DzQuat) and for scale.
class DzMatrix3
{
public:
    // m[row][col]
    double m[3][3];

    // The identity.
    DzMatrix3();
    // The identity when identity is true, otherwise all zeros.
    explicit DzMatrix3(bool identity);
    // The rotation matrix of q (q need not be unit length; it is normalised first): the usual
    // right-handed matrix of q's axis and angle, which as a row-vector matrix turns the way q
    // does.
    explicit DzMatrix3(const DzQuat& q);
    DzMatrix3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
              double m21, double m22);

    void makeIdentity();
    // A diagonal scale matrix.
    static DzMatrix3 scale(const DzVec3& s);

    double operator()(int row, int col) const { return m[row][col]; }
    double& operator()(int row, int col) { return m[row][col]; }

    DzMatrix3 operator*(const DzMatrix3& o) const;
    // this = this * o
    DzMatrix3& operator*=(const DzMatrix3& o);
    // v M: v turned (and scaled) by this matrix in the host's sense.
    DzVec3 multVec(const DzVec3& v) const;
    DzMatrix3 transposed() const;
    double determinant() const;

    // The rotation of this matrix (assumed orthonormal with determinant 1).
    DzQuat toQuat() const;

    // The usual right-handed rotation matrix of angleRadians about an axis of any length, by the
    // axis-angle formula R = c I + s [u]x + (1 - c) u u^T with u the normalised axis (c, s the
    // cosine and sine): the same numbers as DzMatrix3(DzQuat(axis, angle)). Read as a column-
    // vector matrix (R v, as the clip engine does) it turns by +angle; through multVec, by
    // -angle. A zero or non-finite axis has no direction and gives the identity.
    static DzMatrix3 axisAngle(double ax, double ay, double az, double angleRadians);
    // The angle (radians, 0 to pi) and unit axis of a rotation matrix, the inverse of axisAngle:
    // the angle from the trace, the axis from the antisymmetric part. No turn gives the angle 0
    // about (0, 1, 0); a half turn takes its axis from the diagonal, its largest component
    // positive.
    void getAxisAngle(double& angleRadians, double axis[3]) const;

    bool equals(const DzMatrix3& o, double tolerance = 1e-9) const;
};
