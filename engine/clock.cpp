// The engine's millisecond wall clock, with a seam for tests.

#include "clipstore.h"
#include "enginestate.h"

namespace vivengine {

int32_t elapsedMs()
{
    // 64-bit difference first, then truncation to whole milliseconds.
    const MvEngineState& s = engineState();
    return static_cast<int32_t>((s.nowNs() - s.originNs) / 1000000);
}

void setElapsedOrigin()
{
    MvEngineState& s = engineState();
    s.originNs = s.nowNs();
}

void setElapsedClock(int64_t (*nowNs)())
{
    engineState().nowNs = nowNs ? nowNs : steadyClockNs;
}

int64_t (*currentElapsedClock())()
{
    return engineState().nowNs;
}

} // namespace vivengine
