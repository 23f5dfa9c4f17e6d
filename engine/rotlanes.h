#pragma once
// Rotation arithmetic over lanes: many rotation vectors at once, held as columns (x[], y[], z[]),
// with exactly the results of the one-at-a-time forms in fxvec.h. With `wide` set (only where
// the processor has 256-bit integer vectors, AVX2) eight lanes go at a time; otherwise one by
// one. Counts are multiples of 8; every column holds at least that many values.

#include "fixed.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vivengine {

namespace lanes {

// Copies a row of four values (angle, x, y, z) where they lie side by side, as a node entry keeps
// its angle and axis.
inline void copyRow(fixed* to, const fixed* from)
{
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
    to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = from[3];
#endif
}

// Whether this processor can run the eight-lane forms.
bool wideAvailable();

// out = a + u * (b - a) (fx::lerp of one component) for every lane.
void lerp(const fixed* a, const fixed* b, fixed u, fixed* out, uint32_t count, bool wide);

// What a rotation vector becomes (fx::finish): m = |r| (fx::length); at or below threshold the
// kept angle and axis, otherwise angle m and axis r times the fixed reciprocal of m.
struct Keep
{
    const fixed* angle; // per lane
    const fixed* x;
    const fixed* y;
    const fixed* z;
};
void finish(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count, fixed threshold,
            const Keep& keep, fixed* angle, fixed* ax, fixed* ay, fixed* az, bool wide);

// finish, leaving lane i's angle and axis as one row: rows[i] = {angle, x, y, z}.
void finishRows(const fixed* rx, const fixed* ry, const fixed* rz, uint32_t count,
                fixed threshold, const Keep& keep, fixed (*rows)[4], bool wide);

// Rows of four (angle, x, y, z), the first at `first` and each `stride` bytes after the one
// before (as in an array of records), into columns: row i's values into angle[i] and so on.
void gatherRows(const void* first, size_t stride, uint32_t count, fixed* angle, fixed* ax,
                fixed* ay, fixed* az, bool wide);

// The player's blend of two poses by weight w, one node entry a lane: from the rotation vector
// of slot 0 (axis times angle) toward the turn of slot 1 nearest it in L1 among its own and its
// equivalents a full turn shorter and longer (ties keep its own).
void blendVectors(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
                  const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
                  uint32_t count, fixed* rx, fixed* ry, fixed* rz, bool wide);

// blendVectors, then finish with the threshold keeping slot 1's rotation, into rows.
void blendRows(const fixed* angle0, const fixed* x0, const fixed* y0, const fixed* z0,
               const fixed* angle1, const fixed* x1, const fixed* y1, const fixed* z1, fixed w,
               uint32_t count, fixed threshold, fixed (*rows)[4], bool wide);

} // namespace lanes

} // namespace vivengine
