#include "mvmasterblend.h"
#include "mvmasterplayhead.h"
#include "mvmastertrack.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"
#include "panetestutil.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

namespace {

class TrackView : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
        pane->resize(900, 300);
        pane->show();
    }
    // The view as it is on screen, in its own (and, unscrolled, the contents') coordinates.
    QImage picture() const { return current()->grab().toImage(); }
    static QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    DzSkeleton* figure = nullptr;
};

const QColor kBlue(83, 137, 231);
const QColor kPlayhead(84, 118, 173);
const QColor kGray(160, 160, 164);
const QColor kDarkGray(128, 128, 131);
const QColor kShaded(204, 204, 204);

} // namespace

TEST(TrackGeometry, LabelsDropThePrefixAndShortenLongNames)
{
    const struct
    {
        const char* name;
        const char* label;
    } cases[] = {
        {"s_Run_Fast_Forward_Loop", "Run Fast Forwar..."},
        {"Walk_Forward", "Walk Forward"},
        {"s_Idle", "Idle"},
        {"exactly_15_char", "exactly 15 char"},
        {"sixteen_chars_xx", "sixteen chars x..."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mvBlockLabel(QLatin1String(c.name)), QLatin1String(c.label)) << c.name;
    EXPECT_EQ(mvBlockHelpText(QStringLiteral("s_Run_Fast")), QStringLiteral("s Run Fast"));
}

TEST(TrackGeometry, PassMarksFallOnPassBoundariesShiftedByTheInPoint)
{
    MvBlock b;
    b.mDuration = 1000;
    const struct
    {
        int start, length;
        float speed;
        std::vector<int> marks;
    } cases[] = {
        {0, 1000, 1, {}},               // exactly one pass: no loop
        {0, 1001, 1, {0, 40}},          // one millisecond more loops
        {0, 3000, 1, {0, 40, 80, 120}}, // three passes
        {250, 3000, 1, {-10, 30, 70, 110}},
        {0, 3000, 2, {0, 20, 40, 60, 80, 100, 120}}, // 500 ms passes at double speed
        {0, 3000, 5000, {}},                         // a pass that rounds to nothing
    };
    for (const auto& c : cases) {
        b.mStart = c.start;
        b.mLength = c.length;
        b.mSpeed = c.speed;
        EXPECT_EQ(mvPassMarks(b), c.marks) << c.start << " " << c.length << " " << c.speed;
    }
}

TEST(TrackGeometry, TimeAndPixelsConvertByTruncation)
{
    EXPECT_EQ(mvMsToPx(12000) + 100, 580); // a 12 s timeline's contents
    EXPECT_EQ(mvMsToPx(24), 0);
    EXPECT_EQ(mvMsToPx(-26), -1);
    EXPECT_EQ(mvPxToMs(7), 175);
    EXPECT_EQ(mvMsToTicks(1001), 4804);
    EXPECT_EQ(mvTicksToMs(4804), 1000);
    EXPECT_EQ(mvTicksToPx(9600), 80);
    const struct
    {
        int ms, snapped;
    } cases[] = {{0, 0},  {16, 0},  {17, 33}, {1025, 1033}, {1999, 2000},
                 {-1, 0}, {-20, 0}, {-40, 0}, {-100, -66}};
    for (const auto& c : cases)
        EXPECT_EQ(mvSnapMs(c.ms, 160), c.snapped) << c.ms;
    EXPECT_EQ(mvSnapTicks(100, 0), 100); // a step of 0 counts as 1
}

TEST_F(TrackView, DrawsTheTrackTheSecondsAndTheRangeEnd)
{
    current()->insertAtPlayhead(*walkClip("Walk_A"), true); // 0..40 px, playhead to 1000 ms
    dzScene->setAnimRange(DzTimeRange(0, 9600));            // ends at 80 px
    const QImage image = picture();
    ASSERT_GE(image.width(), 300);
    EXPECT_EQ(at(image, 60, 75), QColor(Qt::white));
    EXPECT_EQ(at(image, 100, 75), kShaded);   // past the animation range
    EXPECT_EQ(at(image, 40, 75), kGray);      // a second line inside the range
    EXPECT_EQ(at(image, 120, 75), kDarkGray); // and one past it
    for (int x : {79, 80, 81})
        EXPECT_EQ(at(image, x, 50), kDarkGray) << x; // the range end marker
    EXPECT_EQ(at(image, 60, 23), kGray);
    EXPECT_EQ(at(image, 60, 83), kGray);
    EXPECT_EQ(at(image, 0, 60), kGray);
    EXPECT_EQ(at(image, 300, 83), kGray); // the band reaches across the view
    EXPECT_EQ(at(image, 60, 10), current()->track()->palette().color(QPalette::Window));
    // The playhead at 1000 ms: x 40 - 4.
    EXPECT_EQ(current()->playhead()->pos(), QPoint(36, 21));
    EXPECT_EQ(at(image, 40, 23), kPlayhead);
}

TEST_F(TrackView, BlocksAreBlueBarsOutlinedBlackWhenActive)
{
    MvMasterBlock* block = current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    EXPECT_EQ(block->geometry(), QRect(0, 37, 40, 28));
    QImage image = picture();
    EXPECT_EQ(at(image, 5, 40), kBlue);
    EXPECT_EQ(at(image, 30, 61), kBlue);
    EXPECT_EQ(at(image, 20, 37), kGray);
    EXPECT_EQ(at(image, 45, 50), kShaded); // right of the block: the track past the 1 s range

    current()->setActiveBlock(block);
    image = picture();
    EXPECT_EQ(at(image, 20, 37), QColor(Qt::black));
    // The blend handle 300 ms (12 px) in, the right crop handle on the block's end.
    EXPECT_EQ(at(image, 12, 74), QColor(Qt::black));
    EXPECT_EQ(at(image, 42, 52), QColor(Qt::black));
    // Hovered, the blend handle turns red.
    QEnterEvent enter(QPointF(4, 6), QPointF(4, 6), QPointF(4, 6));
    QCoreApplication::sendEvent(current()->blendHandle(), &enter);
    EXPECT_TRUE(current()->blendHandle()->isHovered());
    image = picture();
    EXPECT_EQ(at(image, 12, 74), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(current()->blendHandle(), &leave);
    EXPECT_EQ(at(picture(), 12, 74), QColor(Qt::black));
}

TEST_F(TrackView, LoopingBlocksShowAMarkAtEveryPass)
{
    MvMasterBlock* block = current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    block->block()->mLength = 3000;
    block->updateSize();
    current()->relayout();
    QImage image = picture();
    EXPECT_EQ(block->width(), 120);
    EXPECT_EQ(at(image, 40, 45), QColor(Qt::black));
    EXPECT_EQ(at(image, 80, 45), QColor(Qt::black));
    EXPECT_EQ(at(image, 60, 45), kBlue);
    // The contents grew with the timeline.
    EXPECT_EQ(current()->contentsWidth(), 220);

    block->block()->mStart = 250;
    block->updateSize();
    current()->relayout();
    image = picture();
    EXPECT_EQ(at(image, 30, 45), QColor(Qt::black));
    EXPECT_EQ(at(image, 40, 45), kBlue);
}

TEST_F(TrackView, HoveringABlockPreviewsTheFigureThere)
{
    MvMasterBlock* block = current()->insertAtPlayhead(*walkClip("Walk_A"), true);
    master->goSeek(0);
    QTest::mouseMove(block, QPoint(20, 10)); // 500 ms
    EXPECT_TRUE(master->overBlock());
    EXPECT_EQ(master->position(), 500);
    EXPECT_EQ(master->seekPosition(), 0);
    tick();
    DzNode* hip = bone(figure, "hip");
    EXPECT_NEAR(hip->getZPosControl()->getValue(0), 50, 1e-3);
    // Leaving the block lets the preview be restored 500 ms later.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(block, &leave);
    EXPECT_FALSE(master->overBlock());
    master->idleTick(500);
    EXPECT_NEAR(hip->getZPosControl()->getValue(0), 0, 1e-3);
}

TEST_F(TrackView, ALongTimelineScrollsToFollowThePlayhead)
{
    current()->insertAtPlayhead(*walkClip("Walk_A", 60000, 6000), true); // 2400 px
    EXPECT_EQ(current()->contentsWidth(), 2500);
    EXPECT_GT(current()->contentsX(), 0); // the playhead moved to the end, and the view with it
    master->goSeek(0);
    EXPECT_EQ(current()->contentsX(), 0);
    master->goSeek(30000); // 1200 px
    const int x = current()->contentsX();
    EXPECT_LE(x, 1196);
    EXPECT_GE(x + current()->viewport()->width(), 1196);
    // Pixels follow the scroll: the playhead is drawn where the contents put it.
    const QImage image = picture();
    EXPECT_EQ(at(image, 1200 - x, 23), kPlayhead);
}
