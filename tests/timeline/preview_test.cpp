#include "mvapplypose.h"
#include "panetestutil.h"

namespace {

// A 2000 ms walk whose hip travels z 0 -> 200 while the left hand turns 0 -> 40 degrees.
MvBlock* handWalk()
{
    return buildClip("Walk_Hand", {{0, 0, 99.24f, 0}, {2000, 0, 99.24f, 200}},
                     {{"hip", 0, 0, 0, 1, 0},
                      {"hip", 2000, 0, 0, 1, 0},
                      {"lHand", 0, 0, 0, 0, -1},
                      {"lHand", 2000, 40, 0, 0, -1}});
}

class Preview : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
        hip = bone(figure, "hip");
        hand = bone(figure, "lHand");
        // Inserting at the playhead moves the time to the block's end, which holds the end pose.
        ASSERT_NE(current()->insertAtPlayhead(*handWalk(), true), nullptr);
        ASSERT_EQ(master->position(), 2000);
        ASSERT_EQ(dzScene->getTime(), 9600);
        endZ = hip->getZPosControl()->getValue(9600);
        endKeys = hip->getZPosControl()->getNumKeys();
        // The previews below start from a figure without keys.
        clearKeys(figure);
    }
    static void clearKeys(DzNode* node)
    {
        node->clearAnimData(DzTimeRange(0, 1 << 30));
        node->setLocalPos(DzVec3(0.0f, 0.0f, 0.0f));
        node->setLocalRot(DzQuat());
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            clearKeys(node->getNodeChild(i));
    }
    void skim(int ms)
    {
        master->goSkim(ms);
        tick();
    }
    float hipZ(DzTime t) const { return hip->getZPosControl()->getValue(t); }

    DzSkeleton* figure = nullptr;
    DzNode* hip = nullptr;
    DzNode* hand = nullptr;
    float endZ = 0;
    int endKeys = 0;
};

} // namespace

TEST_F(Preview, TheFrameAtTheTimelinesEndHoldsItsLastPose)
{
    EXPECT_EQ(endKeys, 1);
    EXPECT_NEAR(endZ, 200, 1e-3);
    EXPECT_EQ(hip->getZPosControl()->getNumKeys(), 0);
}

TEST_F(Preview, ASkimWritesAtTheSceneTimeAndIsUndoneAfterTheLastSkim)
{
    // The scene stands at 2000 ms, with no keys: the skim to 500 ms shows that pose there.
    skim(500);
    EXPECT_NEAR(hipZ(9600), 50, 1e-3);
    EXPECT_TRUE(hand->getZRotControl()->hasKeyAt(9600));
    EXPECT_EQ(master->seekPosition(), 2000);
    // A second skim shows its own pose and restarts the countdown, but saves nothing new.
    master->idleTick(300);
    skim(1000);
    EXPECT_NEAR(hipZ(9600), 100, 1e-3);
    master->idleTick(300);
    EXPECT_TRUE(hip->getZPosControl()->hasKeyAt(9600));
    master->idleTick(200);
    // Restored: the keys that did not exist are gone and the figure is as it was.
    EXPECT_EQ(hip->getZPosControl()->getNumKeys(), 0);
    EXPECT_EQ(hand->getZRotControl()->getNumKeys(), 0);
    EXPECT_EQ(hip->getLocalPos(), DzVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(
        figure->findNodeChild(QStringLiteral("lForeArm"), true)->getZRotControl()->getNumKeys(), 0);
}

TEST_F(Preview, KeysThatExistedAreWrittenBack)
{
    master->goSeek(1000); // a real seek keys the pose at 1000 ms
    EXPECT_EQ(dzScene->getTime(), 4800);
    ASSERT_NEAR(hipZ(4800), 100, 1e-3);
    const float handAt1000 = hand->getZRotControl()->getValue(4800);
    skim(1500);
    EXPECT_NEAR(hipZ(4800), 150, 1e-3);
    master->idleTick(500);
    EXPECT_NEAR(hipZ(4800), 100, 1e-3);
    EXPECT_FLOAT_EQ(hand->getZRotControl()->getValue(4800), handAt1000);
    EXPECT_EQ(hip->getZPosControl()->getNumKeys(), 1);
}

TEST_F(Preview, APreviewKeyGoesEvenWhenTheTimeHasMovedOn)
{
    skim(500); // preview keys at 9600, where there were none
    master->goSeek(1000);
    ASSERT_EQ(dzScene->getTime(), 4800);
    master->idleTick(500);
    EXPECT_FALSE(hip->getZPosControl()->hasKeyAt(9600));
    EXPECT_TRUE(hip->getZPosControl()->hasKeyAt(4800)); // the seek's key stays
}

TEST_F(Preview, NoRestoreWhileThePointerIsOverABlock)
{
    skim(500);
    master->setOverBlock(true);
    master->idleTick(10000);
    EXPECT_TRUE(hip->getZPosControl()->hasKeyAt(9600));
    master->setOverBlock(false);
    master->idleTick(499);
    EXPECT_TRUE(hip->getZPosControl()->hasKeyAt(9600));
    master->idleTick(1);
    EXPECT_FALSE(hip->getZPosControl()->hasKeyAt(9600));
}

TEST_F(Preview, SkimmingSwitchedOffOrPlayingDoesNothing)
{
    master->setDoSkimming(false);
    master->goSkim(500);
    EXPECT_EQ(master->position(), 2000);
    EXPECT_FALSE(master->evalPending());
    master->setDoSkimming(true);
    master->goPlay();
    master->goSkim(500);
    EXPECT_NE(master->position(), 500);
    master->goStop();
}

TEST_F(Preview, DiscardDeletesThePreviewKeysWithoutWritingBack)
{
    master->goSeek(1000);
    skim(1500);
    MvNode* record = master->currentRecord();
    ASSERT_FALSE(record->savedPositions.isEmpty());
    mvDiscardPreview(*record);
    EXPECT_EQ(record->restoreCountdown, 0);
    EXPECT_TRUE(record->savedPositions.isEmpty());
    EXPECT_TRUE(record->savedRotations.isEmpty());
    EXPECT_FALSE(hip->getZPosControl()->hasKeyAt(4800));
    EXPECT_FALSE(hand->getZRotControl()->hasKeyAt(4800));
}

TEST_F(Preview, AClearedSceneOrADeletedFigureDuringTheCountdownIsHarmless)
{
    skim(500);
    delete figure; // without leaving the scene first
    master->idleTick(500);
    EXPECT_EQ(master->currentRecord()->restoreCountdown, 0);

    DzSkeleton* other = selectFigure(QStringLiteral("Other"));
    ASSERT_NE(current()->insertAtPlayhead(*handWalk(), true), nullptr);
    skim(100);
    dzScene->clear();
    EXPECT_EQ(master->figureCount(), 1);
    master->idleTick(500);
    Q_UNUSED(other);
}
