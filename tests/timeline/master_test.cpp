/*
 * Drives the timeline panel through its slots, widgets and script object and checks the results in
 * the panel, the scene and the keys on the figure's bones. The tests share the fixture's master,
 * pane and current() layout and the global dzScene. A typical test selects a figure first, because
 * the timeline of no figure takes no clips, then inserts clips at the playhead, which moves the
 * time to the new end, and goes on to edit, seek or play. The expected numbers mix three scales:
 * 1000 ms are 4800 scene ticks and 40 px of track. A frame is 160 ticks, so times snap to a grid
 * of about 33.3 ms.
 */
#include "dznodemenu.h"
#include "dzprompts.h"
#include "mvmasterblend.h"
#include "mvmasterladjuster.h"
#include "mvmasterplayhead.h"
#include "mvmasterradjuster.h"
#include "mvmastertrack.h"
#include "panetestutil.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Adds nothing to PaneTest and only gives these tests their suite name. GoogleTest builds a new
// fixture object for each test, so members set in one test do not reach the next.
class Master : public PaneTest
{
};

} // namespace

// This is the state the other tests count from: record 0 stands for no figure and exists before a
// figure is selected, so figureCount() is one more than the number of figures met. Looping is held
// by the panel, its button and the scene, and the three have to agree from the start.
TEST_F(Master, OpensWithTheRecordOfNoFigureAndLooping)
{
    EXPECT_EQ(master->objectName(), QStringLiteral("MvMaster"));
    ASSERT_EQ(master->figureCount(), 1);
    EXPECT_EQ(master->figureRecord(0)->figure, nullptr);
    EXPECT_EQ(current(), master->layout(0));
    EXPECT_EQ(current()->figureIndex(), 0);
    EXPECT_EQ(current()->objectName(), QStringLiteral("Skeletal"));
    EXPECT_TRUE(master->loop());
    EXPECT_TRUE(master->loopButton()->isChecked());
    EXPECT_TRUE(dzScene->isLoopingPlayback());
    EXPECT_TRUE(master->isActive());
    EXPECT_TRUE(master->activeBox()->isChecked());
    EXPECT_EQ(master->defaultFlags(), 13);
}

// Scripts find the timeline by the name "MvMaster": they reach its script object, which offers
// every documented call and passes the bake's progress on; the panel widget offers none.
TEST_F(Master, ScriptsReachTheScriptObjectAndTheWidgetOffersThemNothing)
{
    // The panel widget answers to the same object name, so the type asked for decides which object
    // findChild() returns: QObject must give the script object, MvMaster the widget. If the widget
    // were found first here, scripts would get an object without the calls listed below.
    QObject* found = pane->findChild<QObject*>(QStringLiteral("MvMaster"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, master->script());
    EXPECT_FALSE(found->isWidgetType());
    EXPECT_EQ(pane->findChild<MvMaster*>(QStringLiteral("MvMaster")), master);

    // What only the script object offers, and the panel's own transport, chooser and bake
    // slots, which it hands on.
    const char* scriptCalls[] = {"insertClip(QString)",
                                 "blocks()",
                                 "totalLength()",
                                 "trajectory()",
                                 "dropClip(QString,int)",
                                 "moveBlock(int,int)",
                                 "setSlide(int,int)",
                                 "setInPoint(int,int)",
                                 "setOutPoint(int,int)",
                                 "setBlendIn(int,int)",
                                 "selectBlocks(QVariantList)",
                                 "selection()",
                                 "setParameter(QString,QVariant)",
                                 "removeBlock(int)",
                                 "splitBlock()",
                                 "joinBlocks()",
                                 "cropBlock()",
                                 "rotOffsets()",
                                 "heelAngle()",
                                 "zoom()",
                                 "setZoom(QVariant)",
                                 "zoomToFit()",
                                 "plantFeet()",
                                 "setPlantFeet(bool)"};
    const char* panelSlots[] = {"goSeek(int)",     "goSkim(int)",    "goPlay()",
                                "goStop()",        "goLoop()",       "goBack()",
                                "goForward()",     "goActive(bool)", "selectNode(DzNode*)",
                                "bakeTimelines()", "stopBake()"};
    // The lookup compares normalised signature text, so the entries carry no parameter names and
    // no spaces after commas, and it returns -1 when nothing matches. Testing both meta-objects
    // with the same entry also guards the second check against a misspelt signature, which would
    // pass it for the wrong reason.
    for (const char* call : scriptCalls) {
        EXPECT_GE(found->metaObject()->indexOfMethod(call), 0) << call;
        EXPECT_LT(MvMaster::staticMetaObject.indexOfMethod(call), 0) << call;
    }
    // indexOfSlot() is stricter than indexOfMethod(): a method that is invokable but not declared
    // as a slot gives -1 and fails here.
    for (const char* call : panelSlots)
        EXPECT_GE(found->metaObject()->indexOfSlot(call), 0) << call;
    EXPECT_GE(found->metaObject()->indexOfProperty("lastError"), 0);
    EXPECT_LT(MvMaster::staticMetaObject.indexOfProperty("lastError"), 0);

    // The script object is held as a plain QObject, so the spy has to find the signal by its text
    // at run time. The signal is emitted on the panel and must arrive at the script object exactly
    // once.
    QSignalSpy progress(found, SIGNAL(bakeProgress(int, int)));
    emit master->bakeProgress(3, 9);
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 3);
}

