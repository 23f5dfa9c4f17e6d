#include "dzprompts.h"
#include "mvblockedit.h"
#include "mvdrag.h"
#include "mvfinderblock.h"
#include "mvmasterblend.h"
#include "mvmasterladjuster.h"
#include "mvmasterradjuster.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"
#include "panetestutil.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A figure's timeline of one-second walks, each 40 px wide, and the tools to edit it.
class BlockEdit : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
        hip = bone(figure, "hip");
    }
    // Lays count one-second walks end to end (named A, B, C, ...).
    QList<MvMasterBlock*> lay(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name(1, char('A' + i));
            current()->insertAtPlayhead(*walkClip(name), true);
        }
        return current()->blocks();
    }
    QString order() const
    {
        QString names;
        for (const MvMasterBlock* b : current()->blocks())
            names += QString::fromStdString(b->block()->mName);
        return names;
    }
    std::vector<int> xs() const
    {
        std::vector<int> v;
        for (const MvMasterBlock* b : current()->blocks())
            v.push_back(b->x());
        return v;
    }
    // Keys on the hip's x translation every 250 ms from 0 to 4000 ms.
    void keyHip()
    {
        for (int ms = 0; ms <= 4000; ms += 250)
            hip->getXPosControl()->setValue(mvMsToTicks(ms), 1.0f);
    }
    std::vector<int> hipKeysMs() const
    {
        std::vector<int> v;
        for (const DzFloatKey& k : hip->getXPosControl()->getKeys())
            v.push_back(mvTicksToMs(k.time));
        return v;
    }
    // Makes a block the only selected and active one, as a click does.
    void click(MvMasterBlock* b, bool add = false) { b->release(add); }

    DzSkeleton* figure = nullptr;
    DzNode* hip = nullptr;
};

// The window system's drag replaced by a drop onto a chosen target at a chosen point.
struct DropPlan
{
    MvMasterLayout* layout = nullptr;
    QPoint at;
    int drags = 0;
    bool taken = false;
};
DropPlan gPlan;
Qt::DropAction dropOnPlan(QDrag* drag)
{
    ++gPlan.drags;
    if (gPlan.layout)
        gPlan.taken = gPlan.layout->dropText(drag->mimeData()->text(), drag->source(), gPlan.at);
    return gPlan.taken ? Qt::CopyAction : Qt::IgnoreAction;
}

} // namespace

TEST(BlockEditing, AMovedBlockGoesBeforeTheFirstBlockWhoseCentreLiesRightOfItsEnd)
{
    // Three 40 px blocks at 0, 40, 80 (centres 20, 60, 100); B slides 8 px in the second set.
    const struct
    {
        const char* name;
        std::vector<int> x, slide;
        int from, dropX, index;
    } cases[] = {
        {"last onto the left half of the first", {0, 40, 80}, {0, 0, 0}, 2, 10, 0},
        {"last onto the right half of the first", {0, 40, 80}, {0, 0, 0}, 2, 30, 1},
        {"first onto the left half of the last", {0, 40, 80}, {0, 0, 0}, 0, 90, 1},
        {"first onto the right half of the last", {0, 40, 80}, {0, 0, 0}, 0, 110, 2},
        {"first past the end", {0, 40, 80}, {0, 0, 0}, 0, 500, 2},
        {"first onto itself", {0, 40, 80}, {0, 0, 0}, 0, 0, 0},
        {"middle before the start", {0, 40, 80}, {0, 0, 0}, 1, -20, 0},
        // The followers close the moved block's width and slide: C moves to 40, centre 60.
        {"a sliding block leaves its gap", {0, 48, 88}, {0, 8, 0}, 1, 70, 1},
        {"a sliding block moved to the end", {0, 48, 88}, {0, 8, 0}, 1, 130, 2},
        {"the only block", {0}, {0}, 0, 300, 0},
    };
    for (const auto& c : cases) {
        const std::vector<int> widths(c.x.size(), 40);
        EXPECT_EQ(mvMoveIndex(c.x, widths, c.slide, c.from, c.dropX), c.index) << c.name;
    }
}

