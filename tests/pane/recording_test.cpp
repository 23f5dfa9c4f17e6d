// Recording live playback through the main pane's tick, on a clock the test moves.

#include "clipload.h"
#include "dzprompts.h"
#include "dzundostack.h"
#include "keystestutil.h"
#include "mvmixerpane.h"
#include "panetestutil.h"
#include "player.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace vivengine;

namespace {

int64_t gNowNs = 0;
int64_t fakeClock()
{
    return gNowNs;
}

class Recording : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp(); // resets the engine, its clock among it
        gNowNs = 0;
        setElapsedClock(&fakeClock);
        setElapsedOrigin();
        ASSERT_TRUE(dir.isValid());
        figure = selectFigure();
        hip = bone(figure, "hip");
        // Live playback plays the clip player's current clip: a walk of 100 units a second.
        MvBlock::play(walkClip("w", 1000, 100), 0, -1);
    }
    void TearDown() override
    {
        PaneTest::TearDown();
        setElapsedClock(nullptr);
    }
    // A tick of the pane at clock ms.
    void tickAt(int ms)
    {
        gNowNs = int64_t(ms) * 1000000;
        pane->animUpdate();
    }

    QTemporaryDir dir;
    DzScriptedPrompts prompts;
    DzSkeleton* figure = nullptr;
    DzNode* hip = nullptr;
};

} // namespace

TEST_F(Recording, ThreeTicksBecomeKeysAtTheirSummedTimesAndAClip)
{
    dzScene->setAnimRange(DzTimeRange(0, 160));
    dzScene->setPlayRange(DzTimeRange(0, 160));
    pane->recordLive(1.0f);
    for (int ms : {33, 67, 100})
        tickAt(ms);
    EXPECT_TRUE(pane->isRecording());
    EXPECT_EQ(pane->frameSteps(), (QList<int>{33, 34, 33}));
    ASSERT_FALSE(pane->recordedBones().isEmpty());
    EXPECT_EQ(pane->recordedBones().front(), hip);
    EXPECT_EQ(pane->hipPositions().size(), 3);

    prompts.answers = {dir.filePath(QStringLiteral("recorded"))};
    DzPromptsScope scope(&prompts);
    pane->playLive(0.0f);
    EXPECT_TRUE(pane->isRecording()); // until the next tick
    tickAt(110);
    EXPECT_FALSE(pane->isRecording());

    // 33 ms = 158 ticks, 34 ms = 163 ticks.
    EXPECT_EQ(keyTimes(hip->getZPosControl()), (std::vector<DzTime>{0, 158, 321}));
    EXPECT_EQ(keyTimes(bone(figure, "hip")->getYRotControl()), (std::vector<DzTime>{0, 158, 321}));
    // The player had moved on by each frame's step when the frame was posed (fixed point).
    EXPECT_NEAR(hip->getZPosControl()->getValue(0), 3.3, 5e-3);
    EXPECT_NEAR(hip->getZPosControl()->getValue(158), 6.7, 5e-3);
    EXPECT_NEAR(hip->getZPosControl()->getValue(321), 10.0, 5e-3);
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 479));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(0, 479));
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Record vivBlock"));

    // Offered as a clip over [0, 479]: samples at 0, 160, 320 and 480 ticks.
    ASSERT_EQ(prompts.ofKind(DzScriptedPrompts::SaveFile).size(), 1);
    const QString clip = dir.filePath(QStringLiteral("recorded.mva"));
    ASSERT_TRUE(QFileInfo::exists(clip));
    MvBlock* made = findOrLoadClip(QFile::encodeName(clip).toStdString());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mDuration, 100);
}

TEST_F(Recording, StartsAtTheSceneTimeAndKeepsTheKeysWhenTheClipIsDeclined)
{
    dzScene->setTime(1600);
    hip->getZPosControl()->setValue(1600, -5.0f); // replaced by the recording
    hip->getZPosControl()->setValue(4000, -7.0f); // past its end: kept
    pane->recordLive(2.0f);
    for (int ms : {40, 80})
        tickAt(ms);
    DzPromptsScope scope(&prompts); // no answer: the file dialog is cancelled
    pane->playLive(0.0f);
    tickAt(90);
    EXPECT_EQ(keyTimes(hip->getZPosControl()), (std::vector<DzTime>{1600, 1792, 4000}));
    // At rate 2 each 40 ms tick plays 80 ms of the walk.
    EXPECT_NEAR(hip->getZPosControl()->getValue(1600), 8.0, 5e-3);
    EXPECT_NEAR(hip->getZPosControl()->getValue(1792), 16.0, 5e-3);
    EXPECT_EQ(hip->getZPosControl()->getValue(4000), -7.0f);
    EXPECT_EQ(prompts.ofKind(DzScriptedPrompts::SaveFile).size(), 1);
    // The ranges already reached past the recording.
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 4800));
}

TEST_F(Recording, ARequestTakenBackBeforeTheTickRecordsNothing)
{
    DzPromptsScope scope(&prompts);
    pane->recordLive(1.0f);
    pane->playLive(1.0f);
    for (int ms : {33, 66, 99})
        tickAt(ms);
    EXPECT_FALSE(pane->isRecording());
    EXPECT_TRUE(pane->frameSteps().isEmpty());
    pane->playLive(0.0f);
    tickAt(132);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(Recording, StopsGrowingAtTenThousandFramesWhilePlaybackGoesOn)
{
    pane->recordLive(0.01f); // slow, so the walk never reaches its end
    int ms = 0;
    for (int i = 0; i < MvMixerPane::kMaxRecordedFrames + 5; ++i)
        tickAt(ms += 33);
    EXPECT_EQ(pane->frameSteps().size(), MvMixerPane::kMaxRecordedFrames);
    EXPECT_EQ(pane->hipPositions().size(), MvMixerPane::kMaxRecordedFrames);
    // Still posed at every tick.
    const float before = hip->getZPosControl()->getValue(0);
    tickAt(ms += 100);
    EXPECT_GT(hip->getZPosControl()->getValue(0), before);

    DzPromptsScope scope(&prompts);
    pane->playLive(0.0f);
    tickAt(ms += 33);
    const std::vector<DzTime> times = keyTimes(hip->getZPosControl());
    ASSERT_EQ(times.size(), size_t(MvMixerPane::kMaxRecordedFrames));
    EXPECT_EQ(times.back(), DzTime(9999) * 158);
}

TEST_F(Recording, AFigureDeletedBeforeTheEndEndsItWithoutKeys)
{
    pane->recordLive(1.0f);
    tickAt(33);
    tickAt(66);
    delete figure;
    tickAt(99);
    DzPromptsScope scope(&prompts);
    pane->playLive(0.0f);
    tickAt(132);
    EXPECT_FALSE(pane->isRecording());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Nothing selected, can't extract keyframes."));
}
