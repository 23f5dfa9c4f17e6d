#include "dzquat.h"

#include "dzmatrix3.h"

#include <algorithm>
#include <cmath>

namespace {

// Quaternion of a rotation by angle about coordinate axis `axis` (0 = x, 1 = y, 2 = z).
DzQuat axisRotation(int axis, double angle)
{
    const double s = std::sin(angle * 0.5);
    const double c = std::cos(angle * 0.5);
    return DzQuat(axis == 0 ? s : 0.0, axis == 1 ? s : 0.0, axis == 2 ? s : 0.0, c);
}
} // namespace

DzQuat::DzQuat(double x, double y, double z, double w, bool normalize)
{
    setValue(x, y, z, w, normalize);
}

DzQuat::DzQuat(const DzVec3& axis, double angleRadians)
{
    setValue(axis, angleRadians);
}

DzQuat::DzQuat(const DzRotationOrder& order, const DzVec3& anglesRadians)
{
    setValue(order, anglesRadians);
}

DzQuat::DzQuat(const DzMatrix3& m)
{
    setValue(m);
}

void DzQuat::setValue(double x, double y, double z, double w, bool normalize)
{
    m_x = x;
    m_y = y;
    m_z = z;
    m_w = w;
    if (normalize) {
        this->normalize();
    }
}

void DzQuat::setValue(const DzVec3& axis, double angleRadians)
{
    const double len = axis.length();
    if (len == 0.0 || !std::isfinite(len) || !std::isfinite(angleRadians)) {
        makeIdentity();
        return;
    }
    const double s = std::sin(angleRadians * 0.5) / len;
    m_x = axis.m_x * s;
    m_y = axis.m_y * s;
    m_z = axis.m_z * s;
    m_w = std::cos(angleRadians * 0.5);
}

void DzQuat::setValue(const DzRotationOrder& order, const DzVec3& angles)
{
    const int a = order.firstAxis();
    const int b = order.secondAxis();
    const int c = order.thirdAxis();
    DzQuat q = axisRotation(a, angles[a]);
    q *= axisRotation(b, angles[b]);
    q *= axisRotation(c, angles[c]);
    *this = q;
}

void DzQuat::setValue(const DzMatrix3& m)
{
    *this = m.toQuat();
}

void DzQuat::getValue(double& x, double& y, double& z, double& w) const
{
    x = m_x;
    y = m_y;
    z = m_z;
    w = m_w;
}

void DzQuat::getValue(DzVec3& axis, double& angleRadians) const
{
    const DzQuat q = normalized();
    const double s = std::sqrt(q.m_x * q.m_x + q.m_y * q.m_y + q.m_z * q.m_z);
    if (s < 1e-12) {
        axis = DzVec3(0.0f, 0.0f, 1.0f);
        angleRadians = 0.0;
        return;
    }
    // atan2 keeps the angle accurate near 0 and near a half turn, where acos(w) is not.
    angleRadians = 2.0 * std::atan2(s, q.m_w);
    axis = DzVec3(q.m_x / s, q.m_y / s, q.m_z / s);
}

DzVec3 DzQuat::getValue(const DzRotationOrder& order) const
{
    // With the matrix numbers R = R_i(a) R_j(b) R_k(c) (DzMatrix3 of the three axis quaternions)
    // and s = +1 for cyclic orders, -1 otherwise:
    //   M[i][k] = s sin b,  M[j][k] = -s sin a cos b,  M[k][k] = cos a cos b,
    //   M[i][j] = -s cos b sin c,  M[i][i] = cos b cos c.
    const DzMatrix3 m(*this);
    const int i = order.firstAxis();
    const int j = order.secondAxis();
    const int k = order.thirdAxis();
    const double s = order.isCyclic() ? 1.0 : -1.0;

    const double cosB = std::sqrt(m.m[i][i] * m.m[i][i] + m.m[i][j] * m.m[i][j]);
    double a, b, c;
    b = std::atan2(s * m.m[i][k], cosB);
    if (cosB > 1e-9) {
        a = std::atan2(-s * m.m[j][k], m.m[k][k]);
        c = std::atan2(-s * m.m[i][j], m.m[i][i]);
    } else {
        // Gimbal lock: only a + c (or a - c) is defined; put it all on the first axis.
        a = std::atan2(s * m.m[k][j], m.m[j][j]);
        c = 0.0;
    }
    DzVec3 out;
    out[i] = static_cast<float>(a);
    out[j] = static_cast<float>(b);
    out[k] = static_cast<float>(c);
    return out;
}

