/*
 * Edits a selected figure's timeline through the master's script interface and checks what that
 * interface reports back. The fixture writes a walk clip and a turn clip to a temporary folder, so
 * inserts and drops load files by path. The tests put three 1000 ms walks end to end, call an
 * edit, then read blocks, selection and last error afresh. Steps within a test build on one
 * another, so reordering calls changes the expected numbers. Refused calls return false and must
 * leave the timeline as it was.
 */
#include "panetestutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Scripts edit the selected figure's timeline through the panel.
class EditScript : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // Checked before any path is formed in the folder; a fatal failure here ends the set-up,
        // so no clip is written.
        ASSERT_TRUE(dir.isValid());
        walk = write(QStringLiteral("Walk_Forward.mva"), walkClip("w"));
        turn = write(QStringLiteral("Turn_Left_90.mva"), turnClip("t", 90, 1200));
    }
    // Returns a value, so it uses EXPECT: the ASSERT macros return without one and compile only in
    // void functions. The path comes back even when writing fails, with the failure already
    // recorded.
    QString write(const QString& name, MvBlock* clip)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeClipFile(clip->mHandle, QFile::encodeName(path).toStdString()));
        return path;
    }
    // The blocks as "name@begin" in order.
    QStringList layout() const
    {
        // Four letters are enough to tell the clips apart: a Walk_Forward block beginning at 1000
        // ms reads "Walk@1000".
        QStringList out;
        for (const QVariant& v : master->script()->blocks()) {
            const QVariantMap b = v.toMap();
            out.append(
                QStringLiteral("%1@%2").arg(b["name"].toString().left(4), b["begin"].toString()));
        }
        return out;
    }
    // An index out of range gives an empty map, so its fields read as 0 or empty instead of
    // crashing the test.
    QVariantMap block(int i) const { return master->script()->blocks().value(i).toMap(); }
    // Three walks on the selected figure: 0, 1000, 2000.
    void threeWalks()
    {
        selectFigure();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(master->script()->insertClip(walk));
    }

    // Deletes the folder and both clip files when the fixture is destroyed, so the paths below
    // hold for one test only.
    QTemporaryDir dir;
    QString walk, turn;
};

} // namespace

TEST_F(EditScript, DropAndMoveGoWhereThePointerWouldPutThem)
{
    threeWalks();
    // Between the first two: before the first block whose centre (500, 1500, ...) lies right.
    ASSERT_TRUE(master->script()->dropClip(turn, 600)) << qPrintable(master->script()->lastError());
    // 600 is past the first centre (500) but short of the second (1500), so the turn lands at
    // index 1. Its 1200 ms push the later walks to 2200 and 3200.
    EXPECT_EQ(layout(), (QStringList{"Walk@0", "Turn@1000", "Walk@2200", "Walk@3200"}));
    EXPECT_EQ(block(1)["flags"].toInt(), master->defaultFlags());

    // The turn dragged onto the right half of the last walk goes after it.
    ASSERT_TRUE(master->script()->moveBlock(1, 3900));
    // The last walk ran from 3200 to 4200, centre 3700, so 3900 falls behind it. With the turn
    // gone from the middle, the walks close up to 1000 and 2000.
    EXPECT_EQ(layout(), (QStringList{"Walk@0", "Walk@1000", "Walk@2000", "Turn@3000"}));
    // Two selected blocks move together, in timeline order.
    ASSERT_TRUE(master->script()->selectBlocks({3, 0}));
    ASSERT_TRUE(master->script()->moveBlock(0, 1500));
    // The pointer is exactly on the centre of the second walk (1500), which does not count as
    // lying right, so the pair goes in before the third walk. That walk then begins at 1000 + 1000
    // + 1200 = 3200.
    EXPECT_EQ(layout(), (QStringList{"Walk@0", "Walk@1000", "Turn@2000", "Walk@3200"}));

    ASSERT_TRUE(master->script()->removeBlock(2));
    EXPECT_EQ(layout(), (QStringList{"Walk@0", "Walk@1000", "Walk@2000"}));
    EXPECT_EQ(master->script()->totalLength(), 3000);
}

