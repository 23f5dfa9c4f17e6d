#include "fixed.h"

#include "fxvec.h"

#include <cmath>

namespace vivengine {

fixed fxSqrt(int64_t x)
{
    return fx::sqrtFixed(x);
}

fixed fxLength(fixed x, fixed y, fixed z)
{
    return fx::length(x, y, z);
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

} // namespace vivengine
