// The pad view through its pointer operations and its picture: Edit-mode clicks and drags,
// zoom and pan drags, context menus, drops, strokes that steer live playback, and what is drawn.

#include "clipload.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzpointcontrol0.h"
#include "dzprompts.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvfinderblock.h"
#include "mvmasterblock.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadlinks.h"
#include "mvpadpose.h"
#include "padtestutil.h"
#include "player.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vivengine;

namespace {

// What the context menus offered, and which entry a test chooses (-1: none).
QStringList gMenuEntries;
int gMenuChoice = -1;
// Runs while the scripted menu counts as open. Tests store lambdas here that capture their own
// locals or the fixture by reference, so SetUp and TearDown both empty it.
std::function<void()> gDuringMenu;

// Takes the place of showing a menu: it records the object name of each action, with "-" for a
// separator, and returns the chosen action at once. Separators count towards the index in
// gMenuChoice, and an index past the end gives nullptr, the same as a dismissed menu.
QAction* scriptedMenu(QMenu* menu, const QPoint&)
{
    gMenuEntries.clear();
    for (QAction* a : menu->actions())
        gMenuEntries.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // The entries are recorded before the hook runs, so a hook that changes the pad cannot alter
    // what the test compares. The menu is read again afterwards and must outlive the hook.
    if (gDuringMenu)
        gDuringMenu();
    return gMenuChoice >= 0 ? menu->actions().value(gMenuChoice) : nullptr;
}

// Gives each test an empty scene holding one figure, a pad whose active layer belongs to that
// figure, and three loaded clips. Only the host is owned here; the layer, view, figure and clip
// members are plain pointers that the fixture never deletes.
class PadView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        // Live steering state outlives a single pad, so it is reset here; otherwise the rate or
        // the last request of one test could show up in the next.
        mvPadResetLiveSteeringForTests();
        mvPadSetMenuRunner(scriptedMenu);
        gMenuChoice = -1;
        gDuringMenu = nullptr;
        m_host = std::make_unique<PadHost>();
        m_figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
        dzScene->addNode(m_figure);
        // Nothing here adds a layer by hand. The host exists before the figure joins the scene,
        // and the asserts check that the active layer is the one for this figure.
        m_layer = m_host->pane()->getActiveLayer();
        ASSERT_NE(m_layer, nullptr);
        ASSERT_EQ(m_layer->getFigure(), m_figure);
        m_view = m_layer->getView();
        // The tests' coordinates rely on this size: the centre is (100, 75), which the zoom test
        // uses, and (0, 75) is a pixel on the left edge, which the drawing test reads.
        m_view->resize(200, 150);
        m_clipA =
            findOrLoadClip(writeTestClip(m_host->dir(), QStringLiteral("Alpha")).toStdString());
        m_clipB =
            findOrLoadClip(writeTestClip(m_host->dir(), QStringLiteral("Beta")).toStdString());
        m_clipC =
            findOrLoadClip(writeTestClip(m_host->dir(), QStringLiteral("Gamma")).toStdString());
        ASSERT_TRUE(m_clipA && m_clipB && m_clipC);
    }
    void TearDown() override
    {
        mvPadSetMenuRunner(nullptr);
        gDuringMenu = nullptr;
        // The pad goes before the scene is cleared, so it is gone by the time the figure its
        // layers refer to is taken away. From here on m_layer and m_view must not be used.
        m_host.reset();
        dzScene->clear();
    }

    // The one joint value by which tests tell poses apart. A test sets it before storing a dot and
    // reads it back after the dot is applied.
    DzFloatProperty* foreArmY() const
    {
        return m_figure->findBone(QStringLiteral("lForeArm"))->getYRotControl();
    }
    // Calls the view's press handler directly, without a Qt mouse event, and gives the same point
    // for both positions. Points outside the 200 by 150 widget therefore work too.
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        m_view->pointerPress(QPoint(x, y), QPoint(x, y), b, m);
    }

    std::unique_ptr<PadHost> m_host;
    DzSkeleton* m_figure = nullptr;
    MvPadLayer* m_layer = nullptr;
    MvPadLayerView* m_view = nullptr;
    MvBlock* m_clipA = nullptr;
    MvBlock* m_clipB = nullptr;
    MvBlock* m_clipC = nullptr;
};

} // namespace

