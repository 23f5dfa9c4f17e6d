#pragma once
// Engine-private helpers over fixed values: wrapping 32-bit arithmetic (two's complement, as
// the samplers are defined, without undefined behaviour on hostile input), little-endian
// payload access and small vector operations shared by the samplers and the player.

#include "fixed.h"

#include <cstdint>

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

// (a * 65536) / b for 64-bit numerator and denominator (time differences), truncating toward
// zero; b must not be 0.
inline fixed ratio(int64_t a, int64_t b)
{
    return static_cast<fixed>(static_cast<uint32_t>(static_cast<uint64_t>(a * 65536 / b)));
}

inline int32_t le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}
inline void setLe32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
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

// out = axis * angle, componentwise fixed multiply.
inline void scale(fixed out[3], const fixed axis[3], fixed angle)
{
    out[0] = fxMul(axis[0], angle);
    out[1] = fxMul(axis[1], angle);
    out[2] = fxMul(axis[2], angle);
}

// out = a + u * (b - a), componentwise.
inline void lerp(fixed out[3], const fixed a[3], const fixed b[3], fixed u)
{
    out[0] = add(a[0], fxMul(u, sub(b[0], a[0])));
    out[1] = add(a[1], fxMul(u, sub(b[1], a[1])));
    out[2] = add(a[2], fxMul(u, sub(b[2], a[2])));
}

constexpr fixed k360 = 360 * kFixedOne;
constexpr fixed k180 = 180 * kFixedOne;
constexpr fixed kSmallAngle = 4096; // 1/16 degree

} // namespace fx
