// The lane forms. The eight-lane code is compiled for AVX2 alone (no fused multiply-add: every
// floating-point step must round as written, so that the exactness arguments below hold) and
// chosen at run time.

#include "rotlanes.h"

#include "fxvec.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VIVANTO_WIDE_LANES 1
#endif

namespace vivengine {

namespace lanes {

namespace {

void lerpNarrow(const fixed* a, const fixed* b, fixed u, fixed* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = fx::add(a[i], fxMul(u, fx::sub(b[i], a[i])));
}

void finishNarrow(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                  fixed threshold, const Keep& keep, fixed* angle, fixed* ax, fixed* ay, fixed* az)
{
    for (uint32_t i = 0; i < count; ++i) {
        const fixed m = fx::length(rx[i], ry[i], rz[i]);
        if (m <= threshold) {
            angle[i] = keep.angle[i];
            ax[i] = keep.x[i];
            ay[i] = keep.y[i];
            az[i] = keep.z[i];
        } else {
            const fixed inv = fx::recip(m);
            angle[i] = m;
            ax[i] = fxMul(rx[i], inv);
            ay[i] = fxMul(ry[i], inv);
            az[i] = fxMul(rz[i], inv);
        }
    }
}

void finishRowsNarrow(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                      fixed threshold, const Keep& keep, fixed (*rows)[4])
{
    for (uint32_t i = 0; i < count; ++i)
        fx::finish(fx::PendingRotation{&rows[i][0],
                                       &rows[i][1],
                                       {rx[i], ry[i], rz[i]},
                                       threshold,
                                       keep.angle[i],
                                       {keep.x[i], keep.y[i], keep.z[i]}});
}

inline const fixed* rowAt(const uint8_t* first, size_t stride, uint32_t i)
{
    return reinterpret_cast<const fixed*>(first + i * stride);
}

void gatherRowsNarrow(const uint8_t* first, size_t stride, uint32_t count, fixed* angle, fixed* ax,
                      fixed* ay, fixed* az)
{
    for (uint32_t i = 0; i < count; ++i) {
        const fixed* row = rowAt(first, stride, i);
        angle[i] = row[0];
        ax[i] = row[1];
        ay[i] = row[2];
        az[i] = row[3];
    }
}

void blendNarrow(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                 const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
                 uint32_t count, fixed* rx, fixed* ry, fixed* rz)
{
    for (uint32_t i = 0; i < count; ++i) {
        const fixed axis0[3] = {x0[i], y0[i], z0[i]};
        const fixed axis1[3] = {x1[i], y1[i], z1[i]};
        fixed r0[3], r1[3], shorter[3], longer[3];
        fx::scale(r0, axis0, angle0[i]);
        fx::scale(r1, axis1, angle1[i]);
        fx::scale(shorter, axis1, fx::sub(angle1[i], fx::k360));
        fx::scale(longer, axis1, fx::add(angle1[i], fx::k360));
        const fixed* const candidates[3] = {r1, shorter, longer};
        const fixed* target =
            candidates[fx::nearerTurn(r0, candidates, fx::Ties::FirstUnlessUnique)];
        fixed r[3];
        fx::lerp(r, r0, target, w);
        rx[i] = r[0];
        ry[i] = r[1];
        rz[i] = r[2];
    }
}

#ifdef VIVANTO_WIDE_LANES

#define WIDE __attribute__((target("avx2")))

// fxMul on eight lanes: bits 16..47 of each 64-bit product. A logical shift gives the same bits
// as the arithmetic one, so even lanes shift down and odd lanes up into place.
WIDE inline __m256i mul16(__m256i a, __m256i b)
{
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(a, b), 16);
    const __m256i odd =
        _mm256_slli_epi64(_mm256_mul_epi32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)), 16);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

WIDE inline __m256i load(const fixed* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

WIDE inline void store(fixed* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The 64-bit square of each even (odd) lane's value, shifted down by 16.
WIDE inline __m256i squareEven(__m256i v)
{
    return _mm256_srli_epi64(_mm256_mul_epi32(v, v), 16);
}
WIDE inline __m256i squareOdd(__m256i v)
{
    const __m256i o = _mm256_srli_epi64(v, 32);
    return _mm256_srli_epi64(_mm256_mul_epi32(o, o), 16);
}

// fx::sqrtFixed of eight 64-bit sums of squares (even and odd lanes), as eight 32-bit roots.
// Sums from 2^32 on give the largest root, as 2^32 - 1 does, so they are clamped there. The
// clamped sum rounded once to a single float, its root and the scale by 256 (the root of the
// factor 65536) land within 1.5 of the true root r = sqrt(sum * 65536) below 2^24 (relative
// errors of 2^-25 and 2^-24), so the truncated estimate c lies in floor(r) - 2 .. floor(r) + 1;
// the exact remainder sum * 65536 - c^2 in 64 bits says which.
WIDE inline __m256i rootsOf(__m256i sumEven, __m256i sumOdd)
{
    const __m256i most = _mm256_set1_epi64x(0xffffffffll);
    const __m256i even = _mm256_blendv_epi8(sumEven, most, _mm256_cmpgt_epi64(sumEven, most));
    const __m256i odd = _mm256_blendv_epi8(sumOdd, most, _mm256_cmpgt_epi64(sumOdd, most));
    const __m256i sums = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
    // The unsigned sums as floats: both 16-bit halves convert exactly, their sum rounds once.
    const __m256 f =
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(sums, 16)),
                                    _mm256_set1_ps(65536.0f)),
                      _mm256_cvtepi32_ps(_mm256_and_si256(sums, _mm256_set1_epi32(0xffff))));
    const __m256i c =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sqrt_ps(f), _mm256_set1_ps(256.0f)));
    // Per 64-bit lane: e = sum * 65536 - c^2; c - 1 when e < 0, c + 1 when (c + 1)^2 fits
    // (e > 2c), c + 2 when (c + 2)^2 does (e > 4c + 3). The step is left in the low half.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i three = _mm256_set1_epi64x(3);
    auto step = [&](__m256i sum, __m256i c64) WIDE {
        const __m256i e = _mm256_sub_epi64(_mm256_slli_epi64(sum, 16), _mm256_mul_epu32(c64, c64));
        const __m256i down = _mm256_cmpgt_epi64(zero, e);
        const __m256i up1 = _mm256_cmpgt_epi64(e, _mm256_slli_epi64(c64, 1));
        const __m256i up2 =
            _mm256_cmpgt_epi64(e, _mm256_add_epi64(_mm256_slli_epi64(c64, 2), three));
        return _mm256_sub_epi64(_mm256_sub_epi64(down, up1), up2);
    };
    const __m256i stepEven = step(even, _mm256_and_si256(c, most));
    const __m256i stepOdd = step(odd, _mm256_srli_epi64(c, 32));
    return _mm256_add_epi32(c, _mm256_blend_epi32(stepEven, _mm256_slli_epi64(stepOdd, 32), 0xAA));
}