TEST_F(EditScript, SlidesCropsAndBlendsKeepTheirLimits)
{
    threeWalks();
    ASSERT_TRUE(master->script()->setSlide(1, 500));
    // A slide delays its own block and all that follow: 1000 + 500, then 2000 + 500.
    EXPECT_EQ(layout(), (QStringList{"Walk@0", "Walk@1500", "Walk@2500"}));
    ASSERT_TRUE(master->script()->setSlide(1, -300));
    // A negative slide is accepted but held at 0, so a block cannot be pulled over the one before
    // it.
    EXPECT_EQ(block(1)["slide"].toInt(), 0);

    // The rows run in order on the same timeline. The last one needs the in-point row before it:
    // block 2 then starts at 800 and ends at 1000, which leaves 200 ms for the blend-in.
    const struct
    {
        const char* name;
        std::function<bool()> call;
        const char* field;
        int value;
    } cases[] = {
        {"out-point past two passes snaps to two",
         [&] { return master->script()->setOutPoint(0, 2200); }, "length", 2000},
        {"out-point well past three passes stays",
         [&] { return master->script()->setOutPoint(0, 3400); }, "length", 3400},
        {"out-point under 200 ms after the in-point",
         [&] { return master->script()->setOutPoint(0, 50); }, "length", 200},
        {"in-point", [&] { return master->script()->setInPoint(2, 250); }, "start", 250},
        {"in-point within 200 ms of the out-point",
         [&] { return master->script()->setInPoint(2, 990); }, "start", 800},
        {"blend-in", [&] { return master->script()->setBlendIn(1, 500); }, "blendIn", 500},
        {"blend-in past the block", [&] { return master->script()->setBlendIn(2, 5000); },
         "blendIn", 200},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.call()) << c.name << ": " << qPrintable(master->script()->lastError());
        // The block to read is taken from the selection, so the row also relies on the edit having
        // selected the block it changed.
        const int index = master->script()->selection().value(0).toInt();
        EXPECT_EQ(block(index)[QLatin1String(c.field)].toInt(), c.value) << c.name;
        EXPECT_EQ(master->script()->selection().size(), 1) << c.name;
    }
}

TEST_F(EditScript, ParametersChangeTheSelectedBlocksAsTheDialogDoes)
{
    threeWalks();
    ASSERT_TRUE(master->script()->selectBlocks({2, 0}));
    // The selection is reported in the order given, not in timeline order.
    EXPECT_EQ(master->script()->selection(), (QVariantList{2, 0}));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("speed"), 50));
    // Half speed doubles the 1000 ms walk. Block 1 is not selected and keeps its length, so the
    // total is 2000 + 1000 + 2000.
    EXPECT_EQ(block(0)["length"].toInt(), 2000);
    EXPECT_EQ(block(1)["length"].toInt(), 1000);
    EXPECT_EQ(master->script()->totalLength(), 5000);
    // Kept within the control's range: 10 % to 1000 %.
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("speed"), 5));
    // The expected value is widened from float, because 0.1f and the double 0.1 differ by more
    // than this comparison allows.
    EXPECT_DOUBLE_EQ(block(2)["speed"].toDouble(), double(0.1f));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("speed"), 100));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("mirror"), true));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("facingOffset"), -12.7));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("facing"), false));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("positionY"), 99999));
    for (int i : {0, 2}) {
        EXPECT_TRUE(block(i)["mirror"].toBool()) << i;
        // The fraction is cut toward zero: -12.7 becomes -12, not -13.
        EXPECT_EQ(block(i)["facingOffset"].toDouble(), -12.0) << i;
        EXPECT_EQ(block(i)["flags"].toInt(), 9) << i;
        EXPECT_EQ(block(i)["posOffset"].toList()[1].toDouble(), 5000.0) << i;
    }
    EXPECT_FALSE(block(1)["mirror"].toBool());

    EXPECT_FALSE(master->script()->setParameter(QStringLiteral("colour"), 1));
    EXPECT_EQ(master->script()->lastError(), QStringLiteral("There is no parameter \"colour\"."));
    EXPECT_FALSE(master->script()->setParameter(QStringLiteral("speed"), QStringLiteral("fast")));
    EXPECT_TRUE(master->script()->lastError().contains(QStringLiteral("is not a value")));
    ASSERT_TRUE(master->script()->selectBlocks({}));
    EXPECT_TRUE(master->script()->selection().isEmpty());
    EXPECT_FALSE(master->script()->setParameter(QStringLiteral("mirror"), false));
    EXPECT_EQ(master->script()->lastError(), QStringLiteral("No block is selected."));
    // Still mirrored from the earlier call, so the refused one with nothing selected did not reach
    // the block.
    EXPECT_TRUE(block(0)["mirror"].toBool());
}