TEST(BlockEditing, HandleLimits)
{
    // Slides: the gap the pointer opens, 25 ms a pixel, never below 0.
    const struct
    {
        int pointer, press, origin, slide;
    } slides[] = {{130, 10, 100, 500}, {110, 10, 100, 0}, {50, 10, 100, 0}, {111, 10, 100, 25}};
    for (const auto& s : slides)
        EXPECT_EQ(mvSlideMs(s.pointer, s.press, s.origin), s.slide) << s.pointer;

    // The blend handle stays inside the block and within one pass.
    const struct
    {
        int x, width, pass, result;
    } blends[] = {{12, 40, 1000, 12},  {-5, 40, 1000, 0},   {60, 40, 1000, 40},
                  {60, 120, 1000, 40}, {60, 120, 2000, 60}, {10, 0, 1000, 0}};
    for (const auto& b : blends)
        EXPECT_EQ(mvBlendHandleX(b.x, b.width, b.pass), b.result) << b.x << " " << b.width;

    // The left crop handle: in-point px. A one-pass 1000 ms block takes at most 32 px (800 ms),
    // leaving 200 ms; a looping block stops 200 ms before the end of its first pass.
    const struct
    {
        int startPx, x, length, pass, result;
    } lefts[] = {{0, 10, 1000, 1000, 10}, {0, 35, 1000, 1000, 32},  {0, -3, 1000, 1000, 0},
                 {10, 5, 1000, 1000, 15}, {10, -20, 1000, 1000, 0}, {0, 100, 3000, 1000, 32},
                 {0, 20, 600, 1000, 16},  {0, 5, 100, 1000, 0}};
    for (const auto& l : lefts)
        EXPECT_EQ(mvLeftCropPx(l.startPx, l.x, l.length, l.pass), l.result) << l.x;

    // The right crop handle: width px, 200 ms to 750000 ms, snapping onto a pass boundary it
    // passes by less than 300 ms.
    const struct
    {
        int x, start, pass, width;
    } rights[] = {
        {88, 0, 1000, 80},       // 2200 ms snaps to 2000: two passes
        {96, 0, 1000, 96},       // 2400 ms stays
        {91, 0, 1000, 80},       // 2275 ms, still under 300 past
        {92, 0, 1000, 92},       // 2300 ms, not under
        {44, 0, 1000, 40},       // just past one pass: back to exactly one
        {20, 0, 1000, 20},       // inside the first pass
        {2, 0, 1000, 8},         // never under 200 ms
        {40000, 0, 1000, 30000}, // nor over 750000 ms
        {40, 250, 1000, 30},     // with an in-point: 1250 ms snaps to the 1000 ms boundary
        {50, 0, 0, 50},          // a clip without length never snaps
    };
    for (const auto& r : rights)
        EXPECT_EQ(mvRightCropWidthPx(r.x, r.start, r.pass), r.width) << r.x << " " << r.start;
}

