#pragma once
// A memory bound for replaying fuzz inputs: the process's peak resident memory may grow by at
// most a stated amount past where it stood when the bound was set. The peak only grows, so a
// check after each input catches any one input that took too much, however briefly.

#include <sys/resource.h>

class ReplayMemoryLimit
{
public:
    // The growth allowed: 256 MiB, three times that under the address sanitizer (its shadow and
    // its quarantine of freed memory count too).
#if defined(__SANITIZE_ADDRESS__)
    static constexpr long kDefaultBytes = 768L << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr long kDefaultBytes = 768L << 20;
#else
    static constexpr long kDefaultBytes = 256L << 20;
#endif
#else
    static constexpr long kDefaultBytes = 256L << 20;
#endif

    explicit ReplayMemoryLimit(long bytes = kDefaultBytes) : m_limit(peakBytes() + bytes) {}

    // Peak resident memory of the process so far.
    static long peakBytes()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss * 1024L;
    }
    bool exceeded() const { return peakBytes() > m_limit; }
    long limitBytes() const { return m_limit; }

private:
    long m_limit;
};
