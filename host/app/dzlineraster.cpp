#include "dzlineraster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Cuts the segment to [lo, hi] in both coordinates (Liang-Barsky). False when nothing is left.
bool clip(double* x0, double* y0, double* x1, double* y1, double xhi, double yhi)
{
    const double lo = -1.0;
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = *x1 - *x0;
    const double dy = *y1 - *y0;
    // Inside already (most segments of a path on screen): the cut below keeps t0 = 0 and
    // t1 = 1, so the same ends come out without its four divisions.
    if (*x0 >= lo && *x0 <= xhi && *x1 >= lo && *x1 <= xhi && *y0 >= lo && *y0 <= yhi &&
        *y1 >= lo && *y1 <= yhi) {
        const double ax = *x0 + t0 * dx, ay = *y0 + t0 * dy;
        const double bx = *x0 + t1 * dx, by = *y0 + t1 * dy;
        *x0 = ax;
        *y0 = ay;
        *x1 = bx;
        *y1 = by;
        return true;
    }
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {*x0 - lo, xhi - *x0, *y0 - lo, yhi - *y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double ax = *x0 + t0 * dx, ay = *y0 + t0 * dy;
    const double bx = *x0 + t1 * dx, by = *y0 + t1 * dy;
    *x0 = ax;
    *y0 = ay;
    *x1 = bx;
    *y1 = by;
    return true;
}

// dst moved toward src by a / 256 in each channel; the alpha channel too, so an opaque colour
// over a premultiplied pixel stays premultiplied.
inline void blend(uint32_t* dst, uint32_t src, uint32_t a)
{
    const uint32_t d = *dst;
    const uint32_t na = 256 - a;
    const uint32_t rb = (((src & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * na) >> 8) & 0x00ff00ffu;
    const uint32_t ag =
        ((((src >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * na) >> 8) & 0x00ff00ffu;
    *dst = rb | (ag << 8);
}

// The same blend for two pixels at once, a0 over p0 and a1 over p1 (a1 may be 0). In 16-bit
// lanes each channel's s * a + d * (256 - a) stays within 255 * 256, so the result is
// blend's to the bit.
inline void blendPair(uint32_t* p0, uint32_t a0, uint32_t* p1, uint32_t a1, uint32_t src)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(int(src)), zero);
    __m128i d = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(*p0)), _mm_cvtsi32_si128(int(*p1)));
    d = _mm_unpacklo_epi8(d, zero);
    const __m128i a =
        _mm_unpacklo_epi64(_mm_set1_epi16(short(a0)), _mm_set1_epi16(short(a1)));
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(256), a);
    __m128i r = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na));
    r = _mm_srli_epi16(r, 8);
    r = _mm_packus_epi16(r, r);
    *p0 = uint32_t(_mm_cvtsi128_si32(r));
    *p1 = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
#else
    blend(p0, src, a0);
    blend(p1, src, a1);
#endif
}

// Walks the line along its major axis u (one step a pixel), the minor coordinate v at each
// pixel centre, and covers the two pixels whose centres bracket v. pixel(u, v) is the pixel
// there.
template <typename Pixel>
void walk(double u0, double v0, double u1, double v1, int uSize, int vSize, uint32_t src,
          Pixel pixel)
{
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double slope = (v1 - v0) / std::max(u1 - u0, 1e-12);
    const int first = std::max(0, static_cast<int>(std::floor(u0)));
    const int last = std::min(uSize - 1, static_cast<int>(std::floor(u1)));
    for (int u = first; u <= last; ++u) {
        const double centre = u + 0.5;
        // The line's minor coordinate at this centre, held to the segment's own span.
        const double v = v0 + slope * (std::clamp(centre, u0, u1) - u0) - 0.5;
        const double below = std::floor(v);
        const int i = static_cast<int>(below);
        const uint32_t far = static_cast<uint32_t>((v - below) * 256.0 + 0.5);
        const bool near = i >= 0 && i < vSize;
        const bool next = i + 1 >= 0 && i + 1 < vSize;
        if (near && next)
            blendPair(pixel(u, i), 256 - far, pixel(u, i + 1), far, src);
        else if (near)
            blend(pixel(u, i), src, 256 - far);
        else if (next && far > 0)
            blend(pixel(u, i + 1), src, far);
    }
}

