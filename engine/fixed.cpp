#include "fixed.h"

#include <cmath>

fixed fxSqrt(int64_t x)
{
    constexpr int64_t kMaxRoot = (int64_t(1) << 24) - 1;
    if (x <= 0)
        return 0;
    // Only 24 result bits: a radicand of 2^32 or more saturates, and stopping here also keeps
    // x * 65536 inside 64 bits.
    if (x >= (int64_t(1) << 32))
        return static_cast<fixed>(kMaxRoot);
    const int64_t radicand = x << 16;
    // The double root of a value below 2^48 is within one of the integer root; the fix-up makes
    // it the exact largest r with r * r <= radicand, the same r a bit-by-bit search finds.
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(radicand)));
    while (r > 0 && r * r > radicand)
        --r;
    while ((r + 1) * (r + 1) <= radicand)
        ++r;
    if (r > kMaxRoot)
        r = kMaxRoot;
    return static_cast<fixed>(r);
}

namespace {

// Square of a fixed value in fixed (64-bit product shifted right by 16).
inline int64_t fxSquare(fixed v)
{
    return (static_cast<int64_t>(v) * v) >> 16;
}

} // namespace

fixed fxLength(fixed x, fixed y, fixed z)
{
    const fixed hx = x >> 1;
    const fixed hy = y >> 1;
    const fixed hz = z >> 1;
    const int64_t sum = fxSquare(hx) + fxSquare(hy) + fxSquare(hz);
    return static_cast<fixed>(static_cast<uint32_t>(fxSqrt(sum)) * 2u);
}

// Both take the fixed angle through a single-precision float (as every fixed-to-float
// conversion does), then work in double with the engine's degree-to-radian factor.
fixed fxSinDeg(fixed degrees)
{
    const float deg = fxToFloat(degrees);
    return fxFromFloat(std::sin(static_cast<double>(deg) * kDegToRad));
}

fixed fxCosDeg(fixed degrees)
{
    const float deg = fxToFloat(degrees);
    return fxFromFloat(std::cos(static_cast<double>(deg) * kDegToRad));
}

fixed atan2Deg(fixed y, fixed x)
{
    // 64-bit sums: only values far outside any unit vector could overflow 32 bits, and those
    // must not be undefined behaviour either.
    const int64_t c = (y < 0 ? -int64_t(y) : int64_t(y)) + 1;
    const int64_t x64 = x;
    int64_t a;
    if (x >= 0) {
        const fixed r = fxDiv(static_cast<fixed>(x64 - c), static_cast<fixed>(x64 + c));
        a = int64_t(kFixedPiOver4) - fxMul(kFixedPiOver4, r);
    } else {
        const fixed r = fxDiv(static_cast<fixed>(c + x64), static_cast<fixed>(c - x64));
        a = int64_t(kFixed3PiOver4) - fxMul(kFixedPiOver4, r);
    }
    if (y < 0)
        a = -a;
    return fxMul(static_cast<fixed>(a), kFixedRadToDeg);
}
