// Replays the WAV layout entry over its seeds and the same kinds of damage the scene corpus
// makes (cuts, words set to boundary values, flipped bytes, random edits).

#include "scenefuzz.h"
#include "wavfuzz.h"

#include "memorylimit.h"

#include <gtest/gtest.h>

namespace {

bool fuzz(const QByteArray& b)
{
    return fuzzWavBytes(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
}

} // namespace

TEST(WavFuzzCorpus, EverySeedIsReadAndDamageIsReadOrRefusedSafely)
{
    const std::vector<QByteArray> seeds = wavSeedCorpus();
    ASSERT_EQ(seeds.size(), 6u);
    for (const QByteArray& seed : seeds) {
        EXPECT_TRUE(fuzz(seed));
        int read = 0;
        int refused = 0;
        const ReplayMemoryLimit limit;
        for (const QByteArray& m : sceneMutations(seed)) {
            ++(fuzz(m) ? read : refused);
            ASSERT_FALSE(limit.exceeded()) << ReplayMemoryLimit::peakBytes() << " bytes";
        }
        // The damage reaches both the checks and what lies behind them.
        EXPECT_GT(read, 0);
        EXPECT_GT(refused, 0);
    }
}
