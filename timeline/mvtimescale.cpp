/*
 * Converts between timeline milliseconds, host ticks and pixels, and picks zoom scales and
 * frame-aligned times. The conversions multiply in 64 bits before they divide, then pass through
 * one saturating clamp. Snapping milliseconds goes through ticks, because the frame step is given
 * in ticks.
 */
#include "mvtimescale.h"

#include "dzscene.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {
// Saturates instead of wrapping, so an out-of-range position stays at the end it ran past.
int clampToInt(int64_t v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace

int mvMsToPx(int ms)
{
    return clampToInt(int64_t(ms) * kPixelsPerSecond / 1000);
}

int mvPxToMs(int px)
{
    return clampToInt(int64_t(px) * 1000 / kPixelsPerSecond);
}

DzTime mvMsToTicks(int ms)
{
    return clampToInt(int64_t(ms) * DZ_TICKS_PER_SECOND / 1000);
}

int mvTicksToMs(DzTime ticks)
{
    return clampToInt(int64_t(ticks) * 1000 / DZ_TICKS_PER_SECOND);
}

int mvTicksToPx(DzTime ticks)
{
    return clampToInt(int64_t(ticks) * kPixelsPerSecond / DZ_TICKS_PER_SECOND);
}

int MvTrackScale::px(int ms) const
{
    return clampToInt(int64_t(ms) / (msPerPx < 1 ? 1 : msPerPx));
}

int MvTrackScale::ms(int px) const
{
    return clampToInt(int64_t(px) * (msPerPx < 1 ? 1 : msPerPx));
}

int MvTrackScale::pxOfTicks(DzTime ticks) const
{
    // Truncates twice: 4799 ticks become 999 ms, then 39 pixels at 25 ms a pixel.
    return px(mvTicksToMs(ticks));
}

int MvTrackScale::pxAtLeast(int ms) const
{
    const int64_t m = msPerPx < 1 ? 1 : msPerPx;
    // Adding m - 1 rounds up: at 25 ms a pixel, 26 ms gives (26 + 24) / 25 = 2.
    return clampToInt((int64_t(ms) + m - 1) / m);
}

int mvClampMsPerPx(int64_t msPerPx)
{
    return static_cast<int>(std::clamp<int64_t>(msPerPx, kMinMsPerPx, kMaxMsPerPx));
}

namespace {

// Must stay ascending, as both searches below return the first match they meet.
constexpr int kZoomSteps[] = {1,   2,   3,   4,   5,   6,    8,    10,   12,  15,  20,
                              25,  30,  40,  50,  60,  80,   100,  125,  150, 200, 250,
                              300, 400, 500, 600, 800, 1000, 1250, 1500, 2000};

} // namespace

int mvFinerMsPerPx(int msPerPx)
{
    // The scale need not be a listed step: 27 goes to 25, and 25 to 20.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
        if (*it < msPerPx)
            return *it;
    }
    return kMinMsPerPx;
}

int mvCoarserMsPerPx(int msPerPx)
{
    for (int step : kZoomSteps) {
        if (step > msPerPx)
            return step;
    }
    return kMaxMsPerPx;
}

DzTime mvSnapTicks(DzTime t, DzTime step)
{
    const int64_t s = step < 1 ? 1 : step;
    // With a step of 160, 250 gives 330 / 160 = 2 frames, so 320.
    return clampToInt((int64_t(t) + s / 2) / s * s);
}

int mvSnapMs(int ms, DzTime step)
{
    return mvTicksToMs(mvSnapTicks(mvMsToTicks(ms), step));
}

int mvSnapMs(int ms)
{
    return mvSnapMs(ms, dzScene->getTimeStep());
}

int mvSceneTimeMs()
{
    return mvSnapMs(mvTicksToMs(dzScene->getTime()));
}
