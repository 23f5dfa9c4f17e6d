#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzviewport.h"
#include "dzviewportmgr.h"
#include "dzviewrenderer.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kInk(255, 0, 255); // a colour nothing else in the picture has

// The line lies on the floor at height 0, which the top view shows at full length. It runs from x
// = -150 to 150 with a marker in the middle, and the arrow carries on to 180, so ink beyond 150
// must come from the arrow.
DzViewOverlay lineAlongX(float z)
{
    DzViewOverlay o;
    o.colour = kInk;
    o.polylines.push_back(
        {DzVec3(-150.0f, 0.0f, z), DzVec3(0.0f, 0.0f, z), DzVec3(150.0f, 0.0f, z)});
    o.markers.push_back(DzVec3(0.0f, 0.0f, z));
    o.arrows.push_back({DzVec3(150.0f, 0.0f, z), DzVec3(180.0f, 0.0f, z)});
    return o;
}

// The differences of the three channels are added, which lets through edge pixels slightly blended
// with the background: (240, 10, 240) gives 15 + 10 + 15 = 40 and counts, while an even mix with
// grey does not.
bool inked(QRgb c)
{
    return std::abs(qRed(c) - kInk.red()) + std::abs(qGreen(c) - kInk.green()) +
               std::abs(qBlue(c) - kInk.blue()) <
           60;
}

int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += inked(image.pixel(x, y));
    return n;
}

// Whether a pixel within 2 of p is inked.
bool inkedNear(const QImage& image, QPointF p)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // Lines are thin and positions are rounded to whole pixels, so the 5 by 5 square
            // around the point is searched.
            const QPoint q = p.toPoint() + QPoint(dx, dy);
            // Near the border, part of the square lies outside the image, and pixel() is valid
            // only for positions inside it.
            if (image.rect().contains(q) && inked(image.pixel(q)))
                return true;
        }
    return false;
}

} // namespace