// 2^32 / m truncated (fx::recip) for lengths m = 2 root, as 2^31 / root, in single floats. A
// root is 0 or at least 256 (256 times the root of a whole sum of squares), so the quotient
// q = 2^31 / root lies below 2^24, where its rounding is at most the spacing of integers: the
// truncated float quotient is floor(q) or one more, and q * root - 2^31 (in -root .. root, exact
// in 32 bits) says which. Lanes of root 0 give garbage and must not be used.
WIDE inline __m256i recipOfRoot(__m256i root)
{
    const __m256i q = _mm256_cvttps_epi32(
        _mm256_div_ps(_mm256_set1_ps(2147483648.0f), _mm256_cvtepi32_ps(root)));
    const __m256i over =
        _mm256_cmpgt_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(q, root),
                                            _mm256_set1_epi32(INT32_MIN)),
                           _mm256_setzero_si256());
    return _mm256_add_epi32(q, over);
}

WIDE void lerpWide(const fixed* a, const fixed* b, fixed u, fixed* out, uint32_t count)
{
    const __m256i uu = _mm256_set1_epi32(u);
    for (uint32_t i = 0; i < count; i += 8) {
        const __m256i va = load(a + i);
        const __m256i d = _mm256_sub_epi32(load(b + i), va);
        store(out + i, _mm256_add_epi32(va, mul16(uu, d)));
    }
}

