/*
 * Drives a real DzViewport with scene changes, mouse, wheel and keys, and checks its camera, the
 * selection and the painted result. The fixture shows one standard figure from the front and lets
 * pending repaints finish before a test starts. Clicks are aimed by computing the figure's pose
 * and projecting a bone through the viewport's own camera, so they stay right when the view
 * changes. Paint counts are read after settle(), because repaints are queued and not made at once.
 */
#include "dzbone.h"
#include "dzfigurepose.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzviewport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class ViewportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene is global, so nodes left by another test would change both the framing and the
        // picks.
        dzScene->clear();
        m_figure = dzCreateStandardFigure(1.0);
        dzScene->addNode(m_figure);
        m_view = std::make_unique<DzViewport>();
        m_view->resize(640, 480);
        m_view->show();
        // Until the window is exposed it may not paint, and the paint counts would mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        DzViewCamera c = m_view->camera();
        c.setView(DzViewCamera::Front);
        // c is a copy, so the new view takes effect when it is handed back.
        m_view->setCamera(c);
        m_view->frameSelection(); // nothing selected: every figure
        settle();
    }
    void TearDown() override
    {
        m_view.reset();
        dzScene->clear();
    }
    static void settle()
    {
        // Several rounds, because handling one event may queue another.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Where the middle of a bone's first shape shows in the viewport.
    QPoint pixelOfBone(const char* name)
    {
        const DzNode* bone = m_figure->findBone(QLatin1String(name));
        DzFigurePose pose;
        // Uses the scene's current time, the same one the viewport draws.
        dzComputeFigurePose(m_figure, dzScene->getTime(), &pose);
        const DzViewProjector p(m_view->camera(), m_view->size());
        for (const DzFigurePose::Shape& s : pose.shapes) {
            // Shapes name their joint by index, and a joint points to its node. A bone may have
            // several shapes, and the first match is used.
            if (pose.joints[size_t(s.joint)].node != bone)
                continue;
            QPointF a, b;
            EXPECT_TRUE(p.projectSegment(s.from, s.to, &a, &b));
            return ((a + b) * 0.5).toPoint();
        }
        // An unknown bone name fails the test here, and the returned (0, 0) merely lets it run on.
        ADD_FAILURE() << "no shape for " << name;
        return {};
    }

    DzSkeleton* m_figure = nullptr;
    std::unique_ptr<DzViewport> m_view;
};

// Number of distinct colours in an image: a blank picture has one.
int colours(const QImage& image)
{
    // Every second row and column is read, so the result can be too low but never too high.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    }
    return int(seen.size());
}

} // namespace

TEST_F(ViewportTest, ManyChangesInOneTurnRepaintOnce)
{
    // Counts are compared with this one, as SetUp() has already caused paints.
    const int before = m_view->paintCount();
    DzBone* arm = m_figure->findBone(QStringLiteral("lForeArm"));
    // Fifty keys, then a new time, a new selection and an update follow with no events handled
    // between them, so they must end up in one repaint.
    for (int i = 0; i < 50; ++i)
        arm->getZRotControl()->setValue(DzTime(160 * i), float(i));
    dzScene->setTime(320);
    dzScene->setPrimarySelection(arm);
    dzScene->update();
    settle();
    EXPECT_EQ(m_view->paintCount(), before + 1);

    // A figure added later is watched too.
    DzSkeleton* second = dzCreateStandardFigure(1.0, QStringLiteral("Second"));
    dzScene->addNode(second);
    settle();
    // Taken after the paint for the new figure, so that the head's change is counted alone.
    const int after = m_view->paintCount();
    second->findBone(QStringLiteral("head"))->getXRotControl()->setValue(10.0f);
    settle();
    EXPECT_EQ(m_view->paintCount(), after + 1);
    // A change that the picture does not show costs no repaint.
    settle();
    // settle() ran again with nothing changed; a viewport that repainted itself without cause
    // would fail here.
    EXPECT_EQ(m_view->paintCount(), after + 1);
}

