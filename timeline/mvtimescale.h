#pragma once

#include "dztime.h"

// Timeline units. Timeline positions, lengths and blend times are integer milliseconds; host time
// is ticks (4800 a second); the track view draws 40 pixels a second. Every conversion truncates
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

// The frame nearest to t: (t + step / 2) / step * step, the division truncating toward zero. A
// step below 1 (never given by the scene) counts as 1.
DzTime mvSnapTicks(DzTime t, DzTime step);
// A millisecond value snapped to a frame: through ticks and back.
int mvSnapMs(int ms, DzTime step);
// The same with the scene's time step.
int mvSnapMs(int ms);
// The scene time in ms, snapped to a frame.
int mvSceneTimeMs();