TEST(ViewOverlays, KindsAndOverlaysAreKeptByKindAndNode)
{
    // Declared before the nodes, so it is destroyed after them and is still there when b goes at
    // the end of the test.
    DzViewportMgr mgr;
    QSignalSpy added(&mgr, &DzViewportMgr::overlayKindAdded);
    QSignalSpy shown(&mgr, &DzViewportMgr::overlayShownChanged);
    QSignalSpy changed(&mgr, &DzViewportMgr::overlaysChanged);
    auto a = std::make_unique<DzNode>(QStringLiteral("A"));
    auto b = std::make_unique<DzNode>(QStringLiteral("B"));

    // An unknown kind takes nothing.
    mgr.setOverlay(QStringLiteral("Path"), a.get(), lineAlongX(0));
    EXPECT_EQ(mgr.getOverlay(QStringLiteral("Path"), a.get()), nullptr);
    EXPECT_FALSE(mgr.isOverlayShown(QStringLiteral("Path")));
    // A kind without an id is refused.
    mgr.addOverlayKind(QString(), QStringLiteral("Nothing"), true);
    EXPECT_TRUE(mgr.getOverlayKinds().isEmpty());

    mgr.addOverlayKind(QStringLiteral("Path"), QStringLiteral("&Path"), true);
    // The last argument says whether the kind is limited to the selection. Path leaves it out and
    // Labels turns it off.
    mgr.addOverlayKind(QStringLiteral("Labels"), QStringLiteral("&Labels"), false, false);
    EXPECT_EQ(mgr.getOverlayKinds(),
              (QStringList{QStringLiteral("Path"), QStringLiteral("Labels")}));
    EXPECT_EQ(added.count(), 2);
    EXPECT_TRUE(mgr.isOverlayShown(QStringLiteral("Path")));
    EXPECT_FALSE(mgr.isOverlayShown(QStringLiteral("Labels")));
    EXPECT_FALSE(mgr.isOverlaySelectedOnly(QStringLiteral("Labels")));
    // Registered again: the new text, the shown state kept.
    mgr.setOverlayShown(QStringLiteral("Path"), false);
    mgr.addOverlayKind(QStringLiteral("Path"), QStringLiteral("Pa&th"), true);
    EXPECT_EQ(mgr.getOverlayText(QStringLiteral("Path")), QStringLiteral("Pa&th"));
    EXPECT_FALSE(mgr.isOverlayShown(QStringLiteral("Path")));
    EXPECT_EQ(added.count(), 2);
    mgr.setOverlayShown(QStringLiteral("Path"), false); // no change, no signal
    mgr.setOverlayShown(QStringLiteral("Path"), true);
    // One signal for hiding and one for showing again. Neither the repeated hide nor the
    // registrations count.
    EXPECT_EQ(shown.count(), 2);

    changed.clear();
    mgr.setOverlay(QStringLiteral("Path"), a.get(), lineAlongX(0));
    mgr.setOverlay(QStringLiteral("Path"), b.get(), lineAlongX(5));
    mgr.setOverlay(QStringLiteral("Path"), a.get(), lineAlongX(7)); // replaces
    mgr.setOverlay(QStringLiteral("Labels"), a.get(), lineAlongX(9));
    // Replacing an overlay signals just as adding one does, so four calls give four signals.
    EXPECT_EQ(changed.count(), 4);
    ASSERT_NE(mgr.getOverlay(QStringLiteral("Path"), a.get()), nullptr);
    EXPECT_EQ(mgr.getOverlay(QStringLiteral("Path"), a.get())->markers[0].z(), 7.0f);
    // Still two nodes, since the second overlay for A took the place of the first.
    EXPECT_EQ(mgr.getOverlayNodes(QStringLiteral("Path")).size(), 2);

    // An empty overlay removes; so does removeOverlay, for one node or all of a kind.
    mgr.setOverlay(QStringLiteral("Path"), b.get(), DzViewOverlay());
    EXPECT_EQ(mgr.getOverlay(QStringLiteral("Path"), b.get()), nullptr);
    mgr.setOverlay(QStringLiteral("Path"), b.get(), lineAlongX(5));
    mgr.removeOverlay(QStringLiteral("Path"), b.get());
    EXPECT_EQ(mgr.getOverlayNodes(QStringLiteral("Path")), QList<DzNode*>{a.get()});
    mgr.removeOverlay(QStringLiteral("Path"));
    EXPECT_TRUE(mgr.getOverlayNodes(QStringLiteral("Path")).isEmpty());
    // Removing a whole kind leaves the same node's overlays of other kinds alone.
    EXPECT_NE(mgr.getOverlay(QStringLiteral("Labels"), a.get()), nullptr);

    // A node destroyed takes its overlays with it.
    changed.clear();
    // Labels is the one kind that still holds an overlay for A, so its destruction gives a single
    // signal.
    a.reset();
    EXPECT_TRUE(mgr.getOverlayNodes(QStringLiteral("Labels")).isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

namespace {

// Two figures 150 units apart on x, seen from above, with the first one's hand selected. Tests add
// overlays through m_mgr, call picture(), and look at pixels found by pixelOf().
class ViewOverlayPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        m_figure = dzCreateStandardFigure(1.0, QStringLiteral("A"));
        m_other = dzCreateStandardFigure(1.0, QStringLiteral("B"));
        dzScene->addNode(m_figure);
        dzScene->addNode(m_other);
        m_other->getXPosControl()->setValue(-150.0f);
        m_mgr.addOverlayKind(QStringLiteral("Path"), QStringLiteral("&Path"), true);
        m_view = std::make_unique<DzViewport>();
        m_view->setViewportMgr(&m_mgr);
        m_view->resize(640, 480);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setView(QStringLiteral("top"));
        // A bone is selected and not the figure, while the tests attach overlays to the figure.
        // The viewport therefore has to find the figure from the selected bone.
        dzScene->setPrimarySelection(m_figure->findBone(QStringLiteral("lHand")));
        m_view->frameSelection();
        // Framing alone fits the figure, but the overlay reaches 180 units to the side, so the
        // camera is moved back.
        m_view->zoom(-4);
    }
    void TearDown() override
    {
        // The viewport goes before the nodes it draws, so it can't be asked to paint a scene that
        // is being emptied.
        m_view.reset();
        dzScene->clear();
    }
    QImage picture()
    {
        // Repaints are queued, and handling one event can post another, hence several rounds
        // before the grab.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return m_view->grab().toImage();
    }
    // Uses the camera and size of the moment, so it has to be called again after either changes.
    QPointF pixelOf(const DzVec3& p) const
    {
        QPointF px;
        EXPECT_TRUE(DzViewProjector(m_view->camera(), m_view->size()).project(p, &px));
        return px;
    }

    // Declared before m_view, so that the manager outlives the viewport pointing at it.
    DzViewportMgr m_mgr;
    DzSkeleton* m_figure = nullptr;
    DzSkeleton* m_other = nullptr;
    std::unique_ptr<DzViewport> m_view;
};

} // namespace