// Walks a wide segment along its major axis u over the pixel centres in [u0, u1), and covers
// the pixels across it that the width spans, each in proportion.
template <typename Plot>
void walkWide(double u0, double v0, double u1, double v1, double halfWidth, int uSize, int vSize,
              Plot plot)
{
    const double du = u1 - u0;
    if (du == 0.0)
        return;
    const double slope = (v1 - v0) / du;
    // Across the major axis the width spans more, the steeper the segment.
    const double half = halfWidth * std::sqrt(1.0 + slope * slope);
    const double lo = std::min(u0, u1);
    const double hi = std::max(u0, u1);
    // Centres c = u + 0.5 with lo <= c < hi, or hi < c <= lo walking backwards: the segment's
    // own first centre is taken, its last left to the next.
    int first, last;
    if (du > 0) {
        first = static_cast<int>(std::ceil(lo - 0.5));
        last = static_cast<int>(std::ceil(hi - 0.5)) - 1;
    } else {
        first = static_cast<int>(std::floor(lo - 0.5)) + 1;
        last = static_cast<int>(std::floor(hi - 0.5));
    }
    first = std::max(first, 0);
    last = std::min(last, uSize - 1);
    for (int u = first; u <= last; ++u) {
        const double v = v0 + slope * (u + 0.5 - u0);
        const double top = v - half;
        const double bottom = v + half;
        const int j0 = std::max(0, static_cast<int>(std::floor(top)));
        const int j1 = std::min(vSize - 1, static_cast<int>(std::floor(bottom)));
        for (int j = j0; j <= j1; ++j) {
            const double cover = std::min(bottom, j + 1.0) - std::max(top, double(j));
            const uint32_t a = static_cast<uint32_t>(std::clamp(cover, 0.0, 1.0) * 256.0 + 0.5);
            if (a > 0)
                plot(u, j, a);
        }
    }
}

} // namespace

bool dzDrawPolylineAA(QImage* image, const QPointF* points, int count, QRgb colour, double width)
{
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int w = image->width();
    const int h = image->height();
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const uint32_t src = colour | 0xff000000u;
    const double half = std::max(width, 1.0) * 0.5;
    auto pixel = [&](int x, int y) { return reinterpret_cast<uint32_t*>(bits + y * stride) + x; };
    for (int k = 1; k < count; ++k) {
        double x0 = points[k - 1].x(), y0 = points[k - 1].y();
        double x1 = points[k].x(), y1 = points[k].y();
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            continue;
        // Cut to the image with a margin the width reaches over.
        if (!clip(&x0, &y0, &x1, &y1, w + 1.0 + half, h + 1.0 + half))
            continue;
        if (std::abs(x1 - x0) >= std::abs(y1 - y0))
            walkWide(x0, y0, x1, y1, half, w, h,
                     [&](int x, int y, uint32_t a) { blend(pixel(x, y), src, a); });
        else
            walkWide(y0, x0, y1, x1, half, h, w,
                     [&](int y, int x, uint32_t a) { blend(pixel(x, y), src, a); });
    }
    return true;
}

bool dzDrawLinesAA(QImage* image, const QLineF* lines, int count, QRgb colour)
{
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int w = image->width();
    const int h = image->height();
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const uint32_t src = colour | 0xff000000u;
    auto pixel = [&](int x, int y) { return reinterpret_cast<uint32_t*>(bits + y * stride) + x; };
    for (int k = 0; k < count; ++k) {
        double x0 = lines[k].x1(), y0 = lines[k].y1();
        double x1 = lines[k].x2(), y1 = lines[k].y2();
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            continue;
        if (!clip(&x0, &y0, &x1, &y1, w + 1.0, h + 1.0))
            continue;
        if (std::abs(x1 - x0) >= std::abs(y1 - y0))
            walk(x0, y0, x1, y1, w, h, src, [&](int x, int y) { return pixel(x, y); });
        else
            walk(y0, x0, y1, x1, h, w, src, [&](int y, int x) { return pixel(x, y); });
    }
    return true;
}