// fx::finish in three passes over the lanes (roots, reciprocals, axes), each of short chains of
// eight-lane steps that overlap one another: one step's chain from the vector to the axis is
// longer than the processor can look ahead.
struct Rotation8
{
    __m256i angle, x, y, z;
};

constexpr uint32_t kPassLanes = 64;

// rootsOf for eight sums below 2^31 held as 32-bit lanes. For every such sum the estimate c
// (as rootsOf makes it) is the root or one more (all 2^31 of them enumerated), and the remainder
// sum * 65536 - c^2 says which: it lies within -2^25 .. 2^25, so it is exact in 32 bits,
// wrapping as both terms may.
WIDE inline __m256i rootsOfSmall(__m256i sums)
{
    const __m256i c = _mm256_cvttps_epi32(
        _mm256_mul_ps(_mm256_sqrt_ps(_mm256_cvtepi32_ps(sums)), _mm256_set1_ps(256.0f)));
    const __m256i e = _mm256_sub_epi32(_mm256_slli_epi32(sums, 16), _mm256_mullo_epi32(c, c));
    // c - 1 where c^2 passes sum * 65536.
    return _mm256_add_epi32(c, _mm256_cmpgt_epi32(_mm256_setzero_si256(), e));
}

// The root of a vector's length (fx::length is twice it), for eight lanes: sums below 2^31 (all
// but lengths of a full turn and more) by rootsOfSmall, others rootsOf's 64-bit way.
WIDE inline __m256i lengthRoot(__m256i x, __m256i y, __m256i z)
{
    const __m256i hx = _mm256_srai_epi32(x, 1), hy = _mm256_srai_epi32(y, 1),
                  hz = _mm256_srai_epi32(z, 1);
    const __m256i sumEven =
        _mm256_add_epi64(_mm256_add_epi64(squareEven(hx), squareEven(hy)), squareEven(hz));
    const __m256i sumOdd =
        _mm256_add_epi64(_mm256_add_epi64(squareOdd(hx), squareOdd(hy)), squareOdd(hz));
    const __m256i high = _mm256_set1_epi64x(static_cast<long long>(0xffffffff80000000ull));
    const __m256i both = _mm256_or_si256(sumEven, sumOdd);
    if (!_mm256_testz_si256(both, high))
        return rootsOf(sumEven, sumOdd);
    return rootsOfSmall(_mm256_blend_epi32(sumEven, _mm256_slli_epi64(sumOdd, 32), 0xAA));
}

// Up to kPassLanes lanes (a multiple of 8): the rotation of lane i is handed to put(i, r) for
// every eight lanes, with keep(i) what lanes at or below the threshold keep.
template <typename Keeps, typename Put>
WIDE inline void finishPasses(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                              fixed threshold, Keeps keep, Put put)
{
    alignas(32) fixed root[kPassLanes], inv[kPassLanes];
    const __m256i limit = _mm256_set1_epi32(threshold);
    for (uint32_t i = 0; i < count; i += 8)
        store(root + i, lengthRoot(load(rx + i), load(ry + i), load(rz + i)));
    for (uint32_t i = 0; i < count; i += 8) {
        const __m256i r = load(root + i);
        store(inv + i, recipOfRoot(r));
    }
    for (uint32_t i = 0; i < count; i += 8) {
        const __m256i m = _mm256_slli_epi32(load(root + i), 1);
        const __m256i moves = _mm256_cmpgt_epi32(m, limit);
        const __m256i v = load(inv + i);
        const Rotation8 r{m, mul16(load(rx + i), v), mul16(load(ry + i), v),
                          mul16(load(rz + i), v)};
        // Mostly every lane moves, and nothing is kept.
        if (_mm256_movemask_epi8(moves) == -1) {
            put(i, r);
            continue;
        }
        const Rotation8 k = keep(i);
        put(i, Rotation8{_mm256_blendv_epi8(k.angle, r.angle, moves),
                         _mm256_blendv_epi8(k.x, r.x, moves), _mm256_blendv_epi8(k.y, r.y, moves),
                         _mm256_blendv_epi8(k.z, r.z, moves)});
    }
}