TEST_F(ViewOverlayPicture, TheSelectedFiguresOverlayIsDrawnInItsFrameWhileShown)
{
    // Shows that no part of the figures or the floor counts as ink, without which the later counts
    // would prove nothing.
    EXPECT_EQ(inkedPixels(picture()), 0);
    m_mgr.setOverlay(QStringLiteral("Path"), m_figure, lineAlongX(60));
    m_mgr.setOverlay(QStringLiteral("Path"), m_other, lineAlongX(-60));
    QImage image = picture();
    EXPECT_GT(inkedPixels(image), 200);
    // Four points on the line and one, 170, on the arrow.
    for (float x : {-140.0f, -100.0f, 40.0f, 120.0f, 170.0f})
        EXPECT_TRUE(inkedNear(image, pixelOf(DzVec3(x, 0.0f, 60.0f)))) << x;
    // The other figure's is not drawn while it is not selected.
    EXPECT_FALSE(inkedNear(image, pixelOf(DzVec3(-90.0f, 0.0f, -60.0f))));

    // It moves with its figure.
    m_figure->getXPosControl()->setValue(60.0f);
    // The line now spans -90 to 210: 170 is still covered, but -140 no longer is.
    image = picture();
    EXPECT_TRUE(inkedNear(image, pixelOf(DzVec3(170.0f, 0.0f, 60.0f))));
    EXPECT_FALSE(inkedNear(image, pixelOf(DzVec3(-140.0f, 0.0f, 60.0f))));

    dzScene->setPrimarySelection(m_other);
    image = picture();
    // Overlay points are in the figure's own frame. B stands at -150, so -90 in the scene is 60 on
    // its line.
    EXPECT_TRUE(inkedNear(image, pixelOf(DzVec3(-90.0f, 0.0f, -60.0f))));
    EXPECT_FALSE(inkedNear(image, pixelOf(DzVec3(120.0f, 0.0f, 60.0f))));

    // Hidden, nothing of it; and a render never shows overlays.
    m_mgr.setOverlayShown(QStringLiteral("Path"), false);
    EXPECT_EQ(inkedPixels(picture()), 0);
    m_mgr.setOverlayShown(QStringLiteral("Path"), true);
    EXPECT_GT(inkedPixels(picture()), 200);
    EXPECT_EQ(inkedPixels(m_view->renderImage(m_view->size())), 0);
}

TEST_F(ViewOverlayPicture, AKindForEveryNodeDrawsThemAllButTheHiddenOnes)
{
    // The fourth argument is off, so the kind is drawn whatever is selected; the selection is
    // cleared to show it.
    m_mgr.addOverlayKind(QStringLiteral("All"), QStringLiteral("&All"), false);
    m_mgr.setOverlay(QStringLiteral("All"), m_figure, lineAlongX(60));
    m_mgr.setOverlay(QStringLiteral("All"), m_other, lineAlongX(-60));
    dzScene->setPrimarySelection(nullptr);
    QImage image = picture();
    EXPECT_TRUE(inkedNear(image, pixelOf(DzVec3(120.0f, 0.0f, 60.0f))));
    EXPECT_TRUE(inkedNear(image, pixelOf(DzVec3(-90.0f, 0.0f, -60.0f))));
    m_other->setHidden(true);
    image = picture();
    EXPECT_FALSE(inkedNear(image, pixelOf(DzVec3(-90.0f, 0.0f, -60.0f))));
    // A node that left the scene is not drawn either.
    dzScene->removeNode(m_figure);
    // B is still hidden and A has left, so no ink may remain.
    EXPECT_EQ(inkedPixels(picture()), 0);
    // Put back so that TearDown() clears the scene with both figures in it.
    dzScene->addNode(m_figure);
}

