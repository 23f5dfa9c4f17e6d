// Replays the scene fuzz entry over the generated corpus: seeds the project saved itself, and
// damage to them both as given and with the header sealed so the damage reaches the blocks. Run
// under the sanitizers this is where a read out of bounds or a leak shows; everywhere, a refused
// file that touched the open scene or an accepted one that does not save and load equal aborts.

#include "scenefuzz.h"

#include "dzelementdata.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "memorylimit.h"

#include <QtEndian>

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
    ASSERT_EQ(seeds.size(), 7u);
    const ReplayMemoryLimit limit;
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fuzz(seeds[i], SceneFuzzMode::AsGiven));
        EXPECT_FALSE(limit.exceeded()) << ReplayMemoryLimit::peakBytes() << " bytes at the peak";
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
    // The seeds of many records: a thousand more dots, and a thousand more channels.
    EXPECT_GT(seeds[5].size(), seeds[4].size() + 1000 * 50);
    EXPECT_GT(seeds[6].size(), seeds[0].size() + 1000 * 50);
}

TEST_F(SceneFuzzCorpus, DamageIsRefusedWithoutTouchingTheOpenSceneOrLoadsAndSavesEqual)
{
    // The seeds of many records are replayed whole (above) and through the recipes (below);
    // their damage would take as long as all the others' together and find the same.
    const auto seeds = sceneSeedCorpus();
    for (size_t i = 0; i < 5; ++i) {
        const QByteArray& seed = seeds[i];
        int loaded = 0;
        int refused = 0;
        const ReplayMemoryLimit limit;
        for (const QByteArray& m : sceneMutations(seed)) {
            // As given, only what leaves the bytes whole gets past the checksum.
            if (fuzz(m, SceneFuzzMode::AsGiven)) {
                EXPECT_EQ(m, seed);
            }
            ++(fuzz(m, SceneFuzzMode::SealHeader) ? loaded : refused);
            ASSERT_FALSE(limit.exceeded()) << ReplayMemoryLimit::peakBytes() << " bytes";
        }
        // Sealed, the damage reaches both the checks and the objects behind them.
        EXPECT_GT(loaded, 0);
        EXPECT_GT(refused, 0);
    }
}

TEST_F(SceneFuzzCorpus, RecipesThatRepeatARecordStayWithinTheMemoryBound)
{
    // The structured mode: a seed with one of its records repeated, and words written into the
    // copies (counts among them). Entries all through every seed are repeated with words at
    // the ends of a count's range; a bound that regresses shows as memory past the limit.
    const auto seeds = sceneSeedCorpus();
    const ReplayMemoryLimit limit;
    int loaded = 0;
    int refused = 0;
    for (size_t seed = 0; seed < 5; ++seed) {
        const quint32 entries = qFromLittleEndian<quint32>(seeds[seed].constData() + 12);
        for (quint32 entry = 1; entry < entries; entry += 1 + entries / 4) {
            for (const quint32 word : {0x7fffffffu, 65536u}) {
                for (const quint16 offset : {11, 17}) {
                    QByteArray recipe;
                    recipe.append(char(seed));
                    recipe.append(char((entry - 1) & 0xff)).append(char((entry - 1) >> 8));
                    recipe.append(char(0x2c)).append(char(0x01)); // 300 copies
                    recipe.append(char(offset & 0xff)).append(char(offset >> 8));
                    char w[4];
                    qToLittleEndian(word, w);
                    recipe.append(w, 4);
                    ++(fuzz(recipe, SceneFuzzMode::Repeat) ? loaded : refused);
                    ASSERT_FALSE(limit.exceeded())
                        << "seed " << seed << " entry " << entry << " word " << word << " at "
                        << offset << ": " << ReplayMemoryLimit::peakBytes() << " bytes";
                }
            }
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