TEST_F(Master, EachFigureGetsItsOwnRecordAndLayoutOnce)
{
    DzSkeleton* a = addFigure(QStringLiteral("A"));
    DzSkeleton* b = addFigure(QStringLiteral("B"));
    auto* camera = new DzNode(QStringLiteral("Camera"));
    dzScene->addNode(camera);

    master->activateNode(a);
    master->activateNode(b);
    // Going back to A has to find its existing record instead of adding one, so the count stays at
    // 3: no figure, A and B.
    master->activateNode(a);
    ASSERT_EQ(master->figureCount(), 3);
    EXPECT_EQ(master->figureRecord(a), master->figureRecord(1));
    EXPECT_EQ(master->layout(2)->figureIndex(), 2);
    EXPECT_EQ(master->stack()->currentWidget(), master->layout(1));
    EXPECT_EQ(master->nodeMenu()->getCurrent(), a);
    // A node that is no figure shows the timeline of no figure.
    master->activateNode(camera);
    EXPECT_EQ(current(), master->layout(0));
    EXPECT_EQ(master->figureCount(), 3);
    EXPECT_EQ(master->nodeMenu()->getCurrent(), nullptr);
}

// Blocks belong to the record, not to the figure's presence in the scene. While the figure is away
// the blocks stay but the length reads 0, so an absent figure cannot stretch longestTimeline().
TEST_F(Master, AFigureThatLeavesKeepsItsTimelineWithoutCountingIt)
{
    DzSkeleton* figure = selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    MvMasterLayout* layout = current();
    ASSERT_EQ(layout->totalLength(), 1000);
    EXPECT_EQ(master->longestTimeline(), 1000);

    dzScene->removeNode(figure); // the pane's refresh follows the node list
    EXPECT_EQ(master->figureRecord(1)->figure, nullptr);
    EXPECT_EQ(layout->blocks().size(), 1);
    EXPECT_EQ(layout->totalLength(), 0);
    EXPECT_EQ(master->longestTimeline(), 0);
    EXPECT_FALSE(master->figureList().contains(figure));

    // Back in the scene (an undo of its removal) it has its own timeline again.
    dzScene->addNode(figure);
    dzScene->setPrimarySelection(figure);
    // The returning node is matched to record 1, so the count is still 2 (no figure and this one)
    // and the same layout object is shown again.
    EXPECT_EQ(master->figureCount(), 2);
    EXPECT_EQ(current(), layout);
    EXPECT_EQ(master->figureRecord(1)->figure, figure);
    EXPECT_EQ(layout->totalLength(), 1000);
}

