// Replays the scene fuzz entry over the generated corpus: seeds the project saved itself, and
// damage to them both as given and with the header sealed so the damage reaches the blocks. Run
// under the sanitizers this is where a read out of bounds or a leak shows; everywhere, a refused
// file that touched the open scene or an accepted one that does not save and load equal aborts.

#include "scenefuzz.h"

#include "dzelementdata.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzscenefile.h"

#include <gtest/gtest.h>

namespace {

class SceneFuzzCorpus : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sceneFuzzInit(VIVANTO_PLUGIN_PATH); }

    static bool fuzz(const QByteArray& b, SceneFuzzMode mode)
    {
        return fuzzSceneBytes(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()),
                              mode);
    }
};

TEST_F(SceneFuzzCorpus, EverySeedLoadsAndSavesEqual)
{
    const auto seeds = sceneSeedCorpus();
    ASSERT_EQ(seeds.size(), 5u);
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fuzz(seeds[i], SceneFuzzMode::AsGiven));
    }
    // The plug-in's data and the harness's own made it into the data seed.
    ASSERT_TRUE(dzLoadSceneBytes(seeds[2], QStringLiteral("data.dzs")));
    EXPECT_NE(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);
    EXPECT_NE(dzScene->findDataItem(QStringLiteral("FuzzSceneItem")), nullptr);
    DzNode* hand = dzScene->findNode(QStringLiteral("lHand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand->findDataItem(QStringLiteral("FuzzElementItem")), nullptr);
    // The timeline seed carries the timeline data of two figures.
    ASSERT_TRUE(dzLoadSceneBytes(seeds[3], QStringLiteral("timelines.dzs")));
    EXPECT_NE(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);
    EXPECT_NE(dzScene->findNode(QStringLiteral("Tall")), nullptr);
    // The pad seed carries a figure's vivPad layers (waiting for a pane, and saved again so).
    ASSERT_TRUE(dzLoadSceneBytes(seeds[4], QStringLiteral("pad.dzs")));
    DzNode* figure = dzScene->findNode(QStringLiteral("Figure"));
    ASSERT_NE(figure, nullptr);
    DzElementData* pad = figure->findDataItem(QStringLiteral("vivPadData"));
    ASSERT_NE(pad, nullptr);
    EXPECT_GE(pad->findChildren<QObject*>().size(), 2) << "its layers";
}

TEST_F(SceneFuzzCorpus, DamageIsRefusedWithoutTouchingTheOpenSceneOrLoadsAndSavesEqual)
{
    for (const QByteArray& seed : sceneSeedCorpus()) {
        int loaded = 0;
        int refused = 0;
        for (const QByteArray& m : sceneMutations(seed)) {
            // As given, only what leaves the bytes whole gets past the checksum.
            if (fuzz(m, SceneFuzzMode::AsGiven)) {
                EXPECT_EQ(m, seed);
            }
            ++(fuzz(m, SceneFuzzMode::SealHeader) ? loaded : refused);
        }
        // Sealed, the damage reaches both the checks and the objects behind them.
        EXPECT_GT(loaded, 0);
        EXPECT_GT(refused, 0);
    }
}

} // namespace
