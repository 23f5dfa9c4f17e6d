#pragma once
// 16.16 signed fixed point: the clip engine's number format.
//
// Every primitive works on signed 32-bit values with 64-bit intermediates, so results are
// exactly reproducible on every machine. Conversions from float truncate toward zero.

#include <cstdint>

namespace vivengine {

using fixed = int32_t;

constexpr fixed kFixedOne = 65536;
constexpr fixed kFixedPiOver4 = 51471;    // pi / 4
constexpr fixed kFixed3PiOver4 = 154413;  // 3 pi / 4
constexpr fixed kFixedRadToDeg = 3754936; // 180 / pi
constexpr double kDegToRad = 0.017453292519943295;

// value * 65536, truncated toward zero; values beyond the fixed range saturate at INT32_MAX or
// INT32_MIN (a long walk's hip stays far away rather than flipping to the other side), and NaN
// gives 0. Every float-to-fixed conversion of the engine is this one.
inline fixed fxFromFloat(double v)
{
    const double s = v * 65536.0;
    if (!(s == s))
        return 0;
    if (s >= 2147483647.0)
        return INT32_MAX;
    if (s <= -2147483648.0)
        return INT32_MIN;
    return static_cast<fixed>(s);
}

// 16.16 values in 64 bits: the hip's placed position and the placements and loop offsets that
// put it there. A long walk carries its hip beyond the 32-bit table's +-32768 units; within that
// range these are the very numbers fixed holds, beyond it they go on (to +-2^46 units).
using wide = int64_t;
constexpr wide kWideLimit = int64_t(1) << 62;

// fxFromFloat in 64 bits: value * 65536 truncated toward zero, NaN 0, saturating at
// +-kWideLimit. Equal to fxFromFloat wherever that does not saturate.
inline wide fxWideFromFloat(double v)
{
    const double s = v * 65536.0;
    if (!(s == s))
        return 0;
    if (s >= 4611686018427387904.0)
        return kWideLimit;
    if (s <= -4611686018427387904.0)
        return -kWideLimit;
    return static_cast<wide>(s);
}

// A 64-bit value in the 32-bit table: saturated at INT32_MIN and INT32_MAX.
inline fixed fxSaturate(wide v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<fixed>(v));
}

// A float truncated toward zero to a 32-bit integer (ms values, pass lengths); NaN and values
// outside the range give INT32_MIN, as the hardware conversion does.
inline int32_t truncToInt(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
// value / 65536 as a single-precision float.
inline float fxToFloat(fixed v)
{
    return static_cast<float>(v) * 1.52587890625e-5f;
}
// The same for a 64-bit value (identical to fxToFloat for every fixed value).
inline float fxWideToFloat(wide v)
{
    return static_cast<float>(v) * 1.52587890625e-5f;
}

// (a * b) >> 16, arithmetic shift.
inline fixed fxMul(fixed a, fixed b)
{
    return static_cast<fixed>((static_cast<int64_t>(a) * b) >> 16);
}

// (a * 65536) / b, truncating toward zero. A zero divisor gives 0 rather than a trap;
// callers branch around it where the result matters.
inline fixed fxDiv(fixed a, fixed b)
{
    if (b == 0)
        return 0;
    return static_cast<fixed>((static_cast<int64_t>(a) * 65536) / b);
}

// 2^32 / x, truncating toward zero: the fixed value 1/x. Zero gives 0.
inline fixed fxRecip(fixed x)
{
    if (x == 0)
        return 0;
    return static_cast<fixed>((int64_t(1) << 32) / x);
}

// Largest r (24 result bits) with r * r <= x * 65536: the fixed square root of a fixed value.
// Negative input gives 0. Takes 64 bits so that a sum of squares never wraps before the root.
fixed fxSqrt(int64_t x);

// 2 * sqrt((x/2)^2 + (y/2)^2 + (z/2)^2), each component halved by an arithmetic shift first.
fixed fxLength(fixed x, fixed y, fixed z);

// Sine and cosine of a fixed angle in degrees, taken in floating point.
fixed fxSinDeg(fixed degrees);
fixed fxCosDeg(fixed degrees);

// Approximate arctangent of y / x in fixed degrees (the heading rule of the sampler).
fixed atan2Deg(fixed y, fixed x);

} // namespace vivengine