// The list and the chooser keep the order in which the figures were added. Hiding B is followed by
// refresh(), which builds the list anew from the figures that are visible at that moment.
TEST_F(Master, RefreshOffersTheVisibleFigures)
{
    DzSkeleton* a = addFigure(QStringLiteral("A"));
    DzSkeleton* b = addFigure(QStringLiteral("B"));
    EXPECT_EQ(master->figureList(), (QList<DzNode*>{a, b}));
    EXPECT_EQ(master->nodeMenu()->getNodeList(), (QList<DzNode*>{a, b}));
    b->setHidden(true);
    master->refresh();
    EXPECT_EQ(master->figureList(), QList<DzNode*>{a});
}

TEST_F(Master, ResetKeepsOnlyTheRecordOfNoFigure)
{
    selectFigure(QStringLiteral("A"));
    current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    // A QPointer turns null when its object is destroyed, whereas a raw pointer would dangle after
    // reset(). The checks follow the call without the test running an event loop, so a deletion
    // merely queued there would be reported as a failure.
    QPointer<MvMasterLayout> layoutA = current();
    QPointer<MvMasterBlock> block = current()->blocks().front();
    // Selecting B takes A's layout off the screen, so the test also covers layouts that are not
    // current when reset() runs.
    selectFigure(QStringLiteral("B"));
    ASSERT_EQ(master->figureCount(), 3);

    master->reset();
    EXPECT_EQ(master->figureCount(), 1);
    EXPECT_EQ(master->stack()->count(), 1);
    EXPECT_EQ(current(), master->layout(0));
    EXPECT_TRUE(layoutA.isNull());
    EXPECT_TRUE(block.isNull());
    EXPECT_TRUE(master->figureList().isEmpty());
}

// Each insert leaves the playhead at the new end, which is what makes the next insert append.
// Three clips of 1000 ms end at 3000 ms, or 14400 ticks, and the third starts at 2000 ms, hence x
// = 2000 * 40 / 1000 = 80.
TEST_F(Master, InsertingAtThePlayheadChainsBlocksAndMovesTheTime)
{
    selectFigure();
    MvBlock* walk = walkClip("Walk_A");
    MvBlock* turn = turnClip("Turn_Left");
    ASSERT_NE(current()->insertAtPlayhead(*walk, true), nullptr);
    ASSERT_NE(current()->insertAtPlayhead(*turn, true), nullptr);
    ASSERT_NE(current()->insertAtPlayhead(*walk, true), nullptr);
    EXPECT_EQ(master->position(), 3000);
    EXPECT_EQ(dzScene->getTime(), 14400);
    const QList<MvMasterBlock*>& blocks = current()->blocks();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[1]->block()->mName, "Turn_Left");
    EXPECT_EQ(blocks[2]->x(), 80);
    // The third block starts with the heading the turn before it ends on. That 90 is written into
    // the block's own copy, and since the same walk clip was inserted twice, writing it to the
    // shared record would disturb the other uses.
    EXPECT_EQ(blocks[2]->block()->mPlacement[3], 90);
    // Each block owns its copy; the clip's own record is untouched.
    EXPECT_NE(blocks[0]->block(), walk);
    EXPECT_EQ(walk->mPlacement[3], 0);
    // The animation range grew to hold the timeline; the contents are 100 px wider.
    EXPECT_GE(dzScene->getAnimRange().getEnd(), 14400);
    EXPECT_EQ(current()->contentsWidth(), 120 + 100);
    EXPECT_EQ(current()->activeBlock(), nullptr);
    EXPECT_TRUE(current()->selection().isEmpty());
}

// 13 is 8 + 4 + 1 and 9 is 8 + 1, so the bit switched off is 4. An insert writes the panel's
// current flags into the block's copy, replacing the ones the clip was loaded with.
TEST_F(Master, InsertedClipsTakeTheDefaultFlagsOfTheMoment)
{
    selectFigure();
    // The clip is loaded while all three reorientations are on, then Facing goes off.
    MvBlock* walk = walkClip("Walk_A");
    ASSERT_EQ(walk->mFlags, 13u);
    master->setDefaultFlags(9);
    ASSERT_NE(current()->insertAtPlayhead(*walk, true), nullptr);
    EXPECT_EQ(current()->blocks()[0]->block()->mFlags, 9u);
    EXPECT_EQ(walk->mFlags, 13u);
}

