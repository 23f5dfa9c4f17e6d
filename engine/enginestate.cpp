#include "enginestate.h"

#include <chrono>

namespace vivengine {

int64_t steadyClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MvEngineState::MvEngineState() : nodes(kMaxNodes), slots(kClipSlots), clipUse(kClipSlots) {}

MvEngineState& engineState()
{
    // Made on first use, so that no other static initialiser can reach it unmade.
    static MvEngineState state;
    return state;
}

void resetEngineForTests()
{
    engineState() = MvEngineState();
}

} // namespace vivengine
