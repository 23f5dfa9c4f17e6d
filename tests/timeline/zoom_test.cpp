/*
 * Checks the timeline's zoom, from plain arithmetic up to the drawn track. The first tests hold
 * times, pixels, ruler steps, crop limits, names and tooltips against fixed numbers, with no pane
 * open. The fixture further down then opens a pane with three one-second walks, and its tests
 * change the zoom by script, wheel, key or button and read the result back from widget positions
 * and the script's block list. The scale is in ms per pixel, so a larger number is a coarser view.
 * Many expected positions rest on those three blocks and move if their count or length changes.
 */
#include "dzpanesettings.h"
#include "mvblockedit.h"
#include "mvcolours.h"
#include "mvfinderblock.h"
#include "mvmasterladjuster.h"
#include "mvmasterplayhead.h"
#include "mvmasterradjuster.h"
#include "mvmastertrack.h"
#include "mvtrackgeometry.h"
#include "panetestutil.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

TEST(TrackScale, AtTheStartItIsTheTimelinesOwnPixels)
{
    // A default scale has to agree with the free conversion functions for negative values and the
    // 32-bit extremes too, so both roundings are compared on either side of a multiple of 25.
    const MvTrackScale start;
    EXPECT_EQ(start.msPerPx, 25);
    for (int v : {0, 1, 24, 25, 26, 999, 1000, -1, -24, -25, -26, 123456, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(start.px(v), mvMsToPx(v)) << v;
        // Times 25, a pixel count outside these bounds no longer fits in 32 bits, so the two are
        // compared only inside them; the scale's own behaviour beyond is checked after the loop.
        if (v > INT32_MIN / 25 && v < INT32_MAX / 25) {
            EXPECT_EQ(start.ms(v), mvPxToMs(v)) << v;
        }
        EXPECT_EQ(start.pxOfTicks(v), mvTicksToPx(v)) << v;
    }
    EXPECT_EQ(start.ms(INT32_MAX), INT32_MAX) << "saturates";
    EXPECT_EQ(start.pxAtLeast(200), 8);
    // The pixel count is rounded up so that it covers at least the time asked for: 200 / 30 is
    // 6.67, and 6 pixels would be only 180 ms.
    EXPECT_EQ(MvTrackScale{30}.pxAtLeast(200), 7);
}

TEST(TrackScale, ZoomStepsGoThroughTheLadderAndStayInTheLimits)
{
    EXPECT_EQ(mvFinerMsPerPx(25), 20);
    EXPECT_EQ(mvCoarserMsPerPx(25), 30);
    EXPECT_EQ(mvFinerMsPerPx(17), 15) << "from a fitted zoom to the next step";
    EXPECT_EQ(mvCoarserMsPerPx(17), 20);
    // At either end of the ladder a further step gives back the same value.
    EXPECT_EQ(mvFinerMsPerPx(1), 1);
    EXPECT_EQ(mvCoarserMsPerPx(2000), 2000);
    EXPECT_EQ(mvClampMsPerPx(0), 1);
    EXPECT_EQ(mvClampMsPerPx(-5), 1);
    // The argument must stay 64-bit until it is clamped: the low 32 bits of 2^40 are all zero, so
    // a value cut down first would come out as 1 instead of 2000.
    EXPECT_EQ(mvClampMsPerPx(int64_t(1) << 40), 2000);
}

TEST(TrackScale, TheRulerKeepsItsLinesApartAndLabelsSeconds)
{
    const struct
    {
        int msPerPx, step;
    } cases[] = {{25, 1000},  {1, 100},     {5, 200},     {10, 500},     {30, 2000},
                 {100, 5000}, {250, 10000}, {300, 15000}, {2000, 120000}};
    for (const auto& c : cases) {
        EXPECT_EQ(mvRulerStepMs(c.msPerPx), c.step) << c.msPerPx;
        // Lines stay at least 40 pixels apart. At 25 ms a pixel a step of 1000 ms is exactly 40;
        // at 30 it would be only 33, so the step goes up to 2000 ms, which is 66.
        EXPECT_GE(MvTrackScale{c.msPerPx}.px(c.step), 40) << c.msPerPx;
    }
    EXPECT_EQ(mvRulerLabel(3000), QStringLiteral("3"));
    EXPECT_EQ(mvRulerLabel(2500), QStringLiteral("2.5"));
    EXPECT_EQ(mvRulerLabel(200), QStringLiteral("0.2"));
}

TEST(TrackScale, TheCropLimitsAreTimesWhateverTheZoom)
{
    // 5 ms a pixel: 200 ms are 40 pixels.
    const MvTrackScale fine{5};
    // A width of 3 pixels is asked for and the 200 ms minimum is given instead.
    EXPECT_EQ(mvRightCropWidthPx(3, 0, 0, fine), 40);
    // The block is 1000 ms, 200 pixels here, and the left crop stops 40 pixels short of its end.
    EXPECT_EQ(mvLeftCropPx(0, 500, 1000, 1000, fine), 200 - 40);
    // A slide drag's pixels are the zoom's.
    EXPECT_EQ(mvSlideMs(110, 5, 5, fine), 500);
    // At the start scale nothing changed: 8 pixels, 25 ms each.
    EXPECT_EQ(mvRightCropWidthPx(3, 0, 0), kMinCropPx);
    // The same drag as at the finer zoom: 110 - 5 - 5 leaves 100 pixels, now worth 25 ms each
    // instead of 5.
    EXPECT_EQ(mvSlideMs(110, 5, 5), 2500);
}

TEST(TrackGeometry, AFaceShowsTheWholeNameOrElidesItInTheMiddle)
{
    const QFont font;
    const QFontMetrics fm(font);
    const QString name = mvBlockFullLabel(QStringLiteral("s_Walk_Forward_Then_Turn_Left"));
    // The leading "s_" is dropped and the underscores become spaces.
    EXPECT_EQ(name, QStringLiteral("Walk Forward Then Turn Left"));
    EXPECT_EQ(mvBlockFaceText(name, fm, 1000), name);
    // Half the full width forces a cut, and the checks below want both ends of the name kept
    // around a single ellipsis character.
    const QString shortened = mvBlockFaceText(name, fm, fm.horizontalAdvance(name) / 2);
    ASSERT_FALSE(shortened.isEmpty());
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("Wa"))) << qPrintable(shortened);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("ft"))) << qPrintable(shortened);
    EXPECT_TRUE(shortened.contains(QChar(0x2026))) << qPrintable(shortened);
    EXPECT_LE(fm.horizontalAdvance(shortened), fm.horizontalAdvance(name) / 2);
    EXPECT_TRUE(mvBlockFaceText(name, fm, 2).isEmpty()) << "nothing that does not fit";

    MvBlock block;
    // The length shown is mLength less mStart, 2250 - 250 = 2000 ms; the speed is given beside it
    // and does not change the seconds.
    block.mName = "Walk_Forward";
    block.mStart = 250;
    block.mLength = 2250;
    block.mSpeed = 0.5f;
    EXPECT_EQ(mvBlockToolTip(block), QStringLiteral("Walk Forward\n2.000 s at 50 %"));
}

