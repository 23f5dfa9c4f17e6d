// Replays the motion-capture import entry over its generated corpus; under the sanitizers this
// is where a read past a buffer or a broken clip shows.

#include "mocapfuzz.h"

#include "clipstore.h"

#include <gtest/gtest.h>

using namespace vivengine;

namespace {

class MocapFuzzCorpus : public ::testing::Test
{
protected:
    void TearDown() override { resetEngineForTests(); }
};

TEST_F(MocapFuzzCorpus, EverySeedImports)
{
    const auto seeds = mocapSeedCorpus();
    ASSERT_EQ(seeds.size(), 3u);
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string& s = seeds[i];
        EXPECT_TRUE(fuzzMocapBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    }
}

TEST_F(MocapFuzzCorpus, DamagedCapturesImportOrAreRefusedSafely)
{
    for (const auto& seed : mocapSeedCorpus()) {
        int made = 0;
        int refused = 0;
        for (const auto& m : mocapMutations(seed))
            ++(fuzzMocapBytes(reinterpret_cast<const uint8_t*>(m.data()), m.size()) ? made
                                                                                    : refused);
        // The damage reaches both the refusals and the import behind them.
        EXPECT_GT(made, 0);
        EXPECT_GT(refused, 0);
    }
}

} // namespace