TEST_F(EditScript, NumbersPastTheRangeOfAnIntegerGoToTheNearerEnd)
{
    // A speed of 10^12 once came out as 10 %: truncated to a 32-bit integer first, it had none.
    threeWalks();
    ASSERT_TRUE(master->script()->selectBlocks({0}));
    const struct
    {
        const char* name;
        double value;
        const char* field;
        double expected;
    } cases[] = {
        {"speed", 1e12, "speed", double(10.0f)},
        {"speed", -1e12, "speed", double(0.1f)},
        {"speed", std::numeric_limits<double>::infinity(), "speed", double(10.0f)},
        {"facingOffset", -1e300, "facingOffset", -360.0},
        {"facingOffset", 4294967296.0, "facingOffset", 360.0},
    };
    // 4294967296 is 2^32, whose low 32 bits are all zero; limiting the value while it is still a
    // double gives 360 instead of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        ASSERT_TRUE(master->script()->setParameter(QLatin1String(c.name), c.value))
            << qPrintable(master->script()->lastError());
        EXPECT_DOUBLE_EQ(block(0)[QLatin1String(c.field)].toDouble(), c.expected);
    }
    // NaN has no nearer end to go to, so it is refused, while infinity is limited like a large
    // number.
    EXPECT_FALSE(master->script()->setParameter(QStringLiteral("speed"), std::nan("")));
    EXPECT_TRUE(master->script()->lastError().contains(QStringLiteral("is not a value for speed")));
    EXPECT_DOUBLE_EQ(block(0)["facingOffset"].toDouble(), 360.0);
}

TEST_F(EditScript, BadCallsChangeNothingAndSayWhy)
{
    // Without a figure every call is refused.
    const std::function<bool()> calls[] = {
        [&] { return master->script()->dropClip(walk, 0); },
        [&] { return master->script()->moveBlock(0, 0); },
        [&] { return master->script()->setSlide(0, 0); },
        [&] { return master->script()->setInPoint(0, 0); },
        [&] { return master->script()->setOutPoint(0, 1000); },
        [&] { return master->script()->setBlendIn(0, 0); },
        [&] { return master->script()->selectBlocks({0}); },
        [&] { return master->script()->setParameter(QStringLiteral("mirror"), true); },
        [&] { return master->script()->removeBlock(0); },
    };
    // The figure is checked first: even setParameter reports the missing skeleton here, not the
    // missing block selection.
    for (const auto& call : calls) {
        EXPECT_FALSE(call());
        EXPECT_EQ(master->script()->lastError(), QStringLiteral("No skeleton selected"));
    }

    threeWalks();
    ASSERT_TRUE(master->script()->selectBlocks({1}));
    // The nearest indexes outside the valid 0 to 2, one on each side.
    for (int bad : {-1, 3}) {
        EXPECT_FALSE(master->script()->moveBlock(bad, 0));
        EXPECT_EQ(master->script()->lastError(), QStringLiteral("There is no block %1.").arg(bad));
        EXPECT_FALSE(master->script()->setOutPoint(bad, 3000));
        EXPECT_FALSE(master->script()->removeBlock(bad));
        // One bad index refuses the whole list; block 0 is not selected on its own, as the final
        // selection check shows.
        EXPECT_FALSE(master->script()->selectBlocks({0, bad}));
    }
    EXPECT_FALSE(master->script()->selectBlocks({QStringLiteral("first")}));
    EXPECT_FALSE(master->script()->dropClip(dir.filePath(QStringLiteral("missing.mva")), 0));
    EXPECT_TRUE(master->script()->lastError().contains(QStringLiteral("is not a readable clip")));
    EXPECT_EQ(layout(), (QStringList{"Walk@0", "Walk@1000", "Walk@2000"}));
    EXPECT_EQ(master->script()->selection(), QVariantList{1});
}