// The tooltip's seconds are the block's whole ms with three decimals, its name as it is.
TEST(TrackGeometry, TheTooltipGivesTheLengthToTheMsAndTheNameUntouched)
{
    struct Case
    {
        const char* name;
        int start;
        int length;
        float speed;
        const char* tip;
    };
    // The edges covered are a single ms, a length over a minute that is not split into minutes, a
    // start past the end (250 - 500 gives a negative time), and a name holding %1 and %2, which
    // QString::arg would take for placeholders if the name were put in before the other values.
    const Case cases[] = {
        {"Walk", 0, 1, 1.0f, "Walk\n0.001 s at 100 %"},
        {"Walk", 0, 61005, 1.25f, "Walk\n61.005 s at 125 %"},
        {"Walk", 0, 0, 2.0f, "Walk\n0.000 s at 200 %"},
        {"Odd", 500, 250, 1.0f, "Odd\n-0.250 s at 100 %"},
        {"Up_50%2_%1", 0, 1000, 0.333f, "Up 50%2 %1\n1.000 s at 33 %"},
    };
    for (const Case& c : cases) {
        MvBlock block;
        block.mName = c.name;
        block.mStart = c.start;
        block.mLength = c.length;
        block.mSpeed = c.speed;
        EXPECT_EQ(mvBlockToolTip(block), QString::fromUtf8(c.tip)) << c.name << " " << c.length;
    }
}

