#pragma once

#include "dztime.h"

#include <cstdint>

// Timeline units. Timeline positions, lengths and blend times are integer milliseconds; host time
// is ticks (4800 a second); the track view draws 40 pixels a second at the start (MvTrackScale
// for the zoom). Every conversion truncates
// toward zero and is worked in 64 bits, so no int argument overflows.
constexpr int kPixelsPerSecond = 40;

// d ms is d * 40 / 1000 pixels.
int mvMsToPx(int ms);
// p pixels are p * 1000 / 40 = 25 p ms.
int mvPxToMs(int px);
// ms * 4800 / 1000 ticks.
DzTime mvMsToTicks(int ms);
// ticks * 1000 / 4800 ms.
int mvTicksToMs(DzTime ticks);
// ticks * 40 / 4800 pixels.
int mvTicksToPx(DzTime ticks);

// A track view's scale: whole milliseconds a pixel, 25 at the start (40 pixels a second), kept
// within kMinMsPerPx .. kMaxMsPerPx. Conversions truncate toward zero and saturate as the ones
// above do; at 25 they are mvMsToPx and mvPxToMs.
constexpr int kDefaultMsPerPx = 25;
constexpr int kMinMsPerPx = 1;
constexpr int kMaxMsPerPx = 2000;
struct MvTrackScale
{
    int msPerPx = kDefaultMsPerPx;

    int px(int ms) const;
    int ms(int px) const;
    // The pixels of ticks: through whole ms.
    int pxOfTicks(DzTime ticks) const;
    // The fewest pixels that span at least ms (rounding up).
    int pxAtLeast(int ms) const;
};
// The scale nearest to msPerPx within the limits.
int mvClampMsPerPx(int64_t msPerPx);
// The zoom steps the keys and the wheel go through, from the finest (1 ms a pixel) to the
// coarsest (2000); finer and coarser are the next step below or above msPerPx.
int mvFinerMsPerPx(int msPerPx);
int mvCoarserMsPerPx(int msPerPx);

// The frame nearest to t: (t + step / 2) / step * step, the division truncating toward zero. A
// step below 1 (never given by the scene) counts as 1.
DzTime mvSnapTicks(DzTime t, DzTime step);
// A millisecond value snapped to a frame: through ticks and back.
int mvSnapMs(int ms, DzTime step);
// The same with the scene's time step.
int mvSnapMs(int ms);
// The scene time in ms, snapped to a frame.
int mvSceneTimeMs();