TEST_F(Master, SwitchingInternalHorizontalPlacesTheNextBlocksAtOnce)
{
    selectFigure();
    MvBlock* walk = walkClip("Walk_A"); // 100 units a pass
    // A copy is lengthened so that the clip's own record stays one pass long for the second
    // insert.
    MvBlock looped = *walk;
    looped.mLength = 3000; // three passes, each one further on with IHor
    ASSERT_NE(current()->insertAtPlayhead(looped, true), nullptr);
    ASSERT_NE(current()->insertAtPlayhead(*walk, true), nullptr);
    // The pointers are fetched once and read again after each parameter change, so new placements
    // must be written into the existing models rather than into replacements.
    const std::vector<MvBlock*> blocks = current()->models();
    EXPECT_NEAR(blocks[1]->mPlacement[2], 300, 0.05);
    // setParameter() works on the selection, so block 0 is selected first. The effect is read on
    // block 1, which is not selected: it starts where block 0 ends, so its start goes from 3 * 100
    // = 300 to 100 units, with no tick in between.
    ASSERT_TRUE(master->script()->selectBlocks({0}));
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("internalHorizontal"), false));
    EXPECT_NEAR(blocks[1]->mPlacement[2], 100, 0.05); // the passes now walk on the spot
    ASSERT_TRUE(master->script()->setParameter(QStringLiteral("internalHorizontal"), true));
    EXPECT_NEAR(blocks[1]->mPlacement[2], 300, 0.05);
}

TEST_F(Master, TheFrameAnEditLeavesPastTheEndIsPosed)
{
    DzSkeleton* figure = selectFigure();
    DzNode* hip = bone(figure, "hip");
    ASSERT_NE(current()->insertAtPlayhead(*walkClip("Walk_A"), true), nullptr);
    // The insert moved the time to the timeline's end: that frame holds the walk's last pose.
    ASSERT_EQ(dzScene->getTime(), 4800);
    EXPECT_NEAR(hip->getZPosControl()->getValue(4800), 100, 1e-3);
    // The second walk travels 50 units and starts where the first one stopped, so the hip ends at
    // 100 + 50 = 150.
    ASSERT_NE(current()->insertAtPlayhead(*walkClip("Walk_B", 1000, 50), true), nullptr);
    ASSERT_EQ(dzScene->getTime(), 9600);
    EXPECT_NEAR(hip->getZPosControl()->getValue(9600), 150, 1e-3);
    // Taking the second walk off clears its keys; the next tick keys the walk's end pose at the
    // timeline's new end, and the frame the time stands on, past it, shows that pose held
    // without a key of its own.
    ASSERT_TRUE(current()->removeBlock(current()->blocks()[1]));
    tick();
    EXPECT_TRUE(hip->getZPosControl()->hasKeyAt(4800));
    EXPECT_FALSE(hip->getZPosControl()->hasKeyAt(9600));
    EXPECT_NEAR(hip->getZPosControl()->getValue(9600), 100, 1e-3);
    // The bone's evaluated world position is compared as well, so the hold is shown to reach the
    // pose and not just the curve of one control.
    EXPECT_NEAR(hip->getWSPos(9600)[2], hip->getWSPos(4800)[2], 1e-3);
}

