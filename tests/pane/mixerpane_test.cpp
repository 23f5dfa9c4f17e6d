/*
 * Checks the main pane as a whole: how it follows the scene's selection, time, loading and
 * clearing, and how it trims, plays live, records and keeps its settings. Tests change the scene
 * and then read the pane's master, which reacts to the change. Where a timer would normally fire,
 * they call animUpdate, timerDone or trimTimeline themselves, so nothing waits on real timers. The
 * master is a child of the pane, so a test that replaces the pane must fetch master again. Tests
 * that need progress, rendering or checkable actions use the fixture with the host window; the
 * others use the plain one.
 */
#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzpanesettings.h"
#include "dzprompts.h"
#include "dzrendermgr.h"
#include "hostwindowtestutil.h"
#include "mvmasteractions.h"
#include "mvmixerserial.h"
#include "panetestutil.h"
#include "player.h"

#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>

using namespace vivengine;

namespace {

// In nanoseconds, so 33'000'000 is one 33 ms step. It outlives a single test, so a test using the
// fake clock sets it to 0 first.
int64_t gFakeNs = 0;
int64_t fakeClock()
{
    return gFakeNs;
}

class MixerPane : public PaneTest
{
};

// With the host's application object: progress, render manager, main window and its actions.
class MixerPaneInHost : public InHostWindow<PaneTest>
{
protected:
    // Adds the toggle actions on top of the base window, so that restoring settings has something
    // to check and uncheck.
    void openWindow() override
    {
        // Has to come first: the loop below needs the window and its action manager.
        InHostWindow::openWindow();
        for (DzAction* a : std::initializer_list<DzAction*>{
                 new MvMasterSkimming, new MvMasterTrimTimeline, new MvMasterMaskFingers,
                 new MvMasterPlantFeet, new MvMasterHor, new MvMasterFacing, new MvMasterIntHor})
            window->getActionMgr()->addAction(a);
    }
    // Looks an action up by class name. The name has to be one that openWindow added, because
    // callers use the result without checking it.
    DzAction* action(const char* name) const
    {
        return window->getActionMgr()->findAction(QLatin1String(name));
    }
};

} // namespace

TEST_F(MixerPane, IsTheOneMainPaneWithThePanelInside)
{
    EXPECT_EQ(MvMixerPane::instance(), pane.get());
    EXPECT_EQ(pane->getTitle(), QStringLiteral("vivTimeline"));
    EXPECT_EQ(master->parent(), pane.get());
    EXPECT_GE(pane->minimumWidth(), 200);
    EXPECT_GE(pane->minimumHeight(), 150);
    EXPECT_NE(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);
    // The node table holds the standard bones from the start.
    EXPECT_NE(findNodeByName("lPinky3"), nullptr);
    EXPECT_EQ(pane->getOptionsMenuFlags(), 21);
    // The instance pointer must be cleared along with the pane, or later callers of instance()
    // would reach a destroyed object.
    pane.reset();
    EXPECT_EQ(MvMixerPane::instance(), nullptr);
}

TEST_F(MixerPane, ClipListsAreReleasedWithThePane)
{
    MvBlock* walk = walkClip("Walk_A");
    // Checked before the reset as well, so that the null afterwards really comes from the pane's
    // end and not from a clip that had no list.
    ASSERT_NE(clipList(walk->mHandle), nullptr);
    pane.reset();
    EXPECT_EQ(clipList(walk->mHandle), nullptr);
}

TEST_F(MixerPane, SelectionFollowsFiguresAndIgnoresOtherNodes)
{
    // There is no tick timer until a figure is selected for the first time; selecting a camera
    // does not create one.
    EXPECT_EQ(pane->tickTimer(), nullptr);
    auto* camera = new DzNode(QStringLiteral("Camera"));
    dzScene->addNode(camera);
    dzScene->setPrimarySelection(camera);
    EXPECT_EQ(pane->tickTimer(), nullptr);
    EXPECT_EQ(current()->figureIndex(), 0);

    DzSkeleton* figure = addFigure();
    // Selecting a bone counts as selecting its figure, so the current record is that of the whole
    // skeleton.
    dzScene->setPrimarySelection(bone(figure, "lHand"));
    EXPECT_EQ(master->currentRecord()->figure, figure);
    ASSERT_NE(pane->tickTimer(), nullptr);
    EXPECT_TRUE(pane->tickTimer()->isActive());
    EXPECT_EQ(pane->tickTimer()->interval(), 33);

    // A camera after a figure changes nothing; no selection shows the timeline of no figure.
    dzScene->setPrimarySelection(camera);
    EXPECT_EQ(master->currentRecord()->figure, figure);
    dzScene->setPrimarySelection(nullptr);
    // Index 0 is the timeline of no figure, the same one that was current before the first
    // selection.
    EXPECT_EQ(current()->figureIndex(), 0);
}