// Eight rotations as eight rows (angle, x, y, z), stored one after the other.
WIDE inline void storeRows(fixed (*rows)[4], const Rotation8& r)
{
    const __m256i ax0 = _mm256_unpacklo_epi32(r.angle, r.x); // a0 x0 a1 x1 | a4 x4 a5 x5
    const __m256i ax1 = _mm256_unpackhi_epi32(r.angle, r.x); // a2 x2 a3 x3 | a6 x6 a7 x7
    const __m256i yz0 = _mm256_unpacklo_epi32(r.y, r.z);
    const __m256i yz1 = _mm256_unpackhi_epi32(r.y, r.z);
    const __m256i r04 = _mm256_unpacklo_epi64(ax0, yz0); // row 0 | row 4
    const __m256i r15 = _mm256_unpackhi_epi64(ax0, yz0);
    const __m256i r26 = _mm256_unpacklo_epi64(ax1, yz1);
    const __m256i r37 = _mm256_unpackhi_epi64(ax1, yz1);
    // A row a store: each is read back on its own, and a read of part of a wider store waits.
    __m128i* out = reinterpret_cast<__m128i*>(rows);
    _mm_storeu_si128(out, _mm256_castsi256_si128(r04));
    _mm_storeu_si128(out + 1, _mm256_castsi256_si128(r15));
    _mm_storeu_si128(out + 2, _mm256_castsi256_si128(r26));
    _mm_storeu_si128(out + 3, _mm256_castsi256_si128(r37));
    _mm_storeu_si128(out + 4, _mm256_extracti128_si256(r04, 1));
    _mm_storeu_si128(out + 5, _mm256_extracti128_si256(r15, 1));
    _mm_storeu_si128(out + 6, _mm256_extracti128_si256(r26, 1));
    _mm_storeu_si128(out + 7, _mm256_extracti128_si256(r37, 1));
}

WIDE void finishWide(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                     fixed threshold, const Keep& keep, fixed* angle, fixed* ax, fixed* ay,
                     fixed* az)
{
    for (uint32_t base = 0; base < count; base += kPassLanes) {
        const uint32_t n = count - base < kPassLanes ? count - base : kPassLanes;
        finishPasses(
            rx + base, ry + base, rz + base, n, threshold,
            [&](uint32_t i) WIDE {
                const uint32_t at = base + i;
                return Rotation8{load(keep.angle + at), load(keep.x + at), load(keep.y + at),
                                 load(keep.z + at)};
            },
            [&](uint32_t i, const Rotation8& r) WIDE {
                const uint32_t at = base + i;
                store(angle + at, r.angle);
                store(ax + at, r.x);
                store(ay + at, r.y);
                store(az + at, r.z);
            });
    }
}

WIDE void finishRowsWide(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                         fixed threshold, const Keep& keep, fixed (*rows)[4])
{
    for (uint32_t base = 0; base < count; base += kPassLanes) {
        const uint32_t n = count - base < kPassLanes ? count - base : kPassLanes;
        finishPasses(
            rx + base, ry + base, rz + base, n, threshold,
            [&](uint32_t i) WIDE {
                const uint32_t at = base + i;
                return Rotation8{load(keep.angle + at), load(keep.x + at), load(keep.y + at),
                                 load(keep.z + at)};
            },
            [&](uint32_t i, const Rotation8& r) WIDE { storeRows(rows + base + i, r); });
    }
}

