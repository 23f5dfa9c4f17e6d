#include "dzquat.h"

#include "dzmatrix3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

#if defined(__SSE2__)

inline __m128d select(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// std::atan2 of two lanes to about 3e-11 of its value: the ratio of the smaller to the larger
// magnitude (or, past tan(pi/8), of their difference to their sum, a quarter turn less), whose
// arctangent is the series up to the term in u^23 (|u| <= tan(pi/8), so the first term left out
// is below 2.6e-11 of it; 3e-11 at most measured against long double over 2 * 10^7 inputs),
// turned into its quadrant. One division and no table. *plain gets the lanes whose inputs it
// takes (not zero, tiny, huge or not a number).
inline __m128d atan2Lanes(__m128d y, __m128d x, int* plain)
{
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d ax = _mm_and_pd(x, absMask);
    const __m128d ay = _mm_and_pd(y, absMask);
    const __m128d swap = _mm_cmpgt_pd(ay, ax);
    const __m128d mn = select(swap, ax, ay);
    const __m128d mx = select(swap, ay, ax);
    const __m128d usable = _mm_and_pd(
        _mm_and_pd(_mm_cmpgt_pd(mx, _mm_set1_pd(1e-30)), _mm_cmplt_pd(mx, _mm_set1_pd(1e30))),
        _mm_cmple_pd(mn, mx));
    *plain = _mm_movemask_pd(usable);
    // Other lanes get harmless numbers.
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d smx = select(usable, mx, one);
    const __m128d smn = select(usable, mn, one);
    const __m128d past = _mm_cmpgt_pd(smn, _mm_mul_pd(smx, _mm_set1_pd(0.41421356237309503)));
    const __m128d u = _mm_div_pd(select(past, _mm_sub_pd(smn, smx), smn),
                                 select(past, _mm_add_pd(smn, smx), smx));
    const __m128d z = _mm_mul_pd(u, u);
    const __m128d z2 = _mm_mul_pd(z, z);
    const __m128d z4 = _mm_mul_pd(z2, z2);
    const __m128d z8 = _mm_mul_pd(z4, z4);
    // The series 1 - z/3 + z^2/5 - ... - z^11/23, in pairs.
    const auto pair = [z](double a, double b) {
        return _mm_add_pd(_mm_set1_pd(a), _mm_mul_pd(z, _mm_set1_pd(b)));
    };
    const __m128d q0 = _mm_add_pd(pair(1.0, -1.0 / 3), _mm_mul_pd(z2, pair(1.0 / 5, -1.0 / 7)));
    const __m128d q1 =
        _mm_add_pd(pair(1.0 / 9, -1.0 / 11), _mm_mul_pd(z2, pair(1.0 / 13, -1.0 / 15)));
    const __m128d q2 =
        _mm_add_pd(pair(1.0 / 17, -1.0 / 19), _mm_mul_pd(z2, pair(1.0 / 21, -1.0 / 23)));
    const __m128d series = _mm_add_pd(q0, _mm_add_pd(_mm_mul_pd(z4, q1), _mm_mul_pd(z8, q2)));
    __m128d r = _mm_mul_pd(u, series);
    r = select(past, _mm_add_pd(_mm_set1_pd(0.78539816339744831), r), r);
    r = select(swap, _mm_sub_pd(_mm_set1_pd(1.5707963267948966), r), r);
    r = select(_mm_cmplt_pd(x, _mm_setzero_pd()), _mm_sub_pd(_mm_set1_pd(3.141592653589793), r),
               r);
    // The sign of y.
    return _mm_or_pd(_mm_and_pd(r, absMask), _mm_andnot_pd(absMask, y));
}

// A lane's result as a float, exactly as std::atan2 gives it: a result within 3e-11 of the true
// value (2^18 units of a double at most) rounds to the float std::atan2's does unless it lies
// within 2^20 units of a point halfway between two floats (about one in 256), or is tiny; those,
// and lanes atan2Lanes did not take, are worked out by std::atan2 itself.
float asFloat(double v, bool plain, double y, double x)
{
    long long bits;
    std::memcpy(&bits, &v, sizeof bits);
    const long long fromHalf = (bits & ((1LL << 29) - 1)) - (1LL << 28);
    const double magnitude = std::fabs(v);
    if (plain && (fromHalf > (1LL << 20) || fromHalf < -(1LL << 20)) &&
        (magnitude == 0.0 || magnitude > 1e-30))
        return static_cast<float>(v);
    return static_cast<float>(std::atan2(y, x));
}

// Three arctangents at once, as floats: out[i] = float(std::atan2(y[i], x[i])). The first
// two go side by side; the third (which waits for a square root) on its own.
void atan2AsFloats(const double y[3], const double x[3], float out[3])
{
    int plain01 = 0, plain2 = 0;
    const __m128d r01 = atan2Lanes(_mm_set_pd(y[1], y[0]), _mm_set_pd(x[1], x[0]), &plain01);
    const __m128d r2 = atan2Lanes(_mm_set_pd(0.0, y[2]), _mm_set_pd(1.0, x[2]), &plain2);
    double r[3];
    _mm_storeu_pd(r, r01);
    r[2] = _mm_cvtsd_f64(r2);
    out[0] = asFloat(r[0], (plain01 & 1) != 0, y[0], x[0]);
    out[1] = asFloat(r[1], (plain01 & 2) != 0, y[1], x[1]);
    out[2] = asFloat(r[2], (plain2 & 1) != 0, y[2], x[2]);
}

#else

void atan2AsFloats(const double y[3], const double x[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(std::atan2(y[i], x[i]));
}

#endif

} // namespace

DzVec3 DzQuat::getValue(const DzRotationOrder& order) const
{
    // With the matrix numbers R = R_i(a) R_j(b) R_k(c) (DzMatrix3 of the three axis quaternions)
    // and s = +1 for cyclic orders, -1 otherwise:
    //   M[i][k] = s sin b,  M[j][k] = -s sin a cos b,  M[k][k] = cos a cos b,
    //   M[i][j] = -s cos b sin c,  M[i][i] = cos b cos c.
    // Only those numbers of DzMatrix3(*this) are worked out, each exactly as it does.
    double q[4] = {m_x, m_y, m_z, m_w};
    const double len = length();
    if (len == 0.0 || !std::isfinite(len)) {
        q[0] = q[1] = q[2] = 0.0;
        q[3] = 1.0;
    } else if (len != 1.0) {
        for (double& v : q)
            v /= len;
    }
    const double w = q[3];
    // M[r][r] = 1 - 2 (q_a^2 + q_b^2) over the other two axes in increasing order;
    // M[r][c] = 2 (q_lo q_hi -+ q_other w), minus where c follows r in x -> y -> z -> x.
    const auto diagonal = [&q](int r) {
        const int a = r == 0 ? 1 : 0;
        const int b = r == 2 ? 1 : 2;
        return 1.0 - 2.0 * (q[a] * q[a] + q[b] * q[b]);
    };
    const auto offDiagonal = [&q, w](int r, int c) {
        const int lo = r < c ? r : c;
        const int hi = r < c ? c : r;
        const int other = 3 - r - c;
        return (c - r + 3) % 3 == 1 ? 2.0 * (q[lo] * q[hi] - q[other] * w)
                                    : 2.0 * (q[lo] * q[hi] + q[other] * w);
    };
    const int i = order.firstAxis();
    const int j = order.secondAxis();
    const int k = order.thirdAxis();
    const double s = order.isCyclic() ? 1.0 : -1.0;
    const double mii = diagonal(i);
    const double mij = offDiagonal(i, j);
    const double mik = offDiagonal(i, k);
    const double mjk = offDiagonal(j, k);
    const double mkk = diagonal(k);

    const double cosB = std::sqrt(mii * mii + mij * mij);
    // a, c and b, as std::atan2 gives them.
    const double ys[3] = {-s * mjk, -s * mij, s * mik};
    const double xs[3] = {mkk, mii, cosB};
    float angles[3];
    atan2AsFloats(ys, xs, angles);
    DzVec3 out;
    out[j] = angles[2];
    if (cosB > 1e-9) {
        out[i] = angles[0];
        out[k] = angles[1];
    } else {
        // Gimbal lock: only a + c (or a - c) is defined; put it all on the first axis.
        out[i] = static_cast<float>(std::atan2(s * offDiagonal(k, j), diagonal(j)));
        out[k] = 0.0f;
    }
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