namespace {

// A shown pane whose selected figure has three one-second walks end to end, at the start zoom.
class Zoom : public PaneTest
{
protected:
    // The clip file must be written and the figure selected before the inserts, as they read the
    // file and go to that figure's timeline. The wait for exposure comes last so that the tests
    // work with a window really on screen. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        walk = dir.filePath(QStringLiteral("Walk_Forward.mva"));
        ASSERT_TRUE(writeClipFile(walkClip("w")->mHandle, QFile::encodeName(walk).toStdString()));
        figure = selectFigure();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(master->script()->insertClip(walk));
        pane->resize(700, 300);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    std::vector<int> xs() const
    {
        // The positions come in the order of the block list, not sorted by x, so a block out of
        // place shows up.
        std::vector<int> out;
        for (const MvMasterBlock* b : current()->blocks())
            out.push_back(b->x());
        return out;
    }
    // The time under a view x.
    int msAt(int viewX) const { return current()->scale().ms(current()->contentsX() + viewX); }

    QTemporaryDir dir;
    QString walk;
    DzSkeleton* figure = nullptr;
};

} // namespace

TEST_F(Zoom, TheTrackIsDrawnAtTheZoomAndEditsWorkInItsPixels)
{
    EXPECT_EQ(master->zoom(), 25);
    // One second is 1000 / 25 = 40 pixels, and the blocks follow each other without gaps.
    EXPECT_EQ(xs(), (std::vector<int>{0, 40, 80}));
    EXPECT_EQ(master->script()->setZoom(10), 10);
    EXPECT_EQ(xs(), (std::vector<int>{0, 100, 200}));
    EXPECT_EQ(current()->blocks()[0]->width(), 100);
    // The playhead widget's left edge lies 4 pixels before the time it marks: 3000 / 10 - 4.
    EXPECT_EQ(current()->playhead()->x(), 300 - 4) << "the playhead at 3 s";
    EXPECT_EQ(current()->contentsWidth(), qMax(400, current()->viewport()->width()));

    // A script's times are taken to the zoom's pixels, as the pointer gives them.
    ASSERT_TRUE(master->script()->setSlide(1, 512));
    // 512 ms is cut to 51 whole pixels, which are 510 ms; in the same way 1567 below becomes 156
    // pixels and 1560 ms.
    EXPECT_EQ(master->script()->blocks()[1].toMap()["slide"].toInt(), 510);
    ASSERT_TRUE(master->script()->setOutPoint(2, 1567));
    EXPECT_EQ(master->script()->blocks()[2].toMap()["length"].toInt(), 1560);
    // The crop handles sit on the block's edges at any zoom.
    QWidget* block = current()->blocks()[2];
    EXPECT_NEAR(current()->rightAdjuster()->x() + kAdjusterWidth / 2, block->x() + block->width(),
                1);
    EXPECT_EQ(current()->leftAdjuster()->x() + kAdjusterWidth / 2, block->x());

    // A value that is not a number is refused with 0 and an error text, while a number out of
    // range is clamped and the zoom then in force is returned.
    EXPECT_EQ(master->script()->setZoom(QStringLiteral("fine")), 0);
    EXPECT_EQ(master->script()->lastError(), QStringLiteral("\"fine\" is not a zoom."));
    EXPECT_EQ(master->script()->setZoom(0.5), 1);
    EXPECT_EQ(master->script()->setZoom(1e12), 2000);
}