// The four values at lo and the four at hi, in one register.
WIDE inline __m256i loadPair(const fixed* lo, const fixed* hi)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(hi),
                               reinterpret_cast<const __m128i*>(lo));
}

WIDE void gatherRowsWide(const uint8_t* first, size_t stride, uint32_t count, fixed* angle,
                         fixed* ax, fixed* ay, fixed* az)
{
    for (uint32_t i = 0; i < count; i += 8) {
        auto p = [&](uint32_t k) { return rowAt(first, stride, i + k); };
        const __m256i r04 = loadPair(p(0), p(4)), r15 = loadPair(p(1), p(5)),
                      r26 = loadPair(p(2), p(6)), r37 = loadPair(p(3), p(7));
        const __m256i t0 = _mm256_unpacklo_epi32(r04, r15); // a0 a1 x0 x1 | a4 a5 x4 x5
        const __m256i t1 = _mm256_unpackhi_epi32(r04, r15); // y0 y1 z0 z1 | y4 y5 z4 z5
        const __m256i t2 = _mm256_unpacklo_epi32(r26, r37);
        const __m256i t3 = _mm256_unpackhi_epi32(r26, r37);
        store(angle + i, _mm256_unpacklo_epi64(t0, t2));
        store(ax + i, _mm256_unpackhi_epi64(t0, t2));
        store(ay + i, _mm256_unpacklo_epi64(t1, t3));
        store(az + i, _mm256_unpackhi_epi64(t1, t3));
    }
}

// |a - b| of 32-bit lanes, exact as an unsigned 32-bit value.
WIDE inline __m256i absDiff(__m256i a, __m256i b)
{
    return _mm256_sub_epi32(_mm256_max_epi32(a, b), _mm256_min_epi32(a, b));
}

// The L1 distance of two vectors of lanes, as 64-bit sums of the even and of the odd lanes.
struct Distance
{
    __m256i even, odd;
};
WIDE inline Distance l1(__m256i ax, __m256i ay, __m256i az, __m256i bx, __m256i by, __m256i bz)
{
    const __m256i low = _mm256_set1_epi64x(0xffffffffll);
    const __m256i dx = absDiff(ax, bx), dy = absDiff(ay, by), dz = absDiff(az, bz);
    const __m256i even =
        _mm256_add_epi64(_mm256_add_epi64(_mm256_and_si256(dx, low), _mm256_and_si256(dy, low)),
                         _mm256_and_si256(dz, low));
    const __m256i odd =
        _mm256_add_epi64(_mm256_add_epi64(_mm256_srli_epi64(dx, 32), _mm256_srli_epi64(dy, 32)),
                         _mm256_srli_epi64(dz, 32));
    return {even, odd};
}

// a < b for 64-bit distances, as a mask of 32-bit lanes.
WIDE inline __m256i less(const Distance& a, const Distance& b)
{
    return _mm256_blend_epi32(_mm256_cmpgt_epi64(b.even, a.even), _mm256_cmpgt_epi64(b.odd, a.odd),
                              0xAA);
}

WIDE inline __m256i pick(__m256i own, __m256i shorter, __m256i longer, __m256i pickShorter,
                         __m256i pickLonger)
{
    return _mm256_blendv_epi8(_mm256_blendv_epi8(own, longer, pickLonger), shorter, pickShorter);
}