TEST_F(ViewportTest, AClickSelectsTheBoneAndEmptySpaceClearsTheSelection)
{
    DzNode* other = dzCreateStandardFigure(1.0, QStringLiteral("Other"));
    dzScene->addNode(other);
    // The other figure stands in the same place and is selected beforehand. A click must pick the
    // bone of the figure added first and drop the old selection.
    other->select(true);
    for (const char* name : {"lForeArm", "rShin", "head"}) {
        SCOPED_TRACE(name);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, pixelOfBone(name));
        DzNode* bone = m_figure->findBone(QLatin1String(name));
        EXPECT_EQ(dzScene->getPrimarySelection(), bone);
        EXPECT_EQ(dzScene->getSelectedNodeList(), QList<DzNode*>{bone});
    }
    // A corner of the window that the framed figure doesn't reach.
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);
    EXPECT_TRUE(dzScene->getSelectedNodeList().isEmpty());
}

TEST_F(ViewportTest, DragsOrbitAndPanWheelZoomsAndFFrames)
{
    const DzViewCamera start = m_view->camera();
    const QPoint from = pixelOfBone("chest");
    // Press, move and release in one go, starting on the chest, so a drag mistaken for a click
    // would select a bone.
    auto drag = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint by) {
        QTest::mousePress(m_view.get(), button, mods, from);
        // Qt's test move carries no buttons; the event handlers need them.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(from + by), Qt::NoButton,
                         button, mods);
        QApplication::sendEvent(m_view.get(), &move);
        QTest::mouseRelease(m_view.get(), button, mods, from + by);
    };
    // A left drag orbits and selects nothing.
    drag(Qt::LeftButton, Qt::NoModifier, QPoint(50, 0));
    EXPECT_EQ(m_view->camera().view, DzViewCamera::Perspective);
    // 50 pixels at 0.4 degrees each turn the yaw by -20.
    EXPECT_NEAR(m_view->camera().yaw, start.yaw - 20.0, 1e-9);
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);

    // Middle and Shift + left drags pan: the chest follows the pointer.
    m_view->setView(QStringLiteral("front"));
    for (auto [button, mods] :
         {std::pair{Qt::MiddleButton, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        const QPoint before = pixelOfBone("chest");
        drag(button, mods, QPoint(30, -20));
        const QPoint after = pixelOfBone("chest");
        // pixelOfBone() rounds to whole pixels both times, which accounts for the 2 pixels
        // allowed.
        EXPECT_LE((after - (before + QPoint(30, -20))).manhattanLength(), 2);
    }

    const double distance = m_view->camera().distance;
    QWheelEvent wheel(QPointF(100, 100), m_view->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.get(), &wheel);
    // A wheel notch is 120, so 240 is two zoom steps of 0.85.
    EXPECT_NEAR(m_view->camera().distance, distance * 0.85 * 0.85, 1e-6);

    // F frames the selected figure: its chest comes back to the middle.
    dzScene->setPrimarySelection(m_figure->findBone(QStringLiteral("lHand")));
    QTest::keyClick(m_view.get(), Qt::Key_F);
    // Built after the key press, since framing changed the camera.
    const DzViewProjector p(m_view->camera(), m_view->size());
    QPointF hip;
    ASSERT_TRUE(p.project(m_figure->findBone(QStringLiteral("hip"))->getWSPos(), &hip));
    // The middle of the 640 by 480 window, with some room because the hip is not the exact centre
    // of the figure.
    EXPECT_NEAR(hip.x(), 320.0, 40.0);
    EXPECT_NEAR(hip.y(), 240.0, 60.0);
}

TEST_F(ViewportTest, ThePictureShowsThePoseAtTheCurrentTime)
{
    DzBone* arm = m_figure->findBone(QStringLiteral("lShldr"));
    arm->getZRotControl()->setValue(DzTime(0), 0.0f);
    arm->getZRotControl()->setValue(DzTime(480), -80.0f);
    const QImage rest = m_view->renderImage(QSize(320, 240));
    EXPECT_EQ(rest.size(), QSize(320, 240));
    // More than 20 colours rules out a blank picture, which would also pass the equality check
    // that follows.
    EXPECT_GT(colours(rest), 20);
    // The same scene must give the same pixels twice; otherwise the difference after setTime()
    // could be chance and not the turned arm.
    EXPECT_EQ(m_view->renderImage(QSize(320, 240)), rest);
    dzScene->setTime(480);
    EXPECT_NE(m_view->renderImage(QSize(320, 240)), rest);
    // The size of the widget when none is given.
    EXPECT_EQ(m_view->renderImage().size(), m_view->size());
}