// While the camera moves, ground and overlays go straight into the target's pixels (an image,
// or the picture a widget paints into); a still camera or a painter with a clip gets them from
// kept pictures. Every way gives the same pixels.
TEST_F(ViewOverlayPicture, StraightIntoTheTargetOrThroughAKeptPictureTheSamePixels)
{
    m_mgr.setOverlay(QStringLiteral("Path"), m_figure, lineAlongX(60));
    DzViewCamera camera = m_view->camera();
    camera.orbit(25.0, 20.0); // the ground seen at a slant, so lines cross pixels
    const QSize size = m_view->size();
    std::vector<DzFigurePose> poses;
    dzComputeScenePoses(dzScene->getTime(), &poses);
    std::vector<DzViewRenderer::Overlay> overlays;
    DzViewRenderer::sceneOverlays(&m_mgr, dzScene->getTime(), &overlays);
    ASSERT_EQ(overlays.size(), 1u);
    const DzViewRenderer::Selection selection = DzViewRenderer::sceneSelection();
    auto draw = [&](DzViewRenderer& renderer, QImage* image,
                    const std::vector<DzViewRenderer::Overlay>& shown) {
        QPainter painter(image);
        renderer.paint(painter, size, camera, poses, selection, shown);
    };
    for (const bool withOverlays : {true, false}) {
        SCOPED_TRACE(withOverlays);
        const std::vector<DzViewRenderer::Overlay> shown =
            withOverlays ? overlays : std::vector<DzViewRenderer::Overlay>{};
        DzViewRenderer renderer;
        QImage moving(size, QImage::Format_RGB32);
        draw(renderer, &moving, shown); // a new camera: straight in
        EXPECT_EQ(inkedPixels(moving) > 200, withOverlays);
        QImage still(size, QImage::Format_RGB32);
        draw(renderer, &still, shown); // the same camera: the kept pictures
        EXPECT_TRUE(still == moving);

        // The viewport in a part of a larger picture, as a widget in its window. Without the
        // figures: the toolkit shades a shape cut by the viewport's edge a little differently
        // when the picture goes on past it.
        const std::vector<DzFigurePose> noFigures;
        DzViewRenderer alone;
        QImage ground(size, QImage::Format_RGB32);
        {
            QPainter painter(&ground);
            alone.paint(painter, size, camera, noFigures, selection, shown);
        }
        DzViewRenderer other;
        QImage larger(size + QSize(16, 8), QImage::Format_RGB32);
        larger.fill(Qt::black);
        {
            QPainter painter(&larger);
            painter.translate(11, 5);
            other.paint(painter, size, camera, noFigures, selection, shown);
        }
        EXPECT_TRUE(larger.copy(QRect(QPoint(11, 5), size)) == ground);
        EXPECT_EQ(larger.pixel(5, 2), qRgb(0, 0, 0));
        EXPECT_EQ(larger.pixel(size.width() + 12, size.height() + 6), qRgb(0, 0, 0));

        DzViewRenderer clipped;
        QImage throughCopy(size, QImage::Format_RGB32);
        {
            QPainter painter(&throughCopy);
            painter.setClipRect(QRect(QPoint(0, 0), size)); // a clip: through the ground picture
            clipped.paint(painter, size, camera, poses, selection, shown);
        }
        EXPECT_TRUE(throughCopy == moving);

        DzViewRenderer premultiplied;
        QImage alpha(size, QImage::Format_ARGB32_Premultiplied);
        draw(premultiplied, &alpha, shown);
        EXPECT_TRUE(alpha.convertToFormat(QImage::Format_RGB32) == moving);
    }

    // The viewport widget moving to that camera draws the same, below its title.
    m_view->setCamera(camera);
    const QImage grabbed = picture().convertToFormat(QImage::Format_RGB32);
    DzViewRenderer renderer;
    QImage expected(size, QImage::Format_RGB32);
    draw(renderer, &expected, overlays);
    ASSERT_EQ(grabbed.size(), size);
    const QRect belowTitle(0, 30, size.width(), size.height() - 30);
    EXPECT_TRUE(grabbed.copy(belowTitle) == expected.copy(belowTitle));
}