TEST_F(Master, AKeyMadeByHandAfterTheEndStaysThroughSeeksAndPlayback)
{
    DzSkeleton* figure = selectFigure();
    DzNode* hip = bone(figure, "hip");
    ASSERT_NE(current()->insertAtPlayhead(*walkClip("Walk_A"), true), nullptr);
    // The key stands at 2000 ms, one second after the walk ends. Both ranges are widened to 3000
    // ms so that it lies inside them, and the seeks below land on the key itself and behind it,
    // where holding the end pose could overwrite it.
    hip->getZPosControl()->setValue(9600, -40.0f);
    dzScene->setAnimRange(DzTimeRange(0, 14400));
    dzScene->setPlayRange(DzTimeRange(0, 14400));
    for (int ms : {2000, 2500, 3000})
        master->goSeek(ms);
    tick();
    // Returning to 0 makes playback start inside the walk and cross its end. The steps are called
    // by hand, so the result does not depend on a timer.
    master->goBack();
    master->goPlay();
    for (int i = 0; i < 120; ++i)
        dzScene->stepPlayback();
    master->goStop();
    // The hand-made value is compared exactly because the key must stay as it was set, while the
    // walk's end pose is computed and gets a tolerance.
    EXPECT_EQ(hip->getZPosControl()->getValue(9600), -40.0f);
    // The walk's end pose is keyed at its end and nowhere between it and the hand-made key.
    EXPECT_NEAR(hip->getZPosControl()->getValue(4800), 100, 1e-3);
    // 9440 is one frame of 160 ticks before the hand-made key. If the last key at or before it is
    // the one at 4800, nothing was keyed in between.
    EXPECT_EQ(hip->getZPosControl()->findKeyIndexAtOrBefore(9440),
              hip->getZPosControl()->getKeyIndex(4800));
}

// With no figure the insert returns null and adds no block, so callers have to check the result
// before using it.
TEST_F(Master, InsertingOnTheTimelineOfNoFigureDoesNothing)
{
    EXPECT_EQ(current()->insertAtPlayhead(*walkClip("Walk_A"), true), nullptr);
    EXPECT_TRUE(current()->blocks().isEmpty());
}

TEST_F(Master, InsertingWithPreviewClearsTheFiguresKeysOverTheNewSpan)
{
    DzSkeleton* figure = selectFigure();
    DzNode* hip = bone(figure, "hip");
    DzNode* hand = bone(figure, "lHand");
    // The keys stand at 0, 1000, 1200 and 2000 ms. The cleared span ends at 1040 ms, which is 4992
    // ticks, so 0 and 4800 go while 5760 and 9600 stay.
    for (DzTime t : {0, 4800, 5760, 9600}) {
        hip->getXPosControl()->setValue(t, 1.0f);
        hand->getXRotControl()->setValue(t, 1.0f);
    }
    // A clip that drives the hip only: the hand keeps its keys. The span is [0, 1000 + 40] ms.
    current()->insertBlock(0, MvMasterLayout::kBlockY, *walkClip("Walk_A"), false);
    std::vector<DzTime> left;
    for (const DzFloatKey& k : hip->getXPosControl()->getKeys())
        left.push_back(k.time);
    EXPECT_EQ(left, (std::vector<DzTime>{5760, 9600}));
    EXPECT_EQ(hand->getXRotControl()->getNumKeys(), 4);
}

TEST_F(Master, BlocksGoBeforeTheFirstBlockWhoseCentreLiesRightOfTheDrop)
{
    // Two 40 px blocks at 0 and 40, centres 20 and 60 (x + (width + 1) / 2).
    const struct
    {
        int dropX;
        int index;
    } cases[] = {{-5, 0}, {19, 0}, {20, 1}, {59, 1}, {60, 2}, {500, 2}};
    for (const auto& c : cases) {
        // Each case inserts a third block, which would shift the centres for the next one, so the
        // scene and engine start over. The standard nodes are registered after the reset and
        // before a figure is made.
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
        selectFigure();
        MvBlock* walk = walkClip("Walk_A");
        current()->insertBlock(0, MvMasterLayout::kBlockY, *walk, true);
        // A drop at 1000 lies far right of the first block's centre, so this block is appended and
        // closes up to x = 40.
        current()->insertBlock(1000, MvMasterLayout::kBlockY, *walk, true);
        MvMasterBlock* block =
            current()->insertBlock(c.dropX, MvMasterLayout::kBlockY, *turnClip("Turn"), true);
        EXPECT_EQ(current()->blocks().indexOf(block), c.index) << c.dropX;
        // The drop position only chooses the index. Blocks then stand end to end, so a drop at 500
        // still puts the new block at 80.
        EXPECT_EQ(block->x(), 40 * c.index) << c.dropX;
        EXPECT_EQ(block->y(), MvMasterLayout::kBlockY);
    }
}