struct Vector8
{
    __m256i x, y, z;
};
WIDE inline Vector8 blend8Full(const fixed* angle0, const fixed* x0, const fixed* y0,
                               const fixed* z0, const Rotation8& to, __m256i ww, uint32_t i)
{
    const __m256i turn = _mm256_set1_epi32(fx::k360);
    const __m256i a0 = load(angle0 + i);
    const __m256i r0x = mul16(load(x0 + i), a0), r0y = mul16(load(y0 + i), a0),
                  r0z = mul16(load(z0 + i), a0);
    const __m256i ux = to.x, uy = to.y, uz = to.z;
    const __m256i a1 = to.angle;
    const __m256i as = _mm256_sub_epi32(a1, turn), al = _mm256_add_epi32(a1, turn);
    const __m256i r1x = mul16(ux, a1), r1y = mul16(uy, a1), r1z = mul16(uz, a1);
    const __m256i rsx = mul16(ux, as), rsy = mul16(uy, as), rsz = mul16(uz, as);
    const __m256i rlx = mul16(ux, al), rly = mul16(uy, al), rlz = mul16(uz, al);
    const Distance d1 = l1(r0x, r0y, r0z, r1x, r1y, r1z);
    const Distance ds = l1(r0x, r0y, r0z, rsx, rsy, rsz);
    const Distance dl = l1(r0x, r0y, r0z, rlx, rly, rlz);
    // The shorter turn when strictly nearest, the longer one likewise, else its own.
    const __m256i pickShorter = _mm256_and_si256(less(ds, d1), less(ds, dl));
    const __m256i pickLonger = _mm256_and_si256(less(dl, d1), less(dl, ds));
    const __m256i tx = pick(r1x, rsx, rlx, pickShorter, pickLonger);
    const __m256i ty = pick(r1y, rsy, rly, pickShorter, pickLonger);
    const __m256i tz = pick(r1z, rsz, rlz, pickShorter, pickLonger);
    return {_mm256_add_epi32(r0x, mul16(ww, _mm256_sub_epi32(tx, r0x))),
            _mm256_add_epi32(r0y, mul16(ww, _mm256_sub_epi32(ty, r0y))),
            _mm256_add_epi32(r0z, mul16(ww, _mm256_sub_epi32(tz, r0z)))};
}

// |x| + |y| + |z| of lanes where no sum can wrap.
WIDE inline __m256i l1Small(__m256i x, __m256i y, __m256i z)
{
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_abs_epi32(x), _mm256_abs_epi32(y)),
                            _mm256_abs_epi32(z));
}

// r1, r1 - t where the shorter turn is picked, r1 + t where the longer one is.
WIDE inline __m256i towards(__m256i r1, __m256i t, __m256i pickShorter, __m256i pickLonger)
{
    return _mm256_sub_epi32(_mm256_add_epi32(r1, _mm256_and_si256(t, pickLonger)),
                            _mm256_and_si256(t, pickShorter));
}

