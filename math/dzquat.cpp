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

// atan(k / 8), k = 0 .. 8, as a double and the rest below it.
constexpr double kAtanHi[9] = {0.0,
                               0.12435499454676144,
                               0.24497866312686414,
                               0.35877067027057225,
                               0.4636476090008061,
                               0.5585993153435624,
                               0.6435011087932844,
                               0.7188299996216245,
                               0.7853981633974483};
constexpr double kAtanLo[9] = {0.0,
                               -3.1253241424539383e-18,
                               1.0698755618734451e-17,
                               -2.4623815582638635e-17,
                               2.2698777452961687e-17,
                               -5.4556305485916264e-18,
                               1.5834785051444286e-17,
                               -2.1478388444456983e-17,
                               3.061616997868383e-17};
constexpr double kPiHi = 3.141592653589793, kPiLo = 1.2246467991473532e-16;
constexpr double kHalfPiHi = 1.5707963267948966, kHalfPiLo = 6.123233995736766e-17;

inline __m128d select(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// std::atan2 of two lanes: about the nearest k / 8 (|u| <= 1/16, seven terms of the series),
// within 2 units in the last place of a double (measured against long double over 2 * 10^7
// inputs). *plain gets the lanes whose inputs it takes (not zero, tiny, huge or not a number).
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
    // k = nearest eighth of mn / mx, 0 .. 8: the count of the thresholds (j - 1/2) / 8 it
    // passes (any k near it keeps |u| small; no division on the way).
    const __m128d mn16 = _mm_mul_pd(smn, _mm_set1_pd(16.0));
    __m128d passed[8];
    for (int j = 0; j < 8; ++j)
        passed[j] = _mm_and_pd(
            _mm_cmpgt_pd(mn16, _mm_mul_pd(smx, _mm_set1_pd(2.0 * j + 1.0))), one);
    const __m128d count =
        _mm_add_pd(_mm_add_pd(_mm_add_pd(passed[0], passed[1]), _mm_add_pd(passed[2], passed[3])),
                   _mm_add_pd(_mm_add_pd(passed[4], passed[5]), _mm_add_pd(passed[6], passed[7])));
    const __m128i k = _mm_cvttpd_epi32(count);
    const __m128d c = _mm_mul_pd(count, _mm_set1_pd(0.125));
    // atan(mn / mx) = atan(c) + atan(u).
    const __m128d u = _mm_div_pd(_mm_sub_pd(smn, _mm_mul_pd(c, smx)),
                                 _mm_add_pd(smx, _mm_mul_pd(c, smn)));
    const __m128d z = _mm_mul_pd(u, u);
    const __m128d z2 = _mm_mul_pd(z, z);
    const auto term = [](__m128d a, __m128d zz, double b) {
        return _mm_add_pd(a, _mm_mul_pd(zz, _mm_set1_pd(b)));
    };
    const __m128d p01 = term(_mm_set1_pd(-1.0 / 3), z, 1.0 / 5);
    const __m128d p23 = term(_mm_set1_pd(-1.0 / 7), z, 1.0 / 9);
    const __m128d p45 = term(_mm_set1_pd(-1.0 / 11), z, 1.0 / 13);
    const __m128d p6 = _mm_mul_pd(z2, _mm_set1_pd(-1.0 / 15));
    const __m128d p = _mm_mul_pd(
        z, _mm_add_pd(p01, _mm_mul_pd(z2, _mm_add_pd(p23, _mm_mul_pd(z2, _mm_add_pd(p45, p6))))));
    const int k0 = _mm_cvtsi128_si32(k);
    const int k1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1));
    const __m128d hi = _mm_set_pd(kAtanHi[k1], kAtanHi[k0]);
    const __m128d lo = _mm_set_pd(kAtanLo[k1], kAtanLo[k0]);
    __m128d r = _mm_add_pd(hi, _mm_add_pd(u, _mm_add_pd(_mm_mul_pd(u, p), lo)));
    r = select(swap,
               _mm_add_pd(_mm_sub_pd(_mm_set1_pd(kHalfPiHi), r), _mm_set1_pd(kHalfPiLo)), r);
    r = select(_mm_cmplt_pd(x, _mm_setzero_pd()),
               _mm_add_pd(_mm_sub_pd(_mm_set1_pd(kPiHi), r), _mm_set1_pd(kPiLo)), r);
    // The sign of y.
    return _mm_or_pd(_mm_and_pd(r, absMask), _mm_andnot_pd(absMask, y));
}

// A lane's result as a float, exactly as std::atan2 gives it: the float rounding of a result
// within 2 units of the true value is that of std::atan2 unless it lies within a few units of a
// point halfway between two floats (or is tiny); those, and lanes atan2Lanes did not take, are
// worked out by std::atan2 itself.
float asFloat(double v, bool plain, double y, double x)
{
    long long bits;
    std::memcpy(&bits, &v, sizeof bits);
    const long long fromHalf = (bits & ((1LL << 29) - 1)) - (1LL << 28);
    const double magnitude = std::fabs(v);
    if (plain && (fromHalf > 64 || fromHalf < -64) && (magnitude == 0.0 || magnitude > 1e-30))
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