TEST_F(BlockEdit, ClickingSelectsAndShiftClickingAdds)
{
    const QList<MvMasterBlock*> b = lay(3);
    QTest::mouseClick(b[1], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(current()->selection(), QList<MvMasterBlock*>{b[1]});
    EXPECT_EQ(current()->activeBlock(), b[1]);
    EXPECT_NE(current()->blendHandle(), nullptr);
    QTest::mouseClick(b[2], Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    QTest::mouseClick(b[0], Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    EXPECT_EQ(current()->selection(), (QList<MvMasterBlock*>{b[1], b[2], b[0]}));
    EXPECT_EQ(current()->activeBlock(), b[0]);
    // More than one selected: no handles.
    EXPECT_EQ(current()->blendHandle(), nullptr);
    EXPECT_EQ(current()->rightAdjuster(), nullptr);
    // A plain click starts again; a press on the empty track clears it all.
    QTest::mouseClick(b[2], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(current()->selection(), QList<MvMasterBlock*>{b[2]});
    current()->pointerPressed(QPoint(300, 50));
    EXPECT_TRUE(current()->selection().isEmpty());
    EXPECT_EQ(current()->activeBlock(), nullptr);
    // The right button offers "Properties".
    QTest::mouseClick(b[0], Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(current()->selection(), QList<MvMasterBlock*>{b[0]});
    ASSERT_EQ(b[0]->contextMenu()->actions().size(), 1);
    EXPECT_EQ(b[0]->contextMenu()->actions()[0]->text(), QStringLiteral("Properties"));
    b[0]->contextMenu()->hide();
}

TEST_F(BlockEdit, DeleteRemovesEverySelectedBlock)
{
    const QList<MvMasterBlock*> b = lay(4);
    click(b[1]);
    click(b[3], true);
    QPointer<MvMasterBlock> gone = b[3];
    QTest::keyClick(b[3], Qt::Key_Delete);
    EXPECT_EQ(order(), QStringLiteral("AC"));
    EXPECT_EQ(xs(), (std::vector<int>{0, 40}));
    EXPECT_TRUE(current()->selection().isEmpty());
    EXPECT_EQ(current()->activeBlock(), nullptr);
    EXPECT_TRUE(b[1]->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    click(b[0]);
    QTest::keyClick(b[0], Qt::Key_Backspace);
    EXPECT_EQ(order(), QStringLiteral("C"));
    // Other keys leave the blocks alone.
    click(b[2]);
    QTest::keyClick(b[2], Qt::Key_A);
    EXPECT_EQ(order(), QStringLiteral("C"));
}

TEST_F(BlockEdit, DeleteGoesToTheBlockBeforeTheWindowsShortcuts)
{
    // The host's Edit > Delete has the same key; while a block has the keys it is the block's.
    QWidget window;
    pane->setParent(&window);
    QAction hostDelete(&window);
    hostDelete.setShortcut(QKeySequence::Delete);
    window.addAction(&hostDelete);
    QSignalSpy triggered(&hostDelete, &QAction::triggered);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QList<MvMasterBlock*> b = lay(2);
    click(b[0]);
    ASSERT_TRUE(b[0]->hasFocus());
    QTest::keyClick(b[0], Qt::Key_Delete);
    EXPECT_EQ(triggered.size(), 0);
    EXPECT_EQ(order(), QStringLiteral("B"));
    pane->setParent(nullptr);
}

TEST_F(BlockEdit, RemovingClearsKeysOverEveryBlocksSpan)
{
    // A 0..1000, B slides 500: 1500..2500, C 2500..3500. Every block's span with 10 ms more:
    // [0, 1010], [1000, 2510], [2500, 3510].
    const QList<MvMasterBlock*> b = lay(3);
    b[1]->setSlide(500);
    DzNode* hand = bone(figure, "lHand");
    hand->getXRotControl()->setValue(mvMsToTicks(2000), 5.0f);
    keyHip();
    EXPECT_TRUE(current()->removeBlock(b[1]));
    EXPECT_EQ(hipKeysMs(), (std::vector<int>{3750, 4000}));
    EXPECT_EQ(hand->getXRotControl()->getNumKeys(), 1); // no clip drives the hand
    EXPECT_EQ(order(), QStringLiteral("AC"));
    EXPECT_EQ(current()->totalLength(), 2000);
    EXPECT_EQ(current()->contentsWidth(), 80 + 100);

    // A block that is not on the timeline: nothing happens, keys included.
    keyHip();
    EXPECT_FALSE(current()->removeBlock(b[1]));
    EXPECT_EQ(hipKeysMs().size(), 17u);
    EXPECT_EQ(order(), QStringLiteral("AC"));
}

TEST_F(BlockEdit, RemovingEndsAPreviewAtOnce)
{
    const QList<MvMasterBlock*> b = lay(2);
    master->goSeek(0);
    master->setOverBlock(true);
    b[0]->moveTo(QPoint(20, 10)); // a skim at 500 ms
    tick();
    ASSERT_GT(figure->findNodeChild(QStringLiteral("hip"), true)->getZPosControl()->getNumKeys(),
              0);
    ASSERT_GT(master->figureRecord(1)->restoreCountdown, 0);
    current()->removeBlock(b[1]);
    EXPECT_FALSE(master->overBlock());
    EXPECT_EQ(master->figureRecord(1)->restoreCountdown, 0);
    EXPECT_TRUE(master->figureRecord(1)->savedPositions.isEmpty());
}

TEST_F(BlockEdit, DropsAreTakenOnlyFromTilesAndBlocksOfThisSystem)
{
    MvBlock* clip = walkClip("Walk_Clip");
    MvFinderBlock tile(nullptr, clip);
    MvFinderBlock unreadable(nullptr, nullptr, QStringLiteral("junk.mva"));
    QWidget stranger;
    const QList<MvMasterBlock*> b = lay(2);
    // A block of another figure's timeline.
    DzSkeleton* other = selectFigure(QStringLiteral("Other"));
    MvMasterBlock* foreign = current()->insertAtPlayhead(*walkClip("F"), true);
    dzScene->setPrimarySelection(figure);

    const struct
    {
        const char* name;
        QString text;
        QObject* source;
    } refused[] = {
        {"a clip from another application", "MvFinderBlock", nullptr},
        {"a clip from another widget", "MvFinderBlock", &stranger},
        {"a block posing as a tile", "MvFinderBlock", b[0]},
        {"an unreadable tile", "MvFinderBlock", &unreadable},
        {"a block from another application", "MvMasterBlock", nullptr},
        {"a block from another widget", "MvMasterBlock", &stranger},
        {"a tile posing as a block", "MvMasterBlock", &tile},
        {"a block of another timeline", "MvMasterBlock", foreign},
        {"some other text", "hello", &tile},
        {"no text", "", &tile},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(current()->dropText(r.text, r.source, QPoint(10, 50))) << r.name;
        EXPECT_EQ(order(), QStringLiteral("AB")) << r.name;
    }
    EXPECT_EQ(master->layout(master->figureIndexOf(other))->blocks().size(), 1);

    // A tile's clip goes in with the panel's default flags, refreshed on the library clip too.
    master->setDefaultFlags(kBlockHor);
    clip->mFlags = 13;
    ASSERT_TRUE(current()->dropText(QStringLiteral("MvFinderBlock"), &tile, QPoint(50, 50)));
    EXPECT_EQ(order(), QStringLiteral("AWalk_ClipB"));
    EXPECT_EQ(current()->blocks()[1]->block()->mFlags, kBlockHor);
    EXPECT_EQ(clip->mFlags, kBlockHor);
    EXPECT_NE(current()->blocks()[1]->block(), clip);
}

TEST_F(BlockEdit, ADropOnTheTimelineOfNoFigureIsRefusedWithAMessage)
{
    MvFinderBlock tile(nullptr, walkClip("Walk_Clip"));
    dzScene->setPrimarySelection(nullptr);
    ASSERT_EQ(current()->figureIndex(), 0);
    DzScriptedPrompts prompts;
    DzPromptsScope scope(&prompts);
    EXPECT_FALSE(current()->dropText(QStringLiteral("MvFinderBlock"), &tile, QPoint(5, 50)));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, DzScriptedPrompts::Information);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Vivanto"));
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("No skeleton selected"));
    EXPECT_TRUE(current()->blocks().isEmpty());
}

TEST_F(BlockEdit, ADroppedClipClearsTheKeysItsSpanCovers)
{
    lay(1);
    keyHip();
    // Dropped before A: span [0, 0 + 1000 + 40].
    MvFinderBlock tile(nullptr, walkClip("Walk_Clip"));
    ASSERT_TRUE(current()->dropText(QStringLiteral("MvFinderBlock"), &tile, QPoint(5, 50)));
    const std::vector<int> keys = hipKeysMs();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), 1250);
    EXPECT_EQ(order(), QStringLiteral("Walk_ClipA"));
}

TEST_F(BlockEdit, DraggingABlockMovesItAndItKeepsItsSlide)
{
    mvSetDragRunnerForTests(dropOnPlan);
    const QList<MvMasterBlock*> b = lay(3);
    b[0]->setSlide(200); // 8 px
    gPlan = {current(), QPoint(150, 50)};
    const int d = QApplication::startDragDistance();
    QTest::mousePress(b[0], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(b[0], QPoint(10 + d - 1, 10)); // not far enough
    EXPECT_EQ(gPlan.drags, 0);
    QTest::mouseMove(b[0], QPoint(10 + d, 10));
    mvSetDragRunnerForTests(nullptr);
    EXPECT_EQ(gPlan.drags, 1);
    EXPECT_TRUE(gPlan.taken);
    EXPECT_FALSE(b[0]->isPressed());
    EXPECT_EQ(order(), QStringLiteral("BCA"));
    EXPECT_EQ(b[0]->block()->mSlide, 200);
    EXPECT_EQ(xs(), (std::vector<int>{0, 40, 88}));
    EXPECT_EQ(current()->activeBlock(), b[0]);
    EXPECT_EQ(current()->totalLength(), 3200);
}

TEST_F(BlockEdit, SelectedBlocksMoveTogetherInTimelineOrder)
{
    const struct
    {
        const char* name;
        QList<int> selected; // in selection order
        int dropX;
        const char* order;
    } cases[] = {
        {"two forward before the last", {2, 0}, 130, "BACD"},
        {"two forward past the end", {0, 1}, 170, "CDAB"},
        {"two back to the start", {3, 1}, 10, "BDAC"},
        {"three back into the middle", {3, 2, 1}, 30, "ABCD"},
    };
    for (const auto& c : cases) {
        const QList<MvMasterBlock*> old = current()->blocks();
        for (MvMasterBlock* b : old)
            current()->removeBlock(b);
        master->goSeek(0);
        const QList<MvMasterBlock*> b = lay(4);
        current()->clearSelection();
        for (int i : c.selected)
            current()->addToSelection(b[i]);
        ASSERT_TRUE(current()->dropText(QStringLiteral("MvMasterBlock"), b[c.selected[0]],
                                        QPoint(c.dropX, 50)))
            << c.name;
        EXPECT_EQ(order(), QLatin1String(c.order)) << c.name;
        EXPECT_EQ(xs(), (std::vector<int>{0, 40, 80, 120})) << c.name;
    }
}

TEST_F(BlockEdit, SlidingMovesTheBlockAndItsFollowersInTimeOnly)
{
    const QList<MvMasterBlock*> b = lay(3);
    master->slideButton()->click();
    ASSERT_EQ(master->slideButton()->text(), QStringLiteral("Slide Blocks"));
    b[1]->press(QPoint(10, 10));  // at contents x 50; the gap begins at 40
    b[1]->moveTo(QPoint(30, 10)); // 20 px right
    EXPECT_EQ(b[1]->block()->mSlide, 500);
    EXPECT_EQ(xs(), (std::vector<int>{0, 60, 100}));
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    // The block now sits at 60: a pointer at contents 45 asks for a negative gap, which is 0.
    b[1]->moveTo(QPoint(-15, 10));
    EXPECT_EQ(b[1]->block()->mSlide, 0);
    EXPECT_EQ(xs(), (std::vector<int>{0, 40, 80}));
    b[1]->moveTo(QPoint(14, 10));
    EXPECT_EQ(b[1]->block()->mSlide, 100);
    b[1]->release(false);
    EXPECT_EQ(current()->totalLength(), 3100);
    EXPECT_EQ(current()->activeBlock(), b[1]);
    // A first block slides from 0.
    b[0]->press(QPoint(5, 5));
    b[0]->moveTo(QPoint(25, 5));
    EXPECT_EQ(b[0]->block()->mSlide, 500);
    EXPECT_EQ(b[0]->x(), 20);
}

TEST_F(BlockEdit, TheFigureFollowsAnEditAtTheNextTick)
{
    // A and B walk 100 units each; at 1500 ms the hip is half way through B.
    const QList<MvMasterBlock*> b = lay(2);
    master->goSeek(1500, true, true);
    tick();
    const DzTime t = mvMsToTicks(1500);
    EXPECT_NEAR(hip->getZPosControl()->getValue(t), 150, 0.01);

    // B slides 500 ms later: 1500 ms now lies in the gap, which holds A's end.
    master->slideButton()->click();
    b[1]->press(QPoint(10, 10));
    b[1]->moveTo(QPoint(30, 10));
    b[1]->release(false);
    ASSERT_EQ(b[1]->block()->mSlide, 500);
    tick();
    EXPECT_NEAR(hip->getZPosControl()->getValue(t), 100, 0.01);

    // Moved before A, B plays at 1500 ms half way through A's walk, which now starts at B's end.
    master->slideButton()->click();
    current()->moveBlock(0, 37, b[1]);
    ASSERT_EQ(order(), QStringLiteral("BA"));
    tick();
    EXPECT_NEAR(hip->getZPosControl()->getValue(t), 100, 0.01);
    master->goSeek(1800, true, true);
    tick();
    EXPECT_NEAR(hip->getZPosControl()->getValue(mvMsToTicks(1800)), 130, 0.01);
}

TEST_F(BlockEdit, TheRightCropHandleLoopsABlockInWholePasses)
{
    const QList<MvMasterBlock*> b = lay(2);
    click(b[0]);
    MvMasterRAdjuster* right = current()->rightAdjuster();
    ASSERT_NE(right, nullptr);
    QSignalSpy trims(master, &MvMaster::trimWanted);
    keyHip();
    right->press();
    EXPECT_TRUE(current()->isAdjusting());
    right->dragTo(88); // 2200 ms
    EXPECT_EQ(b[0]->block()->mLength, 2000);
    right->dragTo(121); // 3025 ms: three passes
    EXPECT_EQ(b[0]->block()->mLength, 3000);
    EXPECT_EQ(b[0]->width(), 120);
    EXPECT_EQ(right->pos(), QPoint(120 - 7, 45));
    EXPECT_EQ(b[1]->x(), 120);
    EXPECT_EQ(master->position(), 3025 - 20); // the preview looks just before the pointer
    EXPECT_EQ(mvPassMarks(*b[0]->block()), (std::vector<int>{0, 40, 80, 120}));
    right->release();
    EXPECT_FALSE(current()->isAdjusting());
    EXPECT_GE(trims.size(), 1);
    // The keys over the span the block had at the press, [0, 1000] ms, are cleared.
    const std::vector<int> keys = hipKeysMs();
    EXPECT_EQ(keys.front(), 1250);
    // Mouse events reach the same operation, the pointer taken relative to the block.
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(7, 8));
    QTest::mouseMove(right, QPoint(7 - 40, 8)); // block x 0 + (113 - 40 + 7) = 80 px
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(7 - 40, 8));
    EXPECT_EQ(b[0]->block()->mLength, 2000);
    // Without a press a move does nothing.
    right->dragTo(300);
    EXPECT_EQ(b[0]->block()->mLength, 2000);
}

TEST_F(BlockEdit, TheLeftCropHandleMovesTheInPointWithinItsLimits)
{
    const QList<MvMasterBlock*> b = lay(2);
    click(b[1]);
    MvMasterLAdjuster* left = current()->leftAdjuster();
    ASSERT_NE(left, nullptr);
    left->press();
    left->dragTo(10); // 250 ms in
    EXPECT_EQ(b[1]->block()->mStart, 250);
    EXPECT_EQ(b[1]->x(), 40); // the block keeps its start and gets shorter
    EXPECT_EQ(b[1]->width(), 30);
    left->dragTo(60); // at most 800 ms, leaving 200 ms
    EXPECT_EQ(b[1]->block()->mStart, 800);
    EXPECT_EQ(b[1]->duration(), 200);
    EXPECT_EQ(master->position(), 1000 + 50);
    left->dragTo(-20);
    EXPECT_EQ(b[1]->block()->mStart, 0);
    left->release();
    // A looping block's in-point stays 200 ms before the end of its first pass.
    b[1]->block()->mLength = 3000;
    current()->relayout();
    click(b[1]);
    left = current()->leftAdjuster();
    left->press();
    left->dragTo(100);
    EXPECT_EQ(b[1]->block()->mStart, 800);
    EXPECT_EQ(b[1]->duration(), 2200);
    left->release();
}

TEST_F(BlockEdit, TheBlendHandleSetsTheBlendInWithinTheBlock)
{
    const QList<MvMasterBlock*> b = lay(2);
    click(b[1]);
    MvMasterBlend* blend = current()->blendHandle();
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(b[1]->block()->mBlendIn, 300);
    blend->press();
    EXPECT_TRUE(current()->isAdjusting());
    blend->dragTo(20);
    EXPECT_EQ(b[1]->block()->mBlendIn, 500);
    EXPECT_EQ(blend->pos(), QPoint(40 + 20 - 4, 68));
    EXPECT_EQ(master->position(), 1000 + 500 + 35);
    blend->dragTo(70);
    EXPECT_EQ(b[1]->block()->mBlendIn, 1000);
    blend->dragTo(-3);
    EXPECT_EQ(b[1]->block()->mBlendIn, 0);
    blend->release();
    EXPECT_FALSE(current()->isAdjusting());
    blend->dragTo(10);
    EXPECT_EQ(b[1]->block()->mBlendIn, 0);
}

TEST_F(BlockEdit, TheDialogSlotsChangeEverySelectedBlock)
{
    const QList<MvMasterBlock*> b = lay(3);
    b[1]->block()->mStart = 0;
    click(b[0]);
    click(b[2], true);
    current()->takeBaseLengths();
    EXPECT_EQ(current()->baseLengths, (QList<int>{1000, 1000}));

    current()->speedChanged(50);
    EXPECT_EQ(b[0]->block()->mSpeed, 0.5f);
    EXPECT_EQ(b[0]->block()->mLength, 2000); // twice as long
    EXPECT_EQ(b[1]->block()->mLength, 1000); // not selected
    EXPECT_EQ(b[2]->block()->mLength, 2000);
    EXPECT_EQ(xs(), (std::vector<int>{0, 80, 120}));
    EXPECT_EQ(b[0]->width(), 80);
    current()->speedChanged(200); // from the lengths taken at the opening
    EXPECT_EQ(b[0]->block()->mLength, 500);

    current()->flagsHor(false);
    current()->flagsIHor(false);
    EXPECT_EQ(b[0]->block()->mFlags, kBlockFacing);
    EXPECT_EQ(b[1]->block()->mFlags, 13u);
    current()->flagsFacing(false);
    current()->flagsHor(true);
    EXPECT_EQ(b[2]->block()->mFlags, kBlockHor);

    current()->iblend_vChanged(250);
    EXPECT_EQ(b[2]->block()->mInternalBlend, 250);
    // Offsets and mirroring pose the figure again at the scene's time.
    tick();
    ASSERT_FALSE(master->evalPending());
    current()->rotyOffsetChanged(-13);
    EXPECT_TRUE(master->evalPending());
    current()->posxOffsetChanged(5);
    current()->posyOffsetChanged(-40);
    current()->poszOffsetChanged(7);
    current()->mirrorChanged(true);
    for (int i : {0, 2}) {
        const MvBlock* m = b[i]->block();
        EXPECT_EQ(m->mFacingOffset, -13.0f);
        EXPECT_EQ(m->mPosOffset[0], 5.0f);
        EXPECT_EQ(m->mPosOffset[1], -40.0f);
        EXPECT_EQ(m->mPosOffset[2], 7.0f);
        EXPECT_TRUE(m->mMirror);
    }
    EXPECT_FALSE(b[1]->block()->mMirror);
    // The placement chain follows: the first block turns by its facing offset.
    EXPECT_EQ(b[0]->block()->mPlacement[3], -13.0f);
}