void DzQuat::makeIdentity()
{
    m_x = m_y = m_z = 0.0;
    m_w = 1.0;
}

bool DzQuat::isIdentity(double tolerance) const
{
    return std::fabs(m_x) <= tolerance && std::fabs(m_y) <= tolerance &&
           std::fabs(m_z) <= tolerance && std::fabs(std::fabs(m_w) - 1.0) <= tolerance;
}

DzQuat& DzQuat::operator*=(const DzQuat& q)
{
    const double x = m_w * q.m_x + m_x * q.m_w + m_y * q.m_z - m_z * q.m_y;
    const double y = m_w * q.m_y - m_x * q.m_z + m_y * q.m_w + m_z * q.m_x;
    const double z = m_w * q.m_z + m_x * q.m_y - m_y * q.m_x + m_z * q.m_w;
    const double w = m_w * q.m_w - m_x * q.m_x - m_y * q.m_y - m_z * q.m_z;
    m_x = x;
    m_y = y;
    m_z = z;
    m_w = w;
    return *this;
}

DzQuat DzQuat::operator*(const DzQuat& q) const
{
    DzQuat r(*this);
    r *= q;
    return r;
}

DzQuat DzQuat::conjugate() const
{
    return DzQuat(-m_x, -m_y, -m_z, m_w);
}

DzQuat DzQuat::inverse() const
{
    const double n = dot(*this);
    if (n == 0.0) {
        return DzQuat();
    }
    return DzQuat(-m_x / n, -m_y / n, -m_z / n, m_w / n);
}

double DzQuat::length() const
{
    return std::sqrt(dot(*this));
}

void DzQuat::normalize()
{
    const double len = length();
    if (len == 0.0 || !std::isfinite(len)) {
        makeIdentity();
        return;
    }
    m_x /= len;
    m_y /= len;
    m_z /= len;
    m_w /= len;
}

DzQuat DzQuat::normalized() const
{
    DzQuat q(*this);
    q.normalize();
    return q;
}

double DzQuat::dot(const DzQuat& q) const
{
    return m_x * q.m_x + m_y * q.m_y + m_z * q.m_z + m_w * q.m_w;
}

DzVec3 DzQuat::multVec(const DzVec3& v) const
{
    // q* v q: the usual rotation formula v + 2w (u x v) + 2 u x (u x v) with u the vector part
    // of the conjugate, -(x, y, z).
    const double ux = -m_x, uy = -m_y, uz = -m_z;
    const double vx = v.m_x, vy = v.m_y, vz = v.m_z;
    const double tx = 2.0 * (uy * vz - uz * vy);
    const double ty = 2.0 * (uz * vx - ux * vz);
    const double tz = 2.0 * (ux * vy - uy * vx);
    return DzVec3(vx + m_w * tx + (uy * tz - uz * ty), vy + m_w * ty + (uz * tx - ux * tz),
                  vz + m_w * tz + (ux * ty - uy * tx));
}

bool DzQuat::operator==(const DzQuat& q) const
{
    return m_x == q.m_x && m_y == q.m_y && m_z == q.m_z && m_w == q.m_w;
}

bool DzQuat::sameRotation(const DzQuat& q, double tolerance) const
{
    const DzQuat a = normalized();
    const DzQuat b = q.normalized();
    return std::fabs(std::fabs(a.dot(b)) - 1.0) <= tolerance;
}

DzQuat DzQuat::slerp(const DzQuat& a, const DzQuat& b, double t)
{
    DzQuat qa = a.normalized();
    DzQuat qb = b.normalized();
    double d = qa.dot(qb);
    if (d < 0.0) {
        qb = DzQuat(-qb.m_x, -qb.m_y, -qb.m_z, -qb.m_w);
        d = -d;
    }
    if (d > 0.9995) {
        return DzQuat(qa.m_x + t * (qb.m_x - qa.m_x), qa.m_y + t * (qb.m_y - qa.m_y),
                      qa.m_z + t * (qb.m_z - qa.m_z), qa.m_w + t * (qb.m_w - qa.m_w), true);
    }
    const double theta = std::acos(std::min(1.0, d));
    const double sa = std::sin((1.0 - t) * theta) / std::sin(theta);
    const double sb = std::sin(t * theta) / std::sin(theta);
    return DzQuat(sa * qa.m_x + sb * qb.m_x, sa * qa.m_y + sb * qb.m_y, sa * qa.m_z + sb * qb.m_z,
                  sa * qa.m_w + sb * qb.m_w, true);
}