TEST_F(PadView, EditClickSelectsAndPosesShiftClickStoresDragMoves)
{
    // A dot stores the figure's pose at the moment it is added, so a holds 10 and b holds 50. The
    // arm then goes to 0, a value neither dot has, so that applying either one shows.
    foreArmY()->setValue(10.0f);
    MvPadPose* a = m_layer->addPose(m_clipA, 40, 40);
    foreArmY()->setValue(50.0f);
    MvPadPose* b = m_layer->addPose(m_clipB, 120, 80);
    foreArmY()->setValue(0.0f);

    press(45, 46); // within a's hit box
    EXPECT_EQ(m_layer->getCurrentPose(), a);
    EXPECT_NEAR(foreArmY()->getValue(), 10.0f, 1e-3);
    m_view->pointerRelease(QPoint(45, 46));
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPad Apply Pose"));

    press(120, 80);
    EXPECT_EQ(m_layer->getCurrentPose(), b);
    EXPECT_NEAR(foreArmY()->getValue(), 50.0f, 1e-3);
    // Undo returns to 10, the value left by applying a, and not to the 0 from before both clicks.
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_NEAR(foreArmY()->getValue(), 10.0f, 1e-3) << "applying a dot is one undo step";

    // Dragging moves the selected dot to the pointer; with the right button held it stays.
    m_view->pointerMove(QPoint(150, 100), Qt::LeftButton);
    EXPECT_EQ(b->getPadX(), 150.0f);
    EXPECT_EQ(b->getPadY(), 100.0f);
    m_view->pointerMove(QPoint(10, 10), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(b->getPadX(), 150.0f);

    // Shift-click stores the figure's pose now in the dot instead of applying it.
    foreArmY()->setValue(-25.0f);
    // The press lands on a while b is current, so it has to change the selection as well as store
    // the pose.
    press(40, 40, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(m_layer->getCurrentPose(), a);
    EXPECT_EQ(foreArmY()->getValue(), -25.0f);
    // Moves the arm away from -25 first; without this the check after applyToFigure would pass
    // even if nothing had been stored.
    foreArmY()->setValue(0.0f);
    a->applyToFigure();
    EXPECT_NEAR(foreArmY()->getValue(), -25.0f, 1e-3);
}

TEST_F(PadView, EditClickOnEmptyPadTellsHowToMakeDots)
{
    // Declared before the scope that points to it, so it is destroyed after the scope ends.
    DzScriptedPrompts prompts;
    DzPromptsScope scope(&prompts);
    press(100, 100);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, DzScriptedPrompts::Information);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("vivPad"));
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Drag and Drop vivBlocks to here"));
    EXPECT_FALSE(m_view->isBusy());
}

TEST_F(PadView, ContextMenusOfferThePadActions)
{
    MvPadPose* a = m_layer->addPose(m_clipA, 40, 40);
    MvPadPose* b = m_layer->addPose(m_clipB, 120, 80);
    // Adding a dot makes it current, so b is the selection that a dismissed menu on a must bring
    // back.
    ASSERT_EQ(m_layer->getCurrentPose(), b);

    // (100, 20) is well away from both dots, so this is the menu of the pad itself.
    press(100, 20, Qt::RightButton);
    EXPECT_EQ(gMenuEntries,
              (QStringList{"MvPadZoomToFitAction", "MvPadCenterViewAction", "MvPadResetViewAction",
                           "-", "MvPadAddLayerAction", "MvPadDeleteLayerAction",
                           "MvPadRenameLayerAction", "MvPadClearLayerAction"}));

    // On a dot: the dot is selected while the menu shows; dismissing it selects the old one.
    MvPadPose* selectedDuringMenu = nullptr;
    gDuringMenu = [&] { selectedDuringMenu = m_layer->getCurrentPose(); };
    press(40, 40, Qt::RightButton);
    EXPECT_EQ(gMenuEntries, QStringList{"MvPadDeletePoseAction"});
    EXPECT_EQ(selectedDuringMenu, a);
    EXPECT_EQ(m_layer->getCurrentPose(), b);
    // Index 0 is the only entry of the dot menu. Choosing it skips the return to the old selection
    // that follows a dismissal.
    gMenuChoice = 0;
    press(40, 40, Qt::RightButton);
    EXPECT_EQ(m_layer->getCurrentPose(), a) << "a chosen entry keeps the dot selected";

    m_host->pane()->setMode(1);
    gMenuChoice = -1;
    press(100, 20, Qt::RightButton);
    EXPECT_EQ(gMenuEntries,
              (QStringList{"MvPadZoomToFitAction", "MvPadCenterViewAction", "MvPadResetViewAction",
                           "-", "MvPadClearLayerAnimationAction"}));
    EXPECT_FALSE(m_layer->isStroking()) << "a right press starts no stroke";

    // Without an action manager there is no menu.
    DzApp* app = dzApp;
    DzMainWindow* mw = app->getInterface();
    app->setInterface(nullptr);
    // EXPECT and not ASSERT: a failed ASSERT would leave the test before the main window is put
    // back, and later tests would run without it.
    EXPECT_EQ(m_view->doContextMenu(0, 0, 0), -1);
    app->setInterface(mw);
}