// blend8Full, and its quicker form wherever it gives the same: the equivalents a full turn
// shorter and longer of r1 = u * a1 are r1 -+ 360 u exactly (modulo 2^32, as the products are
// taken) as long as a1 -+ 360 does not wrap (|a1| below 2^30), and with every component of r0,
// r1 and 360 u within -2^27 .. 2^27 the L1 distances stay below 2^31, so they are summed and
// compared in 32 bits.
WIDE inline Vector8 blend8(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                           const Rotation8& to, __m256i ww, __m256i turn, uint32_t i)
{
    const __m256i a0 = load(angle0 + i);
    const __m256i r0x = mul16(load(x0 + i), a0), r0y = mul16(load(y0 + i), a0),
                  r0z = mul16(load(z0 + i), a0);
    const __m256i a1 = to.angle;
    const __m256i r1x = mul16(to.x, a1), r1y = mul16(to.y, a1), r1z = mul16(to.z, a1);
    const __m256i tx = _mm256_mullo_epi32(to.x, turn), ty = _mm256_mullo_epi32(to.y, turn),
                  tz = _mm256_mullo_epi32(to.z, turn);
    // v + 2^27 below 2^28 (unsigned) for every vector component, a1 + 2^30 below 2^31.
    const __m256i bias = _mm256_set1_epi32(1 << 27);
    auto biased = [&](__m256i p, __m256i q) WIDE {
        return _mm256_or_si256(_mm256_add_epi32(p, bias), _mm256_add_epi32(q, bias));
    };
    const __m256i vectors = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(biased(r0x, r0y), biased(r0z, r1x)),
                        _mm256_or_si256(biased(r1y, r1z), biased(tx, ty))),
        _mm256_add_epi32(tz, bias));
    const __m256i big = _mm256_or_si256(
        _mm256_and_si256(vectors, _mm256_set1_epi32(static_cast<int>(0xf0000000u))),
        _mm256_and_si256(_mm256_add_epi32(a1, _mm256_set1_epi32(1 << 30)),
                         _mm256_set1_epi32(static_cast<int>(0x80000000u))));
    if (!_mm256_testz_si256(big, big))
        return blend8Full(angle0, x0, y0, z0, to, ww, i);
    // With d = r0 - r1 the distances are |d|, |d + 360 u| (shorter) and |d - 360 u| (longer).
    const __m256i dx = _mm256_sub_epi32(r0x, r1x), dy = _mm256_sub_epi32(r0y, r1y),
                  dz = _mm256_sub_epi32(r0z, r1z);
    const __m256i d1 = l1Small(dx, dy, dz);
    const __m256i ds = l1Small(_mm256_add_epi32(dx, tx), _mm256_add_epi32(dy, ty),
                               _mm256_add_epi32(dz, tz));
    const __m256i dl = l1Small(_mm256_sub_epi32(dx, tx), _mm256_sub_epi32(dy, ty),
                               _mm256_sub_epi32(dz, tz));
    // The shorter turn when strictly nearest, the longer one likewise, else its own.
    const __m256i pickShorter =
        _mm256_and_si256(_mm256_cmpgt_epi32(d1, ds), _mm256_cmpgt_epi32(dl, ds));
    const __m256i pickLonger =
        _mm256_and_si256(_mm256_cmpgt_epi32(d1, dl), _mm256_cmpgt_epi32(ds, dl));
    const __m256i gx = towards(r1x, tx, pickShorter, pickLonger),
                  gy = towards(r1y, ty, pickShorter, pickLonger),
                  gz = towards(r1z, tz, pickShorter, pickLonger);
    return {_mm256_add_epi32(r0x, mul16(ww, _mm256_sub_epi32(gx, r0x))),
            _mm256_add_epi32(r0y, mul16(ww, _mm256_sub_epi32(gy, r0y))),
            _mm256_add_epi32(r0z, mul16(ww, _mm256_sub_epi32(gz, r0z)))};
}

// 360 in every lane, for one multiply a component: the compiler would otherwise spell the
// constant out in shifts, which compete with mul16's for the same units.
WIDE inline __m256i turnFactor()
{
    __m256i turn = _mm256_set1_epi32(360);
    __asm__("" : "+x"(turn));
    return turn;
}

WIDE void blendWide(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                    const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
                    uint32_t count, fixed* rx, fixed* ry, fixed* rz)
{
    const __m256i ww = _mm256_set1_epi32(w);
    const __m256i turn = turnFactor();
    for (uint32_t i = 0; i < count; i += 8) {
        const Rotation8 to{load(angle1 + i), load(x1 + i), load(y1 + i), load(z1 + i)};
        const Vector8 r = blend8(angle0, x0, y0, z0, to, ww, turn, i);
        store(rx + i, r.x);
        store(ry + i, r.y);
        store(rz + i, r.z);
    }
}

