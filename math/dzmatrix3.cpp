/*
 * Does the 3 x 3 matrix arithmetic and converts rotations between matrix, quaternion and
 * axis-angle form. Products and vectors follow the row-vector rule, while the rotation numbers
 * themselves are those of the usual right-handed matrix, so multVec turns the opposite way to R v.
 * The conversions out of a matrix, toQuat and getAxisAngle, read sums and differences of mirrored
 * off-diagonal elements and need a pure rotation; scaled matrices give wrong angles. Both switch
 * to the diagonal where those differences vanish, at half turns.
 */
#include "dzmatrix3.h"

#include "dzquat.h"

#include <algorithm>
#include <cmath>

DzMatrix3::DzMatrix3()
{
    makeIdentity();
}

DzMatrix3::DzMatrix3(bool identity)
{
    for (auto& row : m) {
        for (double& v : row) {
            v = 0.0;
        }
    }
    if (identity) {
        makeIdentity();
    }
}

DzMatrix3::DzMatrix3(const DzQuat& quat)
{
    // The formulas below hold only for unit length. A zero or non-finite quaternion normalises to
    // the identity and so gives the identity matrix.
    const DzQuat q = quat.normalized();
    const double x = q.m_x, y = q.m_y, z = q.m_z, w = q.m_w;
    m[0][0] = 1.0 - 2.0 * (y * y + z * z);
    m[0][1] = 2.0 * (x * y - z * w);
    m[0][2] = 2.0 * (x * z + y * w);
    m[1][0] = 2.0 * (x * y + z * w);
    m[1][1] = 1.0 - 2.0 * (x * x + z * z);
    m[1][2] = 2.0 * (y * z - x * w);
    m[2][0] = 2.0 * (x * z - y * w);
    m[2][1] = 2.0 * (y * z + x * w);
    m[2][2] = 1.0 - 2.0 * (x * x + y * y);
}

DzMatrix3::DzMatrix3(double m00, double m01, double m02, double m10, double m11, double m12,
                     double m20, double m21, double m22)
{
    m[0][0] = m00;
    m[0][1] = m01;
    m[0][2] = m02;
    m[1][0] = m10;
    m[1][1] = m11;
    m[1][2] = m12;
    m[2][0] = m20;
    m[2][1] = m21;
    m[2][2] = m22;
}

void DzMatrix3::makeIdentity()
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = r == c ? 1.0 : 0.0;
        }
    }
}

DzMatrix3 DzMatrix3::scale(const DzVec3& s)
{
    return DzMatrix3(s.m_x, 0, 0, 0, s.m_y, 0, 0, 0, s.m_z);
}

DzMatrix3 DzMatrix3::operator*(const DzMatrix3& o) const
{
    // The sums go into a separate matrix, so both operands stay intact until the end and m *= m
    // works.
    DzMatrix3 r(false);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += m[i][k] * o.m[k][j];
            }
            r.m[i][j] = sum;
        }
    }
    return r;
}

DzMatrix3& DzMatrix3::operator*=(const DzMatrix3& o)
{
    *this = *this * o;
    return *this;
}

DzVec3 DzMatrix3::multVec(const DzVec3& v) const
{
    const double x = v.m_x, y = v.m_y, z = v.m_z;
    // Each result component is v dotted with a column, not a row. With axisAngle(0, 0, 1, pi/2),
    // whose first row is (0, -1, 0), the vector (1, 0, 0) becomes (0, -1, 0).
    return DzVec3(x * m[0][0] + y * m[1][0] + z * m[2][0], x * m[0][1] + y * m[1][1] + z * m[2][1],
                  x * m[0][2] + y * m[1][2] + z * m[2][2]);
}

DzMatrix3 DzMatrix3::transposed() const
{
    return DzMatrix3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                     m[2][2]);
}

double DzMatrix3::determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

DzQuat DzMatrix3::toQuat() const
{
    // Take the largest of w, x, y, z from the diagonal first so the divisions stay well
    // conditioned for every rotation, including half turns.
    const double trace = m[0][0] + m[1][1] + m[2][2];
    double x, y, z, w;
    if (trace > 0.0) {
        // For a unit quaternion the trace is 4w^2 - 1, so s is 4w, and m[2][1] - m[1][2] = 4xw
        // divided by s leaves x.
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // Here s is 4x. A half turn about x has the diagonal (1, -1, -1), so s = 4, x = 1 and w =
        // 0.
        const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2.0;
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25 * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2.0;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25 * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        // Ties with m[2][2] for the largest element also end here: a half turn about (1, 0, 1) has
        // the diagonal (0, -1, 0) and gives z = x = 0.707.
        const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2.0;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25 * s;
    }
    // Keep w non-negative so equal rotations give equal components.
    if (w < 0.0) {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    return DzQuat(x, y, z, w, true);
}

bool DzMatrix3::equals(const DzMatrix3& o, double tolerance) const
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (std::fabs(m[r][c] - o.m[r][c]) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

DzMatrix3 DzMatrix3::axisAngle(double ax, double ay, double az, double angleRadians)
{
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    // Written as a negation so that a NaN length is caught too, before the divisions.
    if (!(len > 0) || !std::isfinite(len))
        return DzMatrix3();
    ax /= len;
    ay /= len;
    az /= len;
    const double c = std::cos(angleRadians);
    const double s = std::sin(angleRadians);
    const double t = 1 - c;
    return DzMatrix3(t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay,
                     t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax,
                     t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c);
}

void DzMatrix3::getAxisAngle(double& angleRadians, double axis[3]) const
{
    double c = (m[0][0] + m[1][1] + m[2][2] - 1) / 2;
    // Rounding can push the cosine just outside [-1, 1], where acos gives NaN. The negated test
    // also turns a NaN into -1.
    if (!(c > -1))
        c = -1;
    if (c > 1)
        c = 1;
    const double theta = std::acos(c);
    if (theta == 0) {
        angleRadians = 0;
        axis[0] = 0, axis[1] = 1, axis[2] = 0;
        return;
    }
    // For a rotation this is the axis times 2 sin(theta): a quarter turn about z gives (0, 0, 2).
    // It shrinks to nothing near a half turn, hence the length test below.
    double v[3] = {m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]};
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (c == -1 || !(len > 1e-9)) {
        // A half turn: M = 2 v v^T - I, so the diagonal gives the axis components. The largest
        // one is taken positive and the others follow from the off-diagonal terms.
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (m[i][i] > m[k][k])
                k = i;
        // The diagonal element is 2 vk^2 - 1. For a half turn about (0.6, 0.8, 0) the largest is
        // 0.28, so vk = 0.8, and the first component is (0.96 + 0.96) / 3.2 = 0.6.
        const double vk = std::sqrt(std::max(0.0, (m[k][k] + 1) / 2));
        for (int i = 0; i < 3; ++i)
            v[i] = i == k ? vk : (vk > 0 ? (m[i][k] + m[k][i]) / (4 * vk) : 0);
        len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Without a usable diagonal, the axis falls back to y so that the division below never
        // meets zero.
        if (!(len > 0)) {
            v[0] = 0, v[1] = 1, v[2] = 0;
            len = 1;
        }
    }
    angleRadians = theta;
    axis[0] = v[0] / len;
    axis[1] = v[1] / len;
    axis[2] = v[2] / len;
}
