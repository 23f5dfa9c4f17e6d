#pragma once
// Engine-private helpers over fixed values: wrapping 32-bit arithmetic (two's complement, as
// the samplers are defined, without undefined behaviour on hostile input), fast exact divisions
// and roots, and small vector operations shared by the samplers and the player.

#include "fixed.h"

#include <cstdint>

namespace vivengine {

namespace fx {

inline fixed add(fixed a, fixed b)
{
    return static_cast<fixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline fixed sub(fixed a, fixed b)
{
    return static_cast<fixed>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline fixed neg(fixed a)
{
    return static_cast<fixed>(0u - static_cast<uint32_t>(a));
}
inline fixed mulInt(fixed a, int32_t k)
{
    return static_cast<fixed>(static_cast<uint32_t>(a) * static_cast<uint32_t>(k));
}

// n / d truncated toward zero, exactly, for |n| < 2^52 and 0 < |d| < 2^33. The double
// quotient is within one of the true one, and the check on the remainder makes it exact; on
// the sampling path this is much cheaper than a 64-bit integer division.
inline int64_t divTrunc(int64_t n, int64_t d)
{
    const uint64_t un = n < 0 ? uint64_t(-n) : uint64_t(n);
    const uint64_t ud = d < 0 ? uint64_t(-d) : uint64_t(d);
    uint64_t q = static_cast<uint64_t>(static_cast<double>(un) / static_cast<double>(ud));
    if (q * ud > un)
        --q;
    else if ((q + 1) * ud <= un)
        ++q;
    return (n < 0) != (d < 0) ? -int64_t(q) : int64_t(q);
}

// (a * 65536) / b for time differences (|a|, |b| < 2^32), truncating toward zero; b != 0.
inline fixed ratio(int64_t a, int64_t b)
{
    return static_cast<fixed>(static_cast<uint32_t>(static_cast<uint64_t>(divTrunc(a * 65536, b))));
}

// fxRecip without the integer division: 2^32 / x truncated toward zero, 0 for 0.
inline fixed recip(fixed x)
{
    if (x == 0)
        return 0;
    return static_cast<fixed>(
        static_cast<uint32_t>(static_cast<uint64_t>(divTrunc(int64_t(1) << 32, x))));
}

// fxSqrt for the sums of squares of fxLength, inline. The double root of an integer below
// 2^48 truncates to exactly the integer root: a root just below an integer k would need the
// radicand within 2^-4 of k * k, and then it is k * k.
inline fixed sqrtFixed(int64_t x)
{
    constexpr int64_t kMaxRoot = (int64_t(1) << 24) - 1;
    if (x <= 0)
        return 0;
    if (x >= (int64_t(1) << 32))
        return static_cast<fixed>(kMaxRoot);
    const int64_t r = static_cast<int64_t>(__builtin_sqrt(static_cast<double>(x << 16)));
    return static_cast<fixed>(r > kMaxRoot ? kMaxRoot : r);
}

inline int64_t square(fixed v)
{
    return (static_cast<int64_t>(v) * v) >> 16;
}

// fxLength, inline.
inline fixed length(fixed x, fixed y, fixed z)
{
    const int64_t sum = square(x >> 1) + square(y >> 1) + square(z >> 1);
    return static_cast<fixed>(static_cast<uint32_t>(sqrtFixed(sum)) * 2u);
}

inline int64_t absDiff(fixed a, fixed b)
{
    const int64_t d = int64_t(a) - int64_t(b);
    return d < 0 ? -d : d;
}

// Sum of the absolute componentwise differences.
inline int64_t l1(const fixed a[3], const fixed b[3])
{
    return absDiff(a[0], b[0]) + absDiff(a[1], b[1]) + absDiff(a[2], b[2]);
}

// How a tie between equally near turns is broken.
enum class Ties {
    EarlierWins,       // the earlier candidate of a tie
    FirstUnlessUnique, // candidate 0, unless one other is strictly nearer than all the rest
};

// Index of the candidate rotation vector nearest `from` in L1 distance: the nearer of a turn and
// its equivalents a full turn longer or shorter, which interpolation then heads for.
template <int N>
inline int nearerTurn(const fixed from[3], const fixed* const (&candidates)[N], Ties ties)
{
    int64_t d[N];
    int best = 0;
    for (int i = 0; i < N; ++i) {
        d[i] = l1(from, candidates[i]);
        if (d[i] < d[best])
            best = i;
    }
    if (ties == Ties::FirstUnlessUnique)
        for (int i = 0; i < N; ++i)
            if (i != best && d[i] == d[best])
                return 0;
    return best;
}

// out = axis * angle, componentwise fixed multiply.
inline void scale(fixed out[3], const fixed axis[3], fixed angle)
{
    out[0] = fxMul(axis[0], angle);
    out[1] = fxMul(axis[1], angle);
    out[2] = fxMul(axis[2], angle);
}

constexpr fixed k360 = 360 * kFixedOne;
constexpr fixed k180 = 180 * kFixedOne;
constexpr fixed kSmallAngle = 4096; // 1/16 degree

// Which target a rotation-vector segment from key vector r0 heads for: its next key r1, or, when
// the two lie more than a half turn apart in L1, the nearest of r1 and its equivalents a full
// turn longer and shorter (ties keep the earlier). False when that is r1 itself; else true with
// the equivalent in target.
inline bool farTarget(const fixed r0[3], const fixed r1[3], fixed target[3])
{
    if (l1(r0, r1) <= k180)
        return false;
    const fixed m = length(r1[0], r1[1], r1[2]);
    if (m == 0)
        return false;
    const fixed inv = recip(m);
    const fixed unit[3] = {fxMul(r1[0], inv), fxMul(r1[1], inv), fxMul(r1[2], inv)};
    fixed shorter[3], longer[3];
    scale(shorter, unit, sub(m, k360));
    scale(longer, unit, add(m, k360));
    const fixed* const candidates[3] = {r1, longer, shorter};
    const int chosen = nearerTurn(r0, candidates, Ties::EarlierWins);
    if (chosen == 0)
        return false;
    target[0] = candidates[chosen][0];
    target[1] = candidates[chosen][1];
    target[2] = candidates[chosen][2];
    return true;
}

// out = a + u * (b - a), componentwise.
inline void lerp(fixed out[3], const fixed a[3], const fixed b[3], fixed u)
{
    out[0] = add(a[0], fxMul(u, sub(b[0], a[0])));
    out[1] = add(a[1], fxMul(u, sub(b[1], a[1])));
    out[2] = add(a[2], fxMul(u, sub(b[2], a[2])));
}

// A rotation waiting for its length and reciprocal. Finishing them in a separate tight loop
// lets the square roots and divisions of many bones overlap instead of running one after the
// other; results and the order of writes are the same as finishing each at once.
struct PendingRotation
{
    fixed* angle; // destination: angle, then the axis
    fixed* axis;
    fixed r[3];      // rotation vector
    fixed threshold; // at or below this length the kept rotation is used
    fixed keepAngle;
    fixed keepAxis[3];
};

inline void finish(const PendingRotation& p)
{
    const fixed m = length(p.r[0], p.r[1], p.r[2]);
    if (m <= p.threshold) {
        *p.angle = p.keepAngle;
        p.axis[0] = p.keepAxis[0];
        p.axis[1] = p.keepAxis[1];
        p.axis[2] = p.keepAxis[2];
    } else {
        const fixed inv = recip(m);
        *p.angle = m;
        p.axis[0] = fxMul(p.r[0], inv);
        p.axis[1] = fxMul(p.r[1], inv);
        p.axis[2] = fxMul(p.r[2], inv);
    }
}

} // namespace fx

} // namespace vivengine