// A block's tooltip is there when the pointer (or What's This) asks for it, and follows its
// block's length from then on.
TEST_F(Zoom, ABlocksTooltipIsThereWhenAskedForAndFollowsTheBlock)
{
    const QList<MvMasterBlock*>& blocks = current()->blocks();
    MvMasterBlock* hovered = blocks[1];
    // The event is sent by hand, so the test need not wait for the hover delay, and the text is
    // set by the time sendEvent returns.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), hovered->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(hovered, &tip);
    EXPECT_EQ(hovered->toolTip(), mvBlockToolTip(*hovered->block()));
    EXPECT_TRUE(hovered->toolTip().startsWith(QStringLiteral("Walk Forward\n")))
        << qPrintable(hovered->toolTip());
    // No second help event is sent here: once asked for, the tooltip has to be refreshed by the
    // edit itself.
    ASSERT_TRUE(master->script()->setOutPoint(1, 1500));
    EXPECT_EQ(hovered->toolTip(), mvBlockToolTip(*hovered->block()));
    EXPECT_TRUE(hovered->toolTip().contains(QStringLiteral("1.500 s")))
        << qPrintable(hovered->toolTip());

    QWidget* other = blocks[2];
    QHelpEvent query(QEvent::QueryWhatsThis, QPoint(5, 5), other->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(other, &query);
    EXPECT_EQ(other->toolTip(), mvBlockToolTip(*blocks[2]->block())) << "asked by What's This";
}

// Blocks made while the pane is closed (a scene opened in the background) show, polished, with
// the pane; one made in the shown pane shows at once.
TEST_F(PaneTest, BlocksMadeWithThePaneClosedShowWithIt)
{
    // This test uses the plain pane fixture because the zoom one already shows its pane during
    // set-up.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString walk = dir.filePath(QStringLiteral("Walk_Forward.mva"));
    ASSERT_TRUE(writeClipFile(walkClip("w")->mHandle, QFile::encodeName(walk).toStdString()));
    selectFigure();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(master->script()->insertClip(walk));
    // Delivers whatever the inserts left queued, so that the states checked next are settled ones.
    QCoreApplication::sendPostedEvents();
    for (const MvMasterBlock* b : current()->blocks()) {
        // Not hidden but not visible either: the block is ready to show and waits only for its
        // parents. A block explicitly hidden would stay hidden when the pane opens.
        EXPECT_FALSE(b->isHidden());
        EXPECT_FALSE(b->isVisible());
    }
    pane->resize(700, 300);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    // Nothing is waited for after this insert, so the new block must be visible as soon as the
    // call returns.
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_EQ(current()->blocks().size(), 3);
    for (const MvMasterBlock* b : current()->blocks()) {
        EXPECT_TRUE(b->isVisible()) << b->x();
        EXPECT_TRUE(b->testAttribute(Qt::WA_WState_Polished)) << b->x();
    }
}

TEST_F(Zoom, CtrlWheelZoomsAboutThePointerAndTheKeysStepAndFit)
{
    master->script()->setZoom(2); // 3 s are 1500 pixels
    current()->horizontalScrollBar()->setValue(200);
    // Scrolled by 200, view x 300 is content pixel 500, which at 2 ms a pixel is 1000 ms.
    const int under = msAt(300);
    ASSERT_EQ(under, 1000);
    // A plain wheel is no zoom; Ctrl+wheel is, about the pointer.
    EXPECT_FALSE(current()->wheelZoom(120, Qt::NoModifier, 300));
    EXPECT_EQ(master->zoom(), 2);
    // An angle delta of -120 is one notch towards the user. It goes to the viewport as a real
    // wheel event would, whereas the direct calls around it skip event delivery.
    QWheelEvent wheel(QPointF(300, 50), current()->mapToGlobal(QPointF(300, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(current()->viewport(), &wheel);
    EXPECT_EQ(master->zoom(), 3) << "out one step";
    // Scrolling moves by whole pixels, so the time may be off by up to one pixel, 3 ms at this
    // zoom.
    EXPECT_NEAR(msAt(300), under, 3) << "the time under the pointer stays";
    EXPECT_TRUE(current()->wheelZoom(120, Qt::ControlModifier, 300));
    EXPECT_EQ(master->zoom(), 2);
    EXPECT_NEAR(msAt(300), under, 2);

    current()->setFocus();
    QTest::keyClick(current(), Qt::Key_Minus);
    EXPECT_EQ(master->zoom(), 3);
    QTest::keyClick(current(), Qt::Key_Plus);
    QTest::keyClick(current(), Qt::Key_Plus);
    EXPECT_EQ(master->zoom(), 1);
    // 0 fits the 3 s in the view, less its margin.
    const int room = current()->viewport()->width() - 40;
    ASSERT_GT(room, 100);
    // Rounded up, since a finer scale would not fit: with 640 pixels of room this gives 5 ms a
    // pixel and 600 pixels of track, where 4 would need 750.
    const int fit = (3000 + room - 1) / room;
    QTest::keyClick(current(), Qt::Key_0);
    EXPECT_EQ(master->zoom(), fit);
    EXPECT_LE(current()->scale().px(master->script()->totalLength()),
              current()->viewport()->width());
    EXPECT_EQ(current()->contentsX(), 0);
    // Moves away from the fitted zoom first, so the button has to bring it back.
    master->script()->setZoom(100);
    master->fitButton()->click();
    EXPECT_EQ(master->zoom(), fit);
}

TEST_F(Zoom, EachFigureKeepsItsZoomAlsoWithThePaneSettings)
{
    master->script()->setZoom(10);
    DzSkeleton* other = selectFigure(QStringLiteral("Other"));
    EXPECT_EQ(master->zoom(), 25) << "a new timeline starts at 25";
    master->script()->setZoom(50);
    dzScene->setPrimarySelection(figure);
    EXPECT_EQ(master->zoom(), 10);
    dzScene->setPrimarySelection(other);
    EXPECT_EQ(master->zoom(), 50);

    DzPaneSettings settings;
    pane->saveSettings(settings);
    auto again = std::make_unique<MvMixerPane>();
    again->restoreSettings(settings);
    // The old pane goes before the restored one takes its place. The master pointer belonged to
    // the old pane and must be fetched again before it is used.
    pane.reset();
    pane = std::move(again);
    master = pane->master();
    // Clearing the selection first makes choosing the figure a fresh change for the restored pane.
    dzScene->setPrimarySelection(nullptr);
    dzScene->setPrimarySelection(figure);
    EXPECT_EQ(master->zoom(), 10);
    dzScene->setPrimarySelection(other);
    EXPECT_EQ(master->zoom(), 50);
}

TEST_F(Zoom, ADraggedTileOrBlockShowsWhereItWillLand)
{
    master->script()->setZoom(10); // blocks at 0, 100, 200, 100 pixels each
    MvFinderBlock tile(nullptr, walkClip("Tile"));
    const struct
    {
        const char* name;
        QString text;
        QObject* source;
        int x;
        // The x where the drop line is expected, or -1 for none.
        int marker;
    } cases[] = {
        {"a tile before the middle of the second block", QStringLiteral("MvFinderBlock"), &tile,
         140, 100},
        {"a tile past the middle of the last", QStringLiteral("MvFinderBlock"), &tile, 260, 300},
        {"the first block dragged onto the last one's right half", QStringLiteral("MvMasterBlock"),
         current()->blocks()[0], 290, 200},
        {"a payload the track does not take", QStringLiteral("hello"), nullptr, 150, -1},
    };
    for (const auto& c : cases) {
        // The middle of a block decides the side: 140 lies before the second block's middle at
        // 150, so the line is at its left edge, 100; 260 is past the last one's at 250, so it is
        // at the end, 300. The dragged first block gives 200 rather than 300, because the others
        // close up by its 100 pixels once it is lifted out.
        EXPECT_EQ(current()->dragHover(c.text, c.source, QPoint(c.x, 50)), c.marker) << c.name;
        EXPECT_EQ(current()->dropMarkerX(), c.marker) << c.name;
    }
    // The last case above cleared the marker, so it is set again before drawing.
    current()->dragHover(QStringLiteral("MvFinderBlock"), &tile, QPoint(140, 50));
    // The marker is drawn on the track, over the blocks too.
    QImage image(current()->track()->size(), QImage::Format_ARGB32);
    current()->track()->render(&image);
    EXPECT_EQ(image.pixelColor(100, 30), mvDropMarkerColor());
    EXPECT_EQ(image.pixelColor(100, 50), mvDropMarkerColor()) << "over the block";
    current()->dragLeft();
    EXPECT_EQ(current()->dropMarkerX(), -1);
    // Wipes the first rendering, so a marker pixel left from it cannot be mistaken for a new one.
    image.fill(Qt::black);
    current()->track()->render(&image);
    EXPECT_NE(image.pixelColor(100, 30), mvDropMarkerColor());
    EXPECT_NE(image.pixelColor(100, 50), mvDropMarkerColor());
}

TEST_F(Zoom, ACropHandleTakesThePointerAcrossItsWholeWidth)
{
    // The click makes this block the current one before its handles are looked up.
    QTest::mouseClick(current()->blocks()[1], Qt::LeftButton, {}, QPoint(5, 5));
    QWidget* right = current()->rightAdjuster();
    QWidget* left = current()->leftAdjuster();
    ASSERT_NE(right, nullptr);
    for (QWidget* handle : {left, right}) {
        EXPECT_GE(kAdjusterWidth, 15);
        // Every column, the middle one too, is the handle's: no press there reaches the block.
        for (int x = 0; x < handle->width(); ++x) {
            // The handle's position and childAt both use the track's coordinates, as the handles
            // are its children.
            const QPoint at = handle->pos() + QPoint(x, 8);
            // childAt gives the topmost child and passes over one whose mask leaves the point out,
            // so this fails both for a block lying above the handle and for a hole between its
            // triangles.
            EXPECT_EQ(current()->track()->childAt(at), handle) << x;
        }
    }
    // Each triangle is 8 pixels wide.
    EXPECT_EQ(mvAdjusterLeftTriangle().boundingRect().width(), 8);
    EXPECT_EQ(mvAdjusterRightTriangle().boundingRect().width(), 8);
}
