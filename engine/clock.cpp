// The engine's millisecond wall clock, with a seam for tests.

#include "clipstore.h"

#include <chrono>

namespace {

int64_t realNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t (*gNowNs)() = realNowNs;
int64_t gOriginNs = realNowNs();

} // namespace

int32_t elapsedMs()
{
    // 64-bit difference first, then truncation to whole milliseconds.
    return static_cast<int32_t>((gNowNs() - gOriginNs) / 1000000);
}

void setElapsedOrigin()
{
    gOriginNs = gNowNs();
}

void setElapsedClockForTests(int64_t (*nowNs)())
{
    gNowNs = nowNs ? nowNs : realNowNs;
}

int64_t (*currentElapsedClock())()
{
    return gNowNs;
}