TEST_F(Master, TheActiveBlockCarriesTheHandlesWhileItIsAloneSelected)
{
    selectFigure();
    MvMasterBlock* a = current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    MvMasterBlock* b = current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    // Activating a block while the selection is empty creates its handles. With b spanning 40 to
    // 80 px, the blend handle sits at x = 48 and the crop handles at 33 and 72; the offsets 4 and
    // 7 are subtracted from the position each handle marks.
    current()->setActiveBlock(b);
    ASSERT_NE(current()->blendHandle(), nullptr);
    // Blend-in 300 ms = 12 px into the block; crop handles on its edges.
    EXPECT_EQ(current()->blendHandle()->pos(), QPoint(40 + 12 - 4, 68));
    EXPECT_EQ(current()->leftAdjuster()->pos(), QPoint(40 - 7, 45));
    EXPECT_EQ(current()->rightAdjuster()->pos(), QPoint(40 + 40 - 7 - 1, 45));

    current()->addToSelection(a);
    current()->addToSelection(b);
    current()->addToSelection(a); // held once
    EXPECT_EQ(current()->selection(), (QList<MvMasterBlock*>{a, b}));
    // Activating b again with two blocks selected leaves no handles, since they would edit a
    // single block only.
    current()->setActiveBlock(b);
    EXPECT_EQ(current()->blendHandle(), nullptr);
    EXPECT_EQ(current()->leftAdjuster(), nullptr);
    current()->clearSelection();
    current()->setActiveBlock(nullptr);
    EXPECT_EQ(current()->activeBlock(), nullptr);
}

TEST_F(Master, TransportSlots)
{
    selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A", 2000, 200), true);
    ASSERT_EQ(master->position(), 2000);

    // Start: back to 0 and the scene with it.
    master->goBack();
    EXPECT_EQ(master->position(), 0);
    EXPECT_EQ(dzScene->getTime(), 0);
    // At 0 it does nothing, not even pause.
    dzScene->play(false);
    master->goBack();
    EXPECT_TRUE(dzScene->isPlaying());
    dzScene->pause();

    // End: the last frame of the timeline (1999 ms snapped).
    master->goForward();
    // The timeline is 2000 ms long, so the last millisecond is 1999, or 9595 ticks. The nearest
    // frame is number 60 at 9600 ticks, which reads as 2000 ms again.
    EXPECT_EQ(master->position(), 2000);
    master->goSeek(500);
    EXPECT_EQ(master->seekPosition(), 500);
    EXPECT_EQ(dzScene->getTime(), 2400);

    // Play and stop through the scene, the button following.
    master->goPlay();
    EXPECT_TRUE(dzScene->isPlaying());
    EXPECT_TRUE(master->isPlaying());
    EXPECT_TRUE(master->playButton()->isChecked());
    // goPlay() is a toggle: a second call while playing stops playback and releases the button.
    master->goPlay();
    EXPECT_FALSE(dzScene->isPlaying());
    EXPECT_FALSE(master->isPlaying());
    EXPECT_FALSE(master->playButton()->isChecked());
    // The host stopping playback stops the panel too.
    master->goPlay();
    dzScene->pause();
    EXPECT_FALSE(master->isPlaying());

    // The loop state must change in the panel, the scene and the button together, and a second
    // call restores it.
    master->goLoop();
    EXPECT_FALSE(master->loop());
    EXPECT_FALSE(dzScene->isLoopingPlayback());
    EXPECT_FALSE(master->loopButton()->isChecked());
    master->goLoop();
    EXPECT_TRUE(dzScene->isLoopingPlayback());

    master->activeBox()->setChecked(false);
    EXPECT_FALSE(master->isActive());
    master->activeBox()->setChecked(true);

    // The caption names the mode now in force, so the first click shows sliding and the second
    // returns to moving.
    master->slideButton()->click();
    EXPECT_EQ(master->slideButton()->text(), QStringLiteral("Slide Blocks"));
    master->slideButton()->click();
    EXPECT_EQ(master->slideButton()->text(), QStringLiteral("Move Blocks"));
}