TEST_F(PadView, AMenuEntryThatRemovesTheLayerLeavesNoDanglingView)
{
    // A QPointer turns null when its object is destroyed, so these can be tested after the
    // deletion, when m_view and m_layer can no longer be used.
    QPointer<MvPadLayerView> view = m_view;
    QPointer<MvPadLayer> layer = m_layer;
    // Deletes the layer from inside its own view's press handler, which is still on the stack
    // while the menu is open. Destroying the view at once would leave that handler running on a
    // dead object.
    gDuringMenu = [this] { m_host->pane()->deleteLayer(); };
    press(100, 20, Qt::RightButton);
    EXPECT_EQ(m_host->pane()->getActiveLayerGroup()->count(), 0) << "the tab went at once";
    ASSERT_FALSE(layer.isNull()) << "the layer waits for its press to finish";
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());
    EXPECT_TRUE(view.isNull());
}

TEST_F(PadView, ControlDragZoomsAltDragAndMiddleButtonPan)
{
    press(50, 50, Qt::LeftButton, Qt::ControlModifier);
    m_view->pointerMove(QPoint(50, 150), Qt::LeftButton);
    EXPECT_FLOAT_EQ(m_view->getZoom(), 2.0f) << "100 pixels down doubles the zoom";
    // About the widget centre (100, 75): the pad point there stays.
    EXPECT_FLOAT_EQ(m_view->getOriginX(), 100.0f - 100.0f / 2.0f);
    // The pad point at a widget position is origin + position / zoom. Keeping the centre fixed
    // when going from zoom 1 to 2 moves the origin from (0, 0) to (50, 37.5).
    EXPECT_FLOAT_EQ(m_view->getOriginY(), 75.0f - 75.0f / 2.0f);
    m_view->pointerRelease(QPoint(50, 150));

    for (auto [button, mods] :
         {std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::AltModifier)},
          std::pair{Qt::MiddleButton, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        // Read anew in each round, because the first pan has already moved the origin.
        const float ox = m_view->getOriginX();
        const float oy = m_view->getOriginY();
        press(60, 60, button, mods);
        m_view->pointerMove(QPoint(80, 50), button);
        // The zoom is still 2, so 20 pixels to the right are 10 pad units and the origin falls by
        // 10; 10 pixels up raise it by 5.
        EXPECT_FLOAT_EQ(m_view->getOriginX(), ox - 20.0f / 2.0f) << "the pad follows the pointer";
        EXPECT_FLOAT_EQ(m_view->getOriginY(), oy + 10.0f / 2.0f);
        m_view->pointerRelease(QPoint(80, 50));
    }

    m_view->resetView();
    m_view->wheelZoom(120);
    // One step of 120 gives 2 to the power -0.18, about 0.883. The opposite step multiplies by the
    // inverse, so the zoom returns to 1 apart from rounding.
    EXPECT_FLOAT_EQ(m_view->getZoom(), std::exp2(-120.0f * 0.0015f));
    m_view->wheelZoom(-120);
    EXPECT_NEAR(m_view->getZoom(), 1.0f, 1e-6);
}

