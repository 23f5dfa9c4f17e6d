#pragma once

#include "dztime.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

// Whole frames of the scene's time step (ticks per frame, at least 1) and back.

// The frame a time lies in: the frame at or before it (times before 0 round down too).
inline int dzFrameOf(DzTime t, DzTime step)
{
    return t >= 0 ? t / step : -((-qint64(t) + step - 1) / step);
}

// The time of a frame, held within what a DzTime can hold.
inline DzTime dzTimeOfFrame(qint64 frame, DzTime step)
{
    const qint64 t = frame * step;
    return DzTime(std::clamp<qint64>(t, std::numeric_limits<DzTime>::min(),
                                     std::numeric_limits<DzTime>::max()));
}
