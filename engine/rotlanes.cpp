// The lane forms. The eight-lane code is compiled for AVX2 alone (no fused multiply-add: the
// doubles must round exactly as the one-lane forms' do) and chosen at run time.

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

// fx::sqrtFixed of four 64-bit sums of squares, as four 32-bit roots. Sums from 2^32 on give
// the largest root, as 2^32 - 1 does, so they are clamped there; below that the sum times
// 65536 is under 2^48, exact as a double (built from its bits), and the double root truncates
// to the integer root.
WIDE inline __m128i rootOf(__m256i sum)
{
    const __m256i most = _mm256_set1_epi64x(0xffffffffll);
    const __m256i clamped = _mm256_blendv_epi8(sum, most, _mm256_cmpgt_epi64(sum, most));
    const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000ll); // 2^52
    const __m256d value = _mm256_sub_pd(
        _mm256_castsi256_pd(_mm256_or_si256(_mm256_slli_epi64(clamped, 16), exponent)),
        _mm256_castsi256_pd(exponent));
    return _mm256_cvttpd_epi32(_mm256_sqrt_pd(value));
}

// 2^32 / m truncated, for lengths m (even, below 2^25). The double quotient is never within a
// rounding of the next integer (the true one is at least 1/m away from it), so truncating it is
// exact; 2^31 (m = 2) converts to INT32_MIN, as the 32-bit wrap of the one-lane form gives.
// Lanes of m = 0 give garbage and must not be used.
WIDE inline __m256i recipOf(__m256i m)
{
    const __m256d numerator = _mm256_set1_pd(4294967296.0);
    const __m128i lo = _mm256_cvttpd_epi32(
        _mm256_div_pd(numerator, _mm256_cvtepi32_pd(_mm256_castsi256_si128(m))));
    const __m128i hi = _mm256_cvttpd_epi32(
        _mm256_div_pd(numerator, _mm256_cvtepi32_pd(_mm256_extracti128_si256(m, 1))));
    return _mm256_set_m128i(hi, lo);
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

WIDE void finishWide(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                     fixed threshold, const Keep& keep, fixed* angle, fixed* ax, fixed* ay,
                     fixed* az)
{
    const __m256i limit = _mm256_set1_epi32(threshold);
    for (uint32_t i = 0; i < count; i += 8) {
        const __m256i x = load(rx + i), y = load(ry + i), z = load(rz + i);
        const __m256i hx = _mm256_srai_epi32(x, 1), hy = _mm256_srai_epi32(y, 1),
                      hz = _mm256_srai_epi32(z, 1);
        const __m256i sumEven =
            _mm256_add_epi64(_mm256_add_epi64(squareEven(hx), squareEven(hy)), squareEven(hz));
        const __m256i sumOdd =
            _mm256_add_epi64(_mm256_add_epi64(squareOdd(hx), squareOdd(hy)), squareOdd(hz));
        const __m128i rootEven = rootOf(sumEven);
        const __m128i rootOdd = rootOf(sumOdd);
        const __m256i root = _mm256_set_m128i(_mm_unpackhi_epi32(rootEven, rootOdd),
                                              _mm_unpacklo_epi32(rootEven, rootOdd));
        const __m256i m = _mm256_slli_epi32(root, 1);
        const __m256i inv = recipOf(m);
        const __m256i moves = _mm256_cmpgt_epi32(m, limit);
        store(angle + i, _mm256_blendv_epi8(load(keep.angle + i), m, moves));
        store(ax + i, _mm256_blendv_epi8(load(keep.x + i), mul16(x, inv), moves));
        store(ay + i, _mm256_blendv_epi8(load(keep.y + i), mul16(y, inv), moves));
        store(az + i, _mm256_blendv_epi8(load(keep.z + i), mul16(z, inv), moves));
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

WIDE void blendWide(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                    const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
                    uint32_t count, fixed* rx, fixed* ry, fixed* rz)
{
    const __m256i ww = _mm256_set1_epi32(w);
    const __m256i turn = _mm256_set1_epi32(fx::k360);
    for (uint32_t i = 0; i < count; i += 8) {
        const __m256i a0 = load(angle0 + i);
        const __m256i r0x = mul16(load(x0 + i), a0), r0y = mul16(load(y0 + i), a0),
                      r0z = mul16(load(z0 + i), a0);
        const __m256i ux = load(x1 + i), uy = load(y1 + i), uz = load(z1 + i);
        const __m256i a1 = load(angle1 + i);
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
        store(rx + i, _mm256_add_epi32(r0x, mul16(ww, _mm256_sub_epi32(tx, r0x))));
        store(ry + i, _mm256_add_epi32(r0y, mul16(ww, _mm256_sub_epi32(ty, r0y))));
        store(rz + i, _mm256_add_epi32(r0z, mul16(ww, _mm256_sub_epi32(tz, r0z))));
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

} // namespace lanes

} // namespace vivengine