// The last millisecond of a timeline of length 0 would be -1, so this edge must end at 0. The seek
// to 1000 comes first so that the move back can be seen.
TEST_F(Master, GoForwardOnAnEmptyTimelineSeeksToZero)
{
    selectFigure();
    master->goSeek(1000);
    master->goForward();
    EXPECT_EQ(master->position(), 0);
    EXPECT_EQ(dzScene->getTime(), 0);
}

TEST_F(Master, SeeksChangeOnlyWhatDiffers)
{
    selectFigure();
    QSignalSpy timeSpy(dzScene.get(), &DzScene::timeChanged);
    // The time the panel already shows: nothing at all.
    master->goSeek(0);
    EXPECT_FALSE(master->evalPending());
    EXPECT_EQ(timeSpy.count(), 0);
    // The scene already stands there: the panel moves, the scene is not told.
    dzScene->blockSignals(true);
    dzScene->setTime(4800);
    dzScene->blockSignals(false);
    master->goSeek(1000);
    EXPECT_EQ(master->position(), 1000);
    EXPECT_EQ(master->seekPosition(), 1000);
    // No time change will come from the scene to trigger the posing, so the seek leaves an
    // evaluation pending and forgets the last tick, which keeps the frame from being taken as
    // already done.
    EXPECT_TRUE(master->evalPending());
    EXPECT_EQ(master->lastTick(), MvMaster::kNoTick);
    EXPECT_EQ(timeSpy.count(), 0);
    // Elsewhere: posed first, then the scene moves.
    master->goSeek(2000);
    EXPECT_EQ(timeSpy.count(), 1);
    EXPECT_FALSE(master->evalPending());
}

// The arguments are milliseconds and the ranges ticks: 3000 ms gives 14400, and -100 to 4000 ms
// gives -480 to 19200. A play range that differs from the animation range was set on purpose and
// is left alone.
TEST_F(Master, ExtendRangeCarriesThePlayRangeOnlyWhenItWasTheSame)
{
    dzScene->setAnimRange(DzTimeRange(0, 4800));
    dzScene->setPlayRange(DzTimeRange(0, 4800));
    master->extendRange(0, 3000);
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 14400));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(0, 14400));
    dzScene->setPlayRange(DzTimeRange(480, 960));
    master->extendRange(-100, 4000);
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(-480, 19200));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(480, 960));
}