TEST_F(MixerPane, TimeFollowTakesWholeFramesOnly)
{
    DzSkeleton* figure = selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A", 2000, 200), true);
    // A frame is 160 ticks, so 100 is ignored and the position stays at 2000 ms, where the
    // insertion left it. The next time, 4800, is frame 30, or 1000 ms, halfway through a clip that
    // covers 200 units in 2000 ms: hence the 100 on the hip.
    dzScene->setTime(100); // between frames
    EXPECT_EQ(master->position(), 2000);
    dzScene->setTime(4800);
    EXPECT_EQ(master->position(), 1000);
    // Posed at once by the tick the time change ran.
    EXPECT_FALSE(master->evalPending());
    EXPECT_NEAR(bone(figure, "hip")->getZPosControl()->getValue(4800), 100, 1e-3);
}

TEST_F(MixerPane, SceneLoadingAndClearingBlockEverything)
{
    selectFigure();
    dzScene->setAnimRange(DzTimeRange(0, 50000));
    dzScene->beginSceneLoad();
    EXPECT_TRUE(pane->isBlocked());
    dzScene->setTime(4800);
    EXPECT_EQ(master->position(), 0);
    pane->trimTimeline();
    EXPECT_EQ(dzScene->getAnimRange().getEnd(), 50000);
    // Counted while the load is still going on, so the one extra item below must be made by
    // endSceneLoad.
    const int items = dzScene->getNumDataItems();
    dzScene->endSceneLoad();
    EXPECT_FALSE(pane->isBlocked());
    EXPECT_EQ(dzScene->getNumDataItems(), items + 1); // a fresh scene data object

    selectFigure(QStringLiteral("Second"));
    // The timeline of no figure plus the two selected figures; clearing the scene leaves just the
    // first of these.
    ASSERT_EQ(master->figureCount(), 3);
    dzScene->clear();
    EXPECT_FALSE(pane->isBlocked());
    EXPECT_EQ(master->figureCount(), 1);
    EXPECT_NE(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);
}

TEST_F(MixerPane, TrimmingFitsTheTotalTimeToTheLongestTimeline)
{
    selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A", 3000, 300), true);
    ASSERT_TRUE(pane->trimTimer()->isActive()); // asked for by the edit
    EXPECT_EQ(pane->trimTimer()->interval(), 250);
    dzScene->setAnimRange(DzTimeRange(0, 50000));
    // Equal to the animation range on purpose: a play range that matches it is trimmed along with
    // it. At 4800 ticks a second the 3000 ms clip gives 14400.
    dzScene->setPlayRange(DzTimeRange(0, 50000));
    pane->trimTimeline();
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 14400));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(0, 14400));

    // A different play range stays; a short timeline still gets one second.
    dzScene->clear();
    selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A", 500, 50), true);
    dzScene->setPlayRange(DzTimeRange(0, 960));
    pane->trimTimeline();
    // 500 ms would be 2400 ticks, but the range is not cut below one second.
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 4800));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(0, 960));

    // With trimming off, asking does nothing.
    pane->trimTimer()->stop();
    master->setTrimTimeline(false);
    pane->delayTrimTimeline();
    EXPECT_FALSE(pane->trimTimer()->isActive());
}