TEST_F(PadView, DropsMakeDotsOnlyFromTheSystemsOwnBlocks)
{
    // A library tile holds the clip store's block; a timeline block owns its own copy of the
    // clip, and the dot takes the clip store's.
    MvFinderBlock tile(nullptr, m_clipA);
    MvMasterBlock block(nullptr, cloneClip(*m_clipB));
    QWidget stranger;
    MvFinderBlock unreadable(nullptr, nullptr, QStringLiteral("broken.mva"));

    // Each row pairs a dragged text with a source object. A dot is made only when the text names a
    // block kind and the source really is of that kind.
    struct Row
    {
        const char* text;
        QObject* source;
        bool made;
    } rows[] = {
        {"MvFinderBlock", nullptr, false},   // from another application
        {"MvFinderBlock", &stranger, false}, // from some other widget
        {"MvFinderBlock", &block, false},    // a timeline block posing as a tile
        {"MvMasterBlock", &tile, false},     // and the other way round
        {"Walk", &tile, false},              // any other text
        {"MvFinderBlock", &tile, true},
        {"MvMasterBlock", &block, true},
    };
    // (A tile whose file could not be read makes a dot without a clip; see below.)
    for (const Row& r : rows) {
        const qsizetype before = m_layer->getPoses().size();
        EXPECT_EQ(m_view->dropBlock(QLatin1String(r.text), r.source, QPoint(31, 47)), r.made)
            << r.text;
        EXPECT_EQ(m_layer->getPoses().size(), before + (r.made ? 1 : 0)) << r.text;
    }
    // Only the last two rows make dots, so the order is the tile's and then the timeline block's.
    ASSERT_EQ(m_layer->getPoses().size(), 2);
    EXPECT_EQ(m_layer->getPoses()[0]->getBlock(), m_clipA);
    EXPECT_EQ(m_layer->getPoses()[1]->getBlock(), m_clipB);
    EXPECT_EQ(m_layer->getCurrentPose(), m_layer->getPoses()[1]);

    ASSERT_TRUE(m_view->dropBlock(QStringLiteral("MvFinderBlock"), &unreadable, QPoint(1, 1)));
    EXPECT_EQ(m_layer->getPoses().last()->getBlock(), nullptr);

    // At zoom 2 the drop point (31, 47) is pad (15.5, 23.5), truncated to (15, 23).
    m_view->zoomAt(2.0f, 0, 0);
    ASSERT_TRUE(m_view->dropBlock(QStringLiteral("MvFinderBlock"), &tile, QPoint(31, 47)));
    EXPECT_EQ(m_layer->getPoses().last()->getPadX(), 15.0f);
    EXPECT_EQ(m_layer->getPoses().last()->getPadY(), 23.0f);

    // Through the events: a drop of the right text from outside has no source.
    QMimeData mime;
    mime.setText(QStringLiteral("MvFinderBlock"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    const qsizetype before = m_layer->getPoses().size();
    // The drag enter was accepted on its text alone; the source is checked at the drop, and it is
    // null here because no drag of this application is under way.
    QCoreApplication::sendEvent(m_view, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(m_layer->getPoses().size(), before);

    // The default group's layer has no figure: drags are refused there.
    MvPadLayer* noFigure = m_host->pane()->getDefaultGroup()->getLayer(0);
    ASSERT_NE(noFigure, nullptr);
    EXPECT_FALSE(noFigure->getView()->acceptsDrag(true));
    EXPECT_FALSE(noFigure->getView()->dropBlock(QStringLiteral("MvFinderBlock"), &tile, {}));
    // The layer with a figure also refuses when the argument is false, so both conditions have to
    // hold.
    EXPECT_FALSE(m_view->acceptsDrag(false));
}

TEST_F(PadView, StrokesSteerTheNearestDotsClip)
{
    // Time moves only when a test sets nowMs, and ticks happen only through timerUpdate, so each
    // step below is exactly 33 ms.
    FakeClock clock;
    m_layer->addPose(m_clipA, 0, 0);
    m_host->pane()->setMode(1);

    press(5, 5);
    EXPECT_FALSE(m_layer->isStroking()) << "one dot starts no stroke";
    m_view->pointerRelease(QPoint(5, 5));

    m_layer->addPose(m_clipB, 100, 0);
    m_layer->addPose(nullptr, 50, 100);
    press(2, 3);
    ASSERT_TRUE(m_layer->isStroking());
    EXPECT_EQ(m_layer->getPointer()->getX(), 2.0f);
    EXPECT_EQ(m_layer->getPointer()->getY(), 3.0f);
    FakeClock::nowMs = 33;
    m_layer->timerUpdate();
    EXPECT_TRUE(isCurrentBlock(m_clipA));
    const MvPadLiveRequest first = mvPadLastLiveRequest();
    EXPECT_FALSE(first.record);
    EXPECT_EQ(first.rate, 1.0f) << "Mouse Controls Speed is off";

    // (95, 0) is 5 units from the second dot and 95 from the first, so the nearest dot changes.
    m_view->pointerMove(QPoint(95, 0), Qt::LeftButton);
    EXPECT_TRUE(m_view->pointerMoved());
    FakeClock::nowMs = 66;
    m_layer->timerUpdate();
    EXPECT_TRUE(isCurrentBlock(m_clipB)) << "the nearer dot takes over";

    // Near the dot without a clip: it wins but steers nothing, so nothing is sent.
    m_view->pointerMove(QPoint(50, 98), Qt::LeftButton);
    // (50, 98) is 2 units from the dot without a clip and about 110 from the other two. The count
    // is taken before the tick, so any request the tick sends would show.
    const int requests = mvPadLastLiveRequest().count;
    FakeClock::nowMs = 99;
    m_layer->timerUpdate();
    EXPECT_TRUE(isCurrentBlock(m_clipB));
    EXPECT_EQ(mvPadLastLiveRequest().count, requests);

    m_view->pointerRelease(QPoint(50, 98));
    EXPECT_FALSE(m_layer->isStroking());
    EXPECT_FALSE(m_view->pointerMoved());
    EXPECT_EQ(mvPadLastLiveRequest().rate, 0.0f) << "the end stops the live playback";

    // Record vivBlock records what it plays.
    m_host->pane()->setMode(2);
    press(0, 0);
    m_view->pointerMove(QPoint(4, 0), Qt::LeftButton);
    FakeClock::nowMs = 132;
    m_layer->timerUpdate();
    EXPECT_TRUE(mvPadLastLiveRequest().record);
    m_view->pointerRelease(QPoint(4, 0));
}

TEST_F(PadView, MouseControlsSpeedLetsTheRateFollowThePointer)
{
    FakeClock clock;
    m_layer->addPose(m_clipA, 0, 0);
    // The dots are 300 apart and the pointer gets no further than x = 100, so the first dot stays
    // nearest and only the rate changes.
    m_layer->addPose(m_clipB, 300, 0);
    m_host->pane()->setMode(1);
    m_host->pane()->setMouseControlsSpeed(true);

    press(0, 0);
    FakeClock::nowMs = 0;
    m_layer->timerUpdate(); // no movement since the last tick (both at the origin)
    EXPECT_EQ(mvPadLiveRate(), 1.0f);
    float expected = 1.0f;
    for (int i = 1; i <= 5; ++i) {
        m_view->pointerMove(QPoint(20 * i, 0), Qt::LeftButton); // 20 units in 33 ms: fast
        FakeClock::nowMs = 33 * i;
        m_layer->timerUpdate();
        // 33 ms at 0.001 a ms allows 0.033 per tick, so the rate climbs from 1.0 to 1.165 over the
        // five ticks however fast the pointer moves.
        expected += 0.033f;
        EXPECT_NEAR(mvPadLiveRate(), expected, 1e-5) << "at most 0.001 a ms";
        EXPECT_NEAR(mvPadLastLiveRequest().rate, expected, 1e-5);
    }
    FakeClock::nowMs += 33;
    m_layer->timerUpdate(); // the pointer stands still: the rate stays
    EXPECT_NEAR(mvPadLiveRate(), expected, 1e-5);
    m_view->pointerRelease(QPoint(100, 0));

    // A stroke begun outside the play range steers nothing.
    ASSERT_TRUE(isCurrentBlock(m_clipA));
    // The time must leave the range before the press, since what matters is where the stroke
    // begins. Frame time 9600 lies beyond the range's end at 4800.
    dzScene->setPlayRange(DzTimeRange(0, 4800));
    dzScene->setTime(9600);
    const int requests = mvPadLastLiveRequest().count;
    // This press is on the second dot, so if the stroke did steer, the current clip would change
    // from the first one and the count would rise.
    press(300, 0);
    m_view->pointerMove(QPoint(290, 0), Qt::LeftButton);
    FakeClock::nowMs += 33;
    m_layer->timerUpdate();
    EXPECT_TRUE(isCurrentBlock(m_clipA));
    EXPECT_EQ(mvPadLastLiveRequest().count, requests);
    m_view->pointerRelease(QPoint(290, 0));
}

TEST_F(PadView, DrawsGridDotsLabelsAndTheMarker)
{
    MvPadPose* a = m_layer->addPose(m_clipA, 50, 50);
    m_layer->addPose(nullptr, 150, 50);
    // The dot added last is the current one, so the first has to be selected again to be drawn as
    // selected.
    m_layer->setCurrentPose(a);
    const QColor background = m_view->palette().color(QPalette::Window).lighter(120);
    const QColor grid = QColor(83, 137, 231).lighter(150);
    // Counts dark or strongly red pixels in a box 60 wide and 14 high above a dot; for (50, 50)
    // that is x 20 to 79 and y 30 to 43. Grid lines cross the box but are too light to count. A
    // dot nearer than 30 to the left edge or 20 to the top would read outside the image.
    auto labelPixels = [](const QImage& image, int cx, int cy) {
        int dark = 0;
        for (int y = cy - 20; y < cy - 6; ++y)
            for (int x = cx - 30; x < cx + 30; ++x) {
                const QRgb p = image.pixel(x, y);
                dark += qGray(p) < 60 || (qRed(p) > 200 && qGreen(p) < 60);
            }
        return dark;
    };

    QImage edit = m_view->renderPad();
    // (10, 10) lies between grid lines and (20, 10) on one, with the view at zoom 1 and origin 0.
    EXPECT_EQ(edit.pixel(10, 10), background.rgb());
    EXPECT_EQ(edit.pixel(20, 10), grid.rgb()) << "a grid line every 20 pad units";
    EXPECT_EQ(edit.pixel(0, 75), QColor(Qt::black).rgb()) << "the frame";
    const QColor selected = edit.pixelColor(50, 50);
    const QColor plain = edit.pixelColor(150, 50);
    EXPECT_GT(selected.red(), 200) << "the selected dot is red";
    EXPECT_LT(selected.blue(), 100);
    EXPECT_GT(plain.blue(), 200) << "the others blue";
    EXPECT_GT(labelPixels(edit, 50, 50), 10) << "a dot with a clip has its name above";
    EXPECT_EQ(labelPixels(edit, 150, 50), 0) << "a dot without one has none";

    m_host->pane()->setMode(1);
    // Places the pointer without a stroke, which shows that the marker depends on the mode and not
    // on a pressed button.
    m_layer->getPointer()->setValue(100.0f, 100.0f);
    QImage preview = m_view->renderPad();
    EXPECT_GT(preview.pixelColor(50, 50).green(), 150) << "outside Edit every dot looks active";
    EXPECT_GT(preview.pixelColor(150, 50).green(), 150);
    // The marker: a ring with a cross, centred one pixel up and left of the pointer.
    const QColor cross = preview.pixelColor(99, 99 - 5);
    EXPECT_GT(cross.red(), 150);
    EXPECT_LT(cross.green(), 100);
    // The same pixel as the one sampled on the cross, 5 above its centre at (99, 99). It misses
    // the grid lines at 80 and 100, so plain background is expected there without the marker.
    EXPECT_EQ(edit.pixel(99, 94), background.rgb()) << "no marker in Edit mode";
}
