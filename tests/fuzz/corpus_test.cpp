// Replays the fuzz entry over the generated corpus. Run under the sanitizers (the fuzz build
// or an address-sanitizer build) this is where an out-of-bounds read shows.

#include "clipfuzz.h"

#include "clipstore.h"

#include "memorylimit.h"

#include <gtest/gtest.h>

using namespace vivengine;

namespace {

class ClipFuzzCorpus : public ::testing::Test
{
protected:
    void TearDown() override { resetEngineForTests(); }
};

TEST_F(ClipFuzzCorpus, EverySeedLoadsAsAClip)
{
    const auto seeds = clipSeedCorpus();
    ASSERT_FALSE(seeds.empty());
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fuzzClipBytes(seeds[i].data(), seeds[i].size()));
    }
}

TEST_F(ClipFuzzCorpus, SeedsOfManyRecordsLoadWithinTheMemoryBound)
{
    const ReplayMemoryLimit limit;
    for (const auto& seed : clipManyRecordSeeds()) {
        EXPECT_TRUE(fuzzClipBytes(seed.data(), seed.size()));
        EXPECT_FALSE(limit.exceeded()) << ReplayMemoryLimit::peakBytes() << " bytes";
    }
}

TEST_F(ClipFuzzCorpus, DamagedSeedsAreReadOrRejectedSafely)
{
    for (const auto& seed : clipSeedCorpus()) {
        // Less than one header is never a clip.
        for (size_t n = 0; n < 24; ++n)
            EXPECT_FALSE(fuzzClipBytes(seed.data(), n));
        int loaded = 0;
        int rejected = 0;
        const ReplayMemoryLimit limit;
        for (const auto& m : clipMutations(seed)) {
            ++(fuzzClipBytes(m.data(), m.size()) ? loaded : rejected);
            ASSERT_FALSE(limit.exceeded()) << ReplayMemoryLimit::peakBytes() << " bytes";
        }
        // The damage reaches both the checks and the samplers behind them.
        EXPECT_GT(loaded, 0);
        EXPECT_GT(rejected, 0);
    }
}

} // namespace