TEST_F(MixerPane, LivePlaybackAdvancesThePlayerByElapsedTimesTheRate)
{
    // The fixture's pane already took its clock origin from the real clock, so it is replaced. The
    // order matters: the engine is reset first, as that resets its clock too, then the fake clock
    // goes in, and then the new pane is made.
    pane.reset();
    resetEngineForTests();
    registerStandardNodes();
    gFakeNs = 0;
    setElapsedClock(fakeClock);
    pane = std::make_unique<MvMixerPane>(); // takes its clock origin from the fake clock
    master = pane->master();
    DzSkeleton* figure = selectFigure();
    MvBlock* walk = walkClip("Walk_A", 4000, 400);
    MvBlock::play(walk, 0, 0);

    pane->playLive(2.0f);
    const int32_t start = playerClock();
    gFakeNs += 33'000'000;
    pane->animUpdate();
    // 33 ms at rate 2 moves the player by 66 ms.
    EXPECT_EQ(playerClock() - start, 66);
    // A stalled interface: 400 ms count as 100.
    gFakeNs += 400'000'000;
    pane->animUpdate();
    EXPECT_EQ(playerClock() - start, 66 + 200);
    // The pose went onto the figure as a library preview (at the scene time, counted down).
    EXPECT_EQ(master->currentRecord()->restoreCountdown, 250);
    // The player stands at 266 ms of a clip that covers 400 units in 4000 ms, so the hip is at
    // 26.6.
    EXPECT_NEAR(bone(figure, "hip")->getZPosControl()->getValue(0), 26.6f, 0.1f);

    // Skimming off, or no figure selected: the player stands.
    master->setDoSkimming(false);
    // The clock still moves on while the player stands, which shows that the time is dropped and
    // not just missing.
    gFakeNs += 33'000'000;
    pane->animUpdate();
    EXPECT_EQ(playerClock() - start, 266);
    master->setDoSkimming(true);
    dzScene->setPrimarySelection(nullptr);
    gFakeNs += 33'000'000;
    pane->animUpdate();
    EXPECT_EQ(playerClock() - start, 266);
    pane.reset();
    // Taken out once the pane is gone, so that later tests do not run on a clock that stands
    // still.
    setElapsedClock(nullptr);
}

TEST_F(MixerPane, RecordingCapturesEveryPoseUntilItStops)
{
    DzSkeleton* figure = selectFigure();
    MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}, {4000, 0, 99.24f, 40}},
                              {{"hip", 0, 0, 0, 1, 0}, {"lHand", 0, 10, 0, 0, 1}});
    MvBlock::play(clip, 0, 0);
    pane->recordLive(1.0f);
    EXPECT_TRUE(pane->recordRequest());
    // recordLive merely leaves a request; recording begins with the first tick after it. This test
    // runs on the real clock, so it checks counts of frames and not their times.
    EXPECT_FALSE(pane->isRecording());
    for (int i = 0; i < 3; ++i)
        pane->animUpdate();
    EXPECT_TRUE(pane->isRecording());
    EXPECT_EQ(pane->frameSteps().size(), 3);
    EXPECT_EQ(pane->hipPositions().size(), 3);
    // Bones in visiting order: the hip, then every posed bone below it (with its parents).
    ASSERT_FALSE(pane->recordedBones().isEmpty());
    EXPECT_EQ(pane->recordedBones().front(), bone(figure, "hip"));
    EXPECT_TRUE(pane->recordedBones().contains(bone(figure, "lHand")));
    // One list of rotations per recorded bone, and in it one rotation per tick.
    EXPECT_EQ(pane->boneRotations().size(), pane->recordedBones().size());
    for (const QList<DzVec3>& frames : pane->boneRotations())
        EXPECT_EQ(frames.size(), 3);
    // Recorded poses are real keys, not previews.
    EXPECT_EQ(master->currentRecord()->restoreCountdown, 0);

    // Ending it offers the recording as a clip (the file dialog is cancelled here).
    DzScriptedPrompts prompts;
    DzPromptsScope scope(&prompts);
    // Plain playback ends the recording, but not until the next tick, which opens the file dialog.
    // That tick adds no frame, so the captured three remain.
    pane->playLive(1.0f);
    pane->animUpdate();
    EXPECT_FALSE(pane->isRecording());
    EXPECT_EQ(pane->frameSteps().size(), 3);
    EXPECT_EQ(prompts.ofKind(DzScriptedPrompts::SaveFile).size(), 1);
}

