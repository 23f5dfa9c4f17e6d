#include "fixed.h"
#include "fxvec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace vivengine;

namespace {

constexpr fixed F(double v)
{
    return static_cast<fixed>(v * 65536.0);
}

struct BinaryCase
{
    fixed a;
    fixed b;
    fixed expected;
};

TEST(Fixed, MultiplyShiftsTheProductArithmetically)
{
    const BinaryCase cases[] = {
        {F(2), F(3), F(6)},
        {F(-2), F(3), F(-6)},
        {F(1.5), F(0.5), F(0.75)},
        {3, 3, 0},   // 9 >> 16
        {-3, 3, -1}, // the shift floors toward minus infinity
        {-1, 1, -1},
        {F(-1), 32768, -32768},
        {F(30000), F(2), -362807296}, // 60000 does not fit: wraps modulo 2^32
    };
    for (const auto& c : cases)
        EXPECT_EQ(fxMul(c.a, c.b), c.expected) << c.a << " * " << c.b;
}

TEST(Fixed, DivideTruncatesTowardZero)
{
    const BinaryCase cases[] = {
        {F(6), F(3), F(2)},    {F(1), F(3), 21845},                   // 21845.33
        {F(-1), F(3), -21845}, {F(1), F(-3), -21845}, {7, 2, 229376}, // 7 * 65536 / 2
        {F(1), 0, 0},                                                 // no trap on a zero divisor
    };
    for (const auto& c : cases)
        EXPECT_EQ(fxDiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(Fixed, ReciprocalIsTwoToThe32OverX)
{
    const struct
    {
        fixed x;
        fixed expected;
    } cases[] = {
        {F(1), F(1)},    {F(2), F(0.5)}, {F(3), 21845},
        {F(-3), -21845}, {F(30), 2184},  {1, 0}, // 2^32 does not fit: wraps to 0
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fxRecip(c.x), c.expected) << c.x;
}

// The definition itself: the largest r below 2^24 whose square does not exceed x * 65536,
// searched one result bit at a time.
fixed bitwiseRoot(int64_t x)
{
    if (x <= 0)
        return 0;
    const unsigned __int128 target = static_cast<unsigned __int128>(x) << 16;
    uint64_t r = 0;
    for (int bit = 23; bit >= 0; --bit) {
        const uint64_t candidate = r | (uint64_t(1) << bit);
        if (static_cast<unsigned __int128>(candidate) * candidate <= target)
            r = candidate;
    }
    return static_cast<fixed>(r);
}

TEST(Fixed, SquareRootOfHandPickedValues)
{
    const struct
    {
        int64_t x;
        fixed expected;
    } cases[] = {
        {F(4), F(2)},
        {F(2), 92681}, // sqrt(2) = 1.41421 -> 92681.9 truncated
        {F(6.25), F(2.5)},
        {1, 256}, // sqrt(1/65536) = 1/256
        {0, 0},
        {-F(4), 0},
        {int64_t(65535) << 16, 16777087}, // just inside 24 result bits
        {int64_t(1) << 32, 16777215},     // 65536.0: saturates at 24 bits
        {int64_t(1) << 40, 16777215},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fxSqrt(c.x), c.expected) << c.x;
}

TEST(Fixed, SquareRootMatchesTheBitwiseSearch)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        // Spread over every magnitude up to and past the 24-bit limit.
        const int shift = static_cast<int>(rng() % 36);
        const int64_t x = static_cast<int64_t>(rng() >> (28 + shift % 28)) + (i % 3) - 1;
        ASSERT_EQ(fxSqrt(x), bitwiseRoot(x)) << x;
    }
    // Perfect squares and their neighbours, where a rounding slip would show.
    for (int64_t r = 1; r < (1 << 24); r += 4093) {
        const int64_t sq = r * r;
        for (int64_t d = -1; d <= 1; ++d) {
            const int64_t x = (sq >> 16) + d;
            ASSERT_EQ(fxSqrt(x), bitwiseRoot(x)) << x;
        }
    }
}

TEST(Fixed, FastDivisionsMatchTheIntegerOnes)
{
    // The samplers divide through doubles; every quotient must be the integer one.
    std::mt19937_64 rng(11);
    const fixed edges[] = {1,       -1,      2,       3,         7,         65535,
                           65536,   65537,   1 << 20, INT32_MAX, INT32_MIN, INT32_MIN + 1,
                           1966080, -1966080};
    for (fixed x : edges)
        ASSERT_EQ(fx::recip(x), fxRecip(x)) << x;
    for (int i = 0; i < 200000; ++i) {
        const fixed x = static_cast<fixed>(rng() >> (32 + rng() % 32));
        ASSERT_EQ(fx::recip(x), fxRecip(x)) << x;
        // Time differences: numerators and denominators over the whole 32-bit range.
        const int64_t a = static_cast<int64_t>(static_cast<int32_t>(rng() >> (rng() % 33)));
        int64_t b = static_cast<int64_t>(static_cast<int32_t>(rng() >> (rng() % 33)));
        if (b == 0)
            b = 1;
        ASSERT_EQ(fx::ratio(a, b), static_cast<fixed>(static_cast<uint32_t>(a * 65536 / b)))
            << a << " / " << b;
    }
    for (int64_t b : {int64_t(1), int64_t(-1), int64_t(3), int64_t(100), int64_t(4294967295)})
        for (int64_t a : {int64_t(0), int64_t(1), int64_t(-1), int64_t(4294967295),
                          int64_t(-4294967295), int64_t(99), int64_t(-100)})
            ASSERT_EQ(fx::ratio(a, b), static_cast<fixed>(static_cast<uint32_t>(a * 65536 / b)))
                << a << " / " << b;
}

TEST(Fixed, LengthHalvesEachComponentBeforeSquaring)
{
    const struct
    {
        fixed x, y, z;
        fixed expected;
    } cases[] = {
        {F(3), F(4), 0, F(5)},
        {F(-3), 0, F(4), F(5)},
        {0, F(30), 0, F(30)},
        {F(1), F(1), F(1), 113510},         // 2 * sqrt(0.75) = 1.73205 in fixed, halving truncates
        {1, 0, 0, 0},                       // 1 >> 1 = 0
        {-1, 0, 0, 0},                      // -1 >> 1 = -1, squared 1 >> 16 = 0
        {F(300), F(300), F(300), 33554430}, // 519.6 saturates at 24 root bits (512)
    };
    for (const auto& c : cases)
        EXPECT_EQ(fxLength(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

TEST(Fixed, SineAndCosineOfFixedDegrees)
{
    const struct
    {
        fixed degrees;
        fixed sine;
        fixed cosine;
    } cases[] = {
        {0, 0, 65536},           {F(90), 65536, 0}, // cos(pi/2) is 6e-17: truncates to 0
        {F(30), 32767, 56755},                      // 0.49999999999999994 and 0.8660254
        {F(-30), -32767, 56755}, {F(180), 0, -65536}, {F(45), 46340, 46340},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fxSinDeg(c.degrees), c.sine) << c.degrees;
        EXPECT_EQ(fxCosDeg(c.degrees), c.cosine) << c.degrees;
    }
}

TEST(Fixed, Atan2FollowsTheApproximation)
{
    // a = pi/4 - pi/4 r with r = (x - c) / (x + c), c = |y| + one step; then times 180/pi.
    const struct
    {
        fixed y, x;
        fixed expected;
    } cases[] = {
        {F(1), 0, 5898141},              // about 89.9998 degrees
        {0, F(1), 114},                  // c = 1 step: almost 0
        {F(1), F(1), 2949070},           // about 45 degrees
        {F(-1), F(1), -2949071},         // the final shift floors
        {F(1), F(-1), 8847212},          // about 135 degrees
        {F(0.9659), F(0.2588), 4651844}, // +z seen from a 15-degree turn: 70.98, not 75
    };
    for (const auto& c : cases)
        EXPECT_EQ(atan2Deg(c.y, c.x), c.expected) << c.y << "," << c.x;
}

TEST(Fixed, ConversionsTruncateSaturateAndNeverTrap)
{
    EXPECT_EQ(fxFromFloat(1.5), F(1.5));
    EXPECT_EQ(fxFromFloat(-1.00001), -65536); // toward zero
    EXPECT_EQ(fxFromFloat(0.99999), 65535);
    EXPECT_EQ(fxFromFloat(40000.0), INT32_MAX); // outside the range: the nearer end
    EXPECT_EQ(fxFromFloat(-40000.0), INT32_MIN);
    EXPECT_EQ(fxFromFloat(32767.99), INT32_MAX - 655); // still inside: truncated
    EXPECT_EQ(fxFromFloat(std::nan("")), 0);
    EXPECT_EQ(truncToInt(-2.9f), -2);
    EXPECT_EQ(truncToInt(1e12), INT32_MIN);
    EXPECT_FLOAT_EQ(fxToFloat(F(-2.25)), -2.25f);
    EXPECT_EQ(fxToFloat(1), 1.52587890625e-5f);
}

} // namespace