WIDE void blendRowsWide(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                        const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1,
                        fixed w, uint32_t count, fixed threshold, fixed (*rows)[4])
{
    const __m256i ww = _mm256_set1_epi32(w);
    const __m256i turn = turnFactor();
    for (uint32_t base = 0; base < count; base += kPassLanes) {
        const uint32_t n = count - base < kPassLanes ? count - base : kPassLanes;
        alignas(32) fixed rx[kPassLanes], ry[kPassLanes], rz[kPassLanes];
        for (uint32_t i = 0; i < n; i += 8) {
            const uint32_t at = base + i;
            const Rotation8 to{load(angle1 + at), load(x1 + at), load(y1 + at), load(z1 + at)};
            const Vector8 r = blend8(angle0, x0, y0, z0, to, ww, turn, at);
            store(rx + i, r.x);
            store(ry + i, r.y);
            store(rz + i, r.z);
        }
        finishPasses(
            rx, ry, rz, n, threshold,
            [&](uint32_t i) WIDE {
                const uint32_t at = base + i;
                return Rotation8{load(angle1 + at), load(x1 + at), load(y1 + at), load(z1 + at)};
            },
            [&](uint32_t i, const Rotation8& r) WIDE { storeRows(rows + base + i, r); });
    }
}

#endif

} // namespace

bool wideAvailable()
{
#ifdef VIVANTO_WIDE_LANES
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void lerp(const fixed* a, const fixed* b, fixed u, fixed* out, uint32_t count, bool wide)
{
#ifdef VIVANTO_WIDE_LANES
    if (wide)
        return lerpWide(a, b, u, out, count);
#endif
    (void)wide;
    lerpNarrow(a, b, u, out, count);
}

void finish(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count, fixed threshold,
            const Keep& keep, fixed* angle, fixed* ax, fixed* ay, fixed* az, bool wide)
{
#ifdef VIVANTO_WIDE_LANES
    if (wide)
        return finishWide(rx, ry, rz, count, threshold, keep, angle, ax, ay, az);
#endif
    (void)wide;
    finishNarrow(rx, ry, rz, count, threshold, keep, angle, ax, ay, az);
}

void blendVectors(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                  const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
                  uint32_t count, fixed* rx, fixed* ry, fixed* rz, bool wide)
{
#ifdef VIVANTO_WIDE_LANES
    if (wide)
        return blendWide(angle0, x0, y0, z0, angle1, x1, y1, z1, w, count, rx, ry, rz);
#endif
    (void)wide;
    blendNarrow(angle0, x0, y0, z0, angle1, x1, y1, z1, w, count, rx, ry, rz);
}

void finishRows(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                fixed threshold, const Keep& keep, fixed (*rows)[4], bool wide)
{
#ifdef VIVANTO_WIDE_LANES
    if (wide)
        return finishRowsWide(rx, ry, rz, count, threshold, keep, rows);
#endif
    (void)wide;
    finishRowsNarrow(rx, ry, rz, count, threshold, keep, rows);
}

void gatherRows(const void* first, size_t stride, uint32_t count, fixed* angle, fixed* ax,
                fixed* ay, fixed* az, bool wide)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(first);
#ifdef VIVANTO_WIDE_LANES
    if (wide)
        return gatherRowsWide(bytes, stride, count, angle, ax, ay, az);
#endif
    (void)wide;
    gatherRowsNarrow(bytes, stride, count, angle, ax, ay, az);
}

void blendRows(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
               const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
               uint32_t count, fixed threshold, fixed (*rows)[4], bool wide)
{
#ifdef VIVANTO_WIDE_LANES
    if (wide)
        return blendRowsWide(angle0, x0, y0, z0, angle1, x1, y1, z1, w, count, threshold, rows);
#endif
    (void)wide;
    for (uint32_t base = 0; base < count; base += 64) {
        const uint32_t n = count - base < 64 ? count - base : 64;
        fixed rx[64], ry[64], rz[64];
        blendNarrow(angle0 + base, x0 + base, y0 + base, z0 + base, angle1 + base, x1 + base,
                    y1 + base, z1 + base, w, n, rx, ry, rz);
        const Keep keep{angle1 + base, x1 + base, y1 + base, z1 + base};
        finishRowsNarrow(rx, ry, rz, n, threshold, keep, rows + base);
    }
}

} // namespace lanes

} // namespace vivengine