TEST_F(Master, ThePlayheadIsDraggedWithinTheTimelineAndThePlayRange)
{
    selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A", 2000, 200), true); // 80 px
    dzScene->setPlayRange(DzTimeRange(0, 14400));                      // ends at 120 px
    MvMasterPlayhead* head = current()->playhead();
    pane->resize(800, 300);
    pane->show();
    const struct
    {
        int toContentX;
        int ms;
    } cases[] = {
        {-50, 0},
        {41, 1033},  // 1025 ms snapped to the frame grid
        {100, 2500}, // past the timeline, inside the play range
        {500, 3000}, // held at the play range's end
    };
    for (const auto& c : cases) {
        // The mouse positions are relative to the playhead widget, which itself moves, so the
        // target subtracts its current x. The press at 4 px matches the widget's offset from the
        // time it marks. For 41 px, 1025 ms is 30.75 frames, which rounds to 31, or 1033 ms.
        QTest::mousePress(head, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::mouseMove(head, QPoint(c.toContentX - head->x(), 4));
        QTest::mouseRelease(head, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        EXPECT_EQ(master->position(), c.ms) << c.toContentX;
        // Integer division drops the fraction: 1033 * 40 / 1000 is 41, so the widget stands at 37.
        EXPECT_EQ(head->x(), c.ms * 40 / 1000 - 4) << c.toContentX;
    }
}

TEST_F(Master, TheRulerBandScrubsAndTheTrackClearsTheSelection)
{
    selectFigure();
    MvMasterBlock* block = current()->insertAtPlayhead(*walkClip("Walk_A", 4000, 400), true);
    pane->resize(800, 300);
    pane->show();
    QWidget* track = current()->track();
    // A press at y = 20 starts a scrub that lasts until the release: x = 40 gives 1000 ms and x =
    // 80 gives 2000 ms. The move to 120 after the release must leave the time at 2000.
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    EXPECT_TRUE(current()->isScrubbing());
    EXPECT_EQ(master->position(), 1000);
    QTest::mouseMove(track, QPoint(80, 20));
    EXPECT_EQ(master->position(), 2000);
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(80, 20));
    EXPECT_FALSE(current()->isScrubbing());
    QTest::mouseMove(track, QPoint(120, 20));
    EXPECT_EQ(master->position(), 2000);

    current()->addToSelection(block);
    current()->setActiveBlock(block);
    // The 4000 ms block ends at 160 px, so x = 200 hits bare track, and y = 75 is below the
    // scrubbing band. The selection is dropped and the time stays.
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(200, 75));
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(200, 75));
    EXPECT_EQ(master->position(), 2000);
    EXPECT_EQ(current()->activeBlock(), nullptr);
    EXPECT_TRUE(current()->selection().isEmpty());
}

// The choice goes through the scene's selection: B replaces A there instead of joining it, and the
// panel's current record follows.
TEST_F(Master, FigureChooserSelectsTheFigure)
{
    DzSkeleton* a = addFigure(QStringLiteral("A"));
    DzSkeleton* b = addFigure(QStringLiteral("B"));
    dzScene->setPrimarySelection(a);
    ASSERT_TRUE(master->nodeMenu()->chooseNode(b));
    EXPECT_EQ(dzScene->getPrimarySelection(), b);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(master->currentRecord()->figure, b);
}

TEST_F(Master, TheOffsetToolNeedsAFigureAndEndsWhenTheTimeMoves)
{
    // The scripted prompts record the message box, so the click can be checked for what it asked.
    // The refused click must also release the button, which would otherwise stay down with the
    // tool off.
    DzScriptedPrompts prompts;
    DzPromptsScope scope(&prompts);
    master->rotateButton()->click();
    EXPECT_FALSE(master->rotateTool());
    EXPECT_FALSE(master->rotateButton()->isChecked());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Vivanto"));
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("No Skeleton Selected"));

    DzSkeleton* figure = selectFigure();
    master->goSeek(500);
    master->rotateButton()->click();
    ASSERT_TRUE(master->rotateTool());
    // The tool remembers the time at which it was switched on; the later seek to 1000 departs from
    // it and ends the tool.
    EXPECT_EQ(master->toolTime(), 500);
    // Turning a bone by hand becomes its offset at the next idle tick.
    DzNode* shin = bone(figure, "lShin");
    shin->getXRotControl()->setValue(12.0f);
    master->idleTick(33);
    const MvNode* record = master->currentRecord();
    ASSERT_TRUE(record->rotOffsets.contains(shin));
    EXPECT_TRUE(record->rotOffsets[shin].sameRotation(shin->getLocalRot(), 1e-6));
    // Only the bone that was turned gets an entry; the others must not be stored as offsets.
    EXPECT_EQ(record->rotOffsets.size(), 1);
    // A seek switches the tool off, button and all; the offsets stay.
    master->goSeek(1000);
    master->idleTick(33);
    EXPECT_FALSE(master->rotateTool());
    EXPECT_FALSE(master->rotateButton()->isChecked());
    EXPECT_EQ(record->rotOffsets.size(), 1);
}