TEST_F(MixerPaneInHost, ProgressSuspendsTimeFollowExceptDuringARender)
{
    DzSkeleton* figure = addFigure();
    dzScene->setPrimarySelection(figure);
    master->currentLayout()->insertAtPlayhead(*walkClip("Walk_A", 2000, 200), true);
    app->beginProgress(QStringLiteral("Working"));
    dzScene->setTime(4800);
    EXPECT_EQ(master->position(), 2000);
    // Leaves an evaluation pending that a tick would carry out, so it shows below whether
    // timerDone did anything.
    master->goSkim(500);
    pane->timerDone();
    EXPECT_TRUE(master->evalPending()); // the tick did not run

    // A render runs under progress too, yet it needs the pose of each frame, so time follow works
    // again while it lasts.
    emit app->getRenderMgr()->renderStarting();
    EXPECT_TRUE(pane->isRendering());
    dzScene->setTime(3200);
    // 3200 ticks are 666.67 ms, cut down to whole milliseconds.
    EXPECT_EQ(master->position(), 666);
    emit app->getRenderMgr()->renderFinished(true);
    EXPECT_FALSE(pane->isRendering());
    app->endProgress();
}

TEST_F(MixerPaneInHost, SettingsRoundTripAndSetTheToggles)
{
    // The five values all differ from the defaults checked at the end, so a setting that restoring
    // skipped would show up.
    DzPaneSettings stored;
    stored.setBoolValue(QStringLiteral("mDoSkimming"), false);
    stored.setBoolValue(QStringLiteral("mTrimTimeline"), false);
    stored.setBoolValue(QStringLiteral("mMaskFingers"), true);
    stored.setBoolValue(QStringLiteral("mPlantFeet"), false);
    stored.setIntValue(QStringLiteral("mDefaultFlags0"), 4);
    pane->restoreSettings(stored);
    EXPECT_FALSE(master->plantFeet());
    EXPECT_FALSE(action("MvMasterPlantFeet")->isChecked());
    EXPECT_FALSE(master->doSkimming());
    EXPECT_FALSE(master->trimTimeline());
    EXPECT_TRUE(master->maskFingers());
    // With 4, just the MvMasterFacing action is checked; the default 13, which is 8 + 4 + 1, also
    // checks MvMasterHor and MvMasterIntHor.
    EXPECT_EQ(master->defaultFlags(), 4);
    EXPECT_FALSE(action("MvMasterSkimming")->isChecked());
    EXPECT_FALSE(action("MvMasterTrimTimeline")->isChecked());
    EXPECT_TRUE(action("MvMasterMaskFingers")->isChecked());
    EXPECT_FALSE(action("MvMasterHor")->isChecked());
    EXPECT_TRUE(action("MvMasterFacing")->isChecked());
    EXPECT_FALSE(action("MvMasterIntHor")->isChecked());
    // Clips loaded from now on get the default flags.
    EXPECT_EQ(newClip()->mFlags, 4u);

    DzPaneSettings saved;
    pane->saveSettings(saved);
    // Saving must write the same five keys with the same values and nothing besides.
    EXPECT_EQ(saved, stored);

    // Nothing stored: the defaults.
    pane->restoreSettings(DzPaneSettings());
    EXPECT_TRUE(master->doSkimming());
    EXPECT_TRUE(master->trimTimeline());
    EXPECT_FALSE(master->maskFingers());
    EXPECT_TRUE(master->plantFeet());
    EXPECT_TRUE(action("MvMasterPlantFeet")->isChecked());
    EXPECT_EQ(master->defaultFlags(), 13);
    EXPECT_TRUE(action("MvMasterHor")->isChecked());
    EXPECT_TRUE(action("MvMasterIntHor")->isChecked());
}

TEST_F(MixerPaneInHost, OptionsMenuListsTheTimelineActions)
{
    DzActionMenu menu;
    pane->buildOptionsMenu(&menu);
    QStringList items;
    // Separators become "-", so the single comparison below covers the order and the grouping as
    // well as the actions themselves.
    for (const DzActionMenu::Item& item : menu.getItems())
        items << (item.type == DzActionMenu::SeparatorItem ? QStringLiteral("-")
                                                           : item.actionClass);
    EXPECT_EQ(items, (QStringList{"MvMasterSkimming", "MvMasterTrimTimeline", "MvMasterMaskFingers",
                                  "MvMasterPlantFeet", "-", "MvMasterFootOffset", "MvMasterBoneOffsetClear",
                                  "MvMasterKeysToBlock", "MvMasterBake", "MvMasterClearKeys", "-",
                                  "MvMasterHor", "MvMasterFacing", "MvMasterIntHor"}));
}
