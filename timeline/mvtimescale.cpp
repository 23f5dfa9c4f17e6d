/*
 * Converts between milliseconds, ticks and pixels and snaps times to frames. Conversions multiply
 * before dividing, to keep precision, and saturate at the int limits. Only the one-argument
 * mvSnapMs and mvSceneTimeMs read the scene, which must exist by then.
 */
#include "mvtimescale.h"

#include "dzscene.h"

#include <cstdint>
#include <limits>

namespace {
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

DzTime mvSnapTicks(DzTime t, DzTime step)
{
    const int64_t s = step < 1 ? 1 : step;
    // With a step of 160, 239 gives 319 / 160 * 160 = 160, and 250 gives 320.
    return clampToInt((int64_t(t) + s / 2) / s * s);
}

int mvSnapMs(int ms, DzTime step)
{
    // 34 ms is 163 ticks, snaps to 160 and comes back as 33 ms.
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
