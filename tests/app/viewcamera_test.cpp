/*
 * Checks the camera arithmetic, the figure poses and bone picking without opening a window. A
 * DzViewCamera holds the view, angles, distance and target; a DzViewProjector built from it and a
 * viewport size turns scene points into pixels, and the tests compare those with values worked out
 * by hand. The projector is built after the camera has its final values, and a new one is made for
 * a changed camera. The pose tests set bone controls, compute a DzFigurePose and compare it with
 * the nodes' own transforms, or project its shapes to find a pixel to pick at.
 */
#include "dzbone.h"
#include "dzfigurepose.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzviewcamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Pi / 180. The tests use it with 20 degrees, half of the camera's vertical field of view of 40.
constexpr double kDegToRad = 0.017453292519943295;

// Yaw and pitch stay as setView() leaves them, so a test that needs a certain direction sets them
// on the result.
DzViewCamera cameraFor(DzViewCamera::View view, const DzVec3& target, double distance)
{
    DzViewCamera c;
    c.setView(view);
    c.target = target;
    c.distance = distance;
    return c;
}

// A refused point is recorded as a failure, but the test goes on. The start value lies far outside
// any viewport, so range checks on a point that was never written fail too.
QPointF pixelOf(const DzViewProjector& p, const DzVec3& v)
{
    QPointF px(-1e9, -1e9);
    EXPECT_TRUE(p.project(v, &px));
    return px;
}

// The tolerance of a thousandth of a pixel leaves room for the float coordinates of DzVec3.
void expectPixel(const QPointF& got, double x, double y)
{
    EXPECT_NEAR(got.x(), x, 1e-3);
    EXPECT_NEAR(got.y(), y, 1e-3);
}

} // namespace

// Orthographic views: which scene direction goes right and which goes up, and how many units
// fill the viewport's height (2 * distance * tan(fovY / 2)).
TEST(ViewCamera, OrthographicViewsPutTheAxesWhereTheySay)
{
    // The target is off the origin and differs on the three axes, so a swapped axis or a forgotten
    // target moves the expected pixels.
    const DzVec3 target(10.0f, 100.0f, -20.0f);
    const double distance = 300.0;
    // 300 * tan(20°) is about 109.2 units, which fill the 100 pixels from the centre to the top
    // edge.
    const double half = distance * std::tan(20.0 * kDegToRad); // units from centre to top
    // Twice as wide as high, to show that the scale comes from the height: the same 109.2 units to
    // the right end at x = 300 and not at the right edge, 400.
    const QSize size(400, 200);
    const struct
    {
        DzViewCamera::View view;
        DzVec3 right; // the scene direction shown to the right
        DzVec3 up;    // ... and upwards
    } cases[] = {
        {DzViewCamera::Front, DzVec3(1.0f, 0.0f, 0.0f), DzVec3(0.0f, 1.0f, 0.0f)},
        {DzViewCamera::Side, DzVec3(0.0f, 0.0f, -1.0f), DzVec3(0.0f, 1.0f, 0.0f)},
        {DzViewCamera::Top, DzVec3(1.0f, 0.0f, 0.0f), DzVec3(0.0f, 0.0f, -1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(DzViewCamera::viewName(c.view)));
        const DzViewProjector p(cameraFor(c.view, target, distance), size);
        expectPixel(pixelOf(p, target), 200.0, 100.0);
        expectPixel(pixelOf(p, target + c.right * float(half)), 300.0, 100.0);
        // Pixel rows count downwards, so a step up from y = 100 ends at 0.
        expectPixel(pixelOf(p, target + c.up * float(half)), 200.0, 0.0);
        // Depth does not change an orthographic picture, even behind the eye.
        const DzVec3 toward = p.forward() * float(-2.0 * distance);
        // The point is moved 600 units against the viewing direction. The eye is 300 from the
        // target, so it ends 300 behind the eye and must still fall on the same pixel.
        expectPixel(pixelOf(p, target + c.right * float(half) + toward), 300.0, 100.0);
    }
}

TEST(ViewCamera, PerspectiveShrinksWithDepthAndCutsAtTheNearPlane)
{
    DzViewCamera c = cameraFor(DzViewCamera::Perspective, DzVec3(0.0f, 0.0f, 0.0f), 100.0);
    c.yaw = 0.0;
    c.pitch = 0.0; // the eye at (0, 0, 100), looking down -z
    const DzViewProjector p(c, QSize(200, 200));
    // About 274.7 pixels. An offset of 10 units is then 27.5 pixels at depth 100 and 13.7 at depth
    // 200.
    const double f = 100.0 / std::tan(20.0 * kDegToRad); // pixels per unit at depth 1
    double depth = 0.0;
    QPointF px;
    ASSERT_TRUE(p.project(DzVec3(10.0f, 0.0f, 0.0f), &px, &depth));
    EXPECT_NEAR(depth, 100.0, 1e-4);
    expectPixel(px, 100.0 + 10.0 * f / 100.0, 100.0);
    // With the eye at z = 100, a point at z = -100 has depth 200. It is also raised by 10, which
    // checks the vertical sign: y becomes about 86.3.
    ASSERT_TRUE(p.project(DzVec3(10.0f, 10.0f, -100.0f), &px, &depth));
    EXPECT_NEAR(depth, 200.0, 1e-4);
    expectPixel(px, 100.0 + 10.0 * f / 200.0, 100.0 - 10.0 * f / 200.0);

    // Behind the eye, or nearer than the near plane: not drawn.
    EXPECT_FALSE(p.project(DzVec3(0.0f, 0.0f, 150.0f), &px));
    // This point is in front of the eye, but at a depth of just 0.5.
    EXPECT_FALSE(p.project(DzVec3(0.0f, 0.0f, 99.5f), &px));

    // A segment through the eye's plane is cut at the near plane; one wholly behind is dropped.
    QPointF a, b;
    // The segment runs from depth 100 to depth -100. Its first end is projected as it is, and the
    // second is replaced by the point at depth nearPlane, where the offset of 1 unit is f /
    // nearPlane pixels. Without the cut, the division by a negative depth would throw the end to
    // the wrong side.
    ASSERT_TRUE(p.projectSegment(DzVec3(1.0f, 0.0f, 0.0f), DzVec3(1.0f, 0.0f, 200.0f), &a, &b));
    expectPixel(a, 100.0 + f / 100.0, 100.0);
    expectPixel(b, 100.0 + f / DzViewProjector::nearPlane, 100.0);
    EXPECT_FALSE(p.projectSegment(DzVec3(0.0f, 0.0f, 120.0f), DzVec3(5.0f, 0.0f, 200.0f), &a, &b));
}

TEST(ViewCamera, PanKeepsTheSceneUnderThePointer)
{
    const QSize size(640, 360);
    for (DzViewCamera::View view : {DzViewCamera::Perspective, DzViewCamera::Top}) {
        SCOPED_TRACE(qPrintable(DzViewCamera::viewName(view)));
        DzViewCamera c = cameraFor(view, DzVec3(5.0f, 90.0f, 3.0f), 250.0);
        // Kept because pan() moves the target itself; the old one is the point whose movement on
        // screen can be checked.
        const DzVec3 before = c.target;
        // The height is needed to turn pixels into scene units, just as the projector scales by
        // height. The old target must go from (320, 180) to (360, 155).
        c.pan(40.0, -25.0, size.height());
        // What stood at the centre moved with the pointer.
        expectPixel(pixelOf(DzViewProjector(c, size), before), 320.0 + 40.0, 180.0 - 25.0);
        EXPECT_NEAR(c.distance, 250.0, 1e-9);
    }
}

TEST(ViewCamera, OrbitZoomAndLimits)
{
    DzViewCamera c;
    c.setView(DzViewCamera::Front);
    // Turning goes at 0.4 degrees per pixel, with yaw against the drag: -100 across gives yaw 40,
    // and 50 down gives pitch 20.
    c.orbit(-100.0, 50.0);
    EXPECT_EQ(c.view, DzViewCamera::Perspective); // turning leaves the fixed view
    EXPECT_NEAR(c.yaw, 40.0, 1e-9);
    EXPECT_NEAR(c.pitch, 20.0, 1e-9);
    // 20 + 400 is held at 89. The pitch stops short of 90, so the camera never looks straight
    // along the vertical axis by orbiting.
    c.orbit(0.0, 1000.0);
    EXPECT_NEAR(c.pitch, 89.0, 1e-9);
    c.orbit(0.0, -5000.0);
    EXPECT_NEAR(c.pitch, -89.0, 1e-9);

    c.distance = 100.0;
    c.zoom(1.0);
    EXPECT_NEAR(c.distance, 85.0, 1e-9);
    // A step multiplies the distance by 0.85, and negative steps divide by it. From 85, two steps
    // back give 85 / 0.85², which is 100 / 0.85 or about 117.6.
    c.zoom(-2.0);
    EXPECT_NEAR(c.distance, 100.0 / 0.85, 1e-9);
    c.zoom(1000.0);
    // Compared exactly, since a limited distance is the limit itself and not a computed value near
    // it.
    EXPECT_EQ(c.distance, DzViewCamera::minDistance);
    c.zoom(-1000.0);
    EXPECT_EQ(c.distance, DzViewCamera::maxDistance);
}

TEST(ViewCamera, FramingShowsTheWholeBoxWhateverTheShape)
{
    const DzVec3 lo(-30.0f, 0.0f, -10.0f);
    const DzVec3 hi(30.0f, 180.0f, 10.0f);
    // Wide, tall and square viewports, because either the width or the height can be what limits
    // the framing.
    for (const QSize size : {QSize(1280, 720), QSize(300, 900), QSize(500, 500)}) {
        for (DzViewCamera::View view : {DzViewCamera::Perspective, DzViewCamera::Side}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2 %3")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(DzViewCamera::viewName(view))));
            DzViewCamera c;
            c.setView(view);
            c.frame(hi, lo, size); // corners in either order
            const DzViewProjector p(c, size);
            double widest = 0.0;
            // The three low bits of i choose the corner: i = 5 takes hi.x, lo.y and hi.z.
            for (int i = 0; i < 8; ++i) {
                const DzVec3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(),
                                    i & 4 ? hi.z() : lo.z());
                const QPointF px = pixelOf(p, corner);
                EXPECT_GE(px.x(), 0.0);
                EXPECT_LE(px.x(), size.width());
                EXPECT_GE(px.y(), 0.0);
                EXPECT_LE(px.y(), size.height());
                // The offset from the centre as a share of the viewport, where 0.5 is the edge. A
                // result above 0.3 means that some corner reaches more than 60 percent of the way
                // out.
                widest = std::max({widest, std::abs(px.x() - size.width() / 2.0) / size.width(),
                                   std::abs(px.y() - size.height() / 2.0) / size.height()});
            }
            // ... and fills a good part of the viewport, not a speck in it.
            EXPECT_GT(widest, 0.3);
        }
    }
}

TEST(ViewCamera, TextRoundTripAndRefusals)
{
    DzViewCamera c;
    c.setView(DzViewCamera::Side);
    c.distance = 123.456;
    c.target = DzVec3(1.5f, -2.25f, 1000.0f);
    DzViewCamera back;
    ASSERT_TRUE(back.fromText(c.toText())) << qPrintable(c.toText());
    // Comparing texts asks for no more precision than toText() writes.
    EXPECT_EQ(back.toText(), c.toText());
    EXPECT_EQ(back.view, DzViewCamera::Side);

    const DzViewCamera untouched;
    // Each string has one thing wrong: it is empty, is one number short, has an unknown view word,
    // has a second number of 91, has a third number of 0.5, holds nan, or ends in a letter.
    for (const char* bad :
         {"", "side 0 0 100 0 0", "sideways 0 0 100 0 0 0", "top 0 91 100 0 0 0",
          "front 0 0 0.5 0 0 0", "front 0 0 100 nan 0 0", "front 0 0 100 0 0 x"}) {
        SCOPED_TRACE(bad);
        DzViewCamera d;
        EXPECT_FALSE(d.fromText(QLatin1String(bad)));
        // A refusal must leave the camera as it was, even when the fault comes last and the
        // earlier numbers were readable.
        EXPECT_EQ(d.toText(), untouched.toText());
    }
}

TEST(FigurePose, JointsMatchTheNodesOwnWorldTransforms)
{
    std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure(1.0));
    figure->getXPosControl()->setUnkeyedValue(40.0f);
    figure->getYRotControl()->setValue(DzTime(480), 30.0f);
    // Turns about several axes on bones that hang from one another, so a wrong rotation order or a
    // parent left out shows up further down the chain.
    const struct
    {
        const char* bone;
        float x, y, z;
    } turns[] = {{"hip", 5.0f, 20.0f, 0.0f},
                 {"abdomen", 10.0f, 0.0f, -15.0f},
                 {"lShldr", 0.0f, 0.0f, -70.0f},
                 {"lForeArm", 0.0f, 45.0f, 0.0f},
                 {"rThigh", -30.0f, 0.0f, 5.0f}};
    for (const auto& t : turns) {
        DzBone* b = figure->findBone(QLatin1String(t.bone));
        b->getXRotControl()->setValue(DzTime(480), t.x);
        b->getYRotControl()->setValue(DzTime(480), t.y);
        b->getZRotControl()->setValue(DzTime(480), t.z);
    }
    figure->findBone(QStringLiteral("hip"))->getYPosControl()->setValue(DzTime(480), -7.0f);

    // One object is used for several computations, so dzComputeFigurePose() has to replace the
    // former contents. If it added to them, the count of 53 would fail at the second time.
    DzFigurePose pose;
    for (DzTime t : {DzTime(0), DzTime(240), DzTime(480)}) {
        SCOPED_TRACE(t);
        dzComputeFigurePose(figure.get(), t, &pose);
        ASSERT_EQ(pose.joints.size(), 53u);
        for (const DzFigurePose::Joint& j : pose.joints) {
            SCOPED_TRACE(qPrintable(j.node->getName()));
            EXPECT_TRUE(j.pos.equals(j.node->getWSPos(t), 1e-3));
            const DzQuat q = j.node->getWSRot(t);
            // q and -q are the same turn.
            const double dot =
                q.x() * j.rot.x() + q.y() * j.rot.y() + q.z() * j.rot.z() + q.w() * j.rot.w();
            // For unit quaternions, the dot product is 1 for equal ones and -1 for opposite ones.
            EXPECT_NEAR(std::abs(dot), 1.0, 1e-5);
        }
    }
    // One shape from each bone to each child, one tip for each bone without children.
    int leaves = 0;
    for (const DzFigurePose::Joint& j : pose.joints)
        leaves += j.hasChildren ? 0 : 1;
    // 53 joints in a single tree have 52 links from parent to child, and the joints without
    // children add one tip apiece.
    EXPECT_EQ(pose.shapes.size(), size_t(52 + leaves));

    // A hidden bone takes its part of the figure out of the picture.
    figure->findBone(QStringLiteral("lHand"))->setHidden(true);
    // Hiding is read when the pose is computed, hence the new call. Sixteen joints go, not one,
    // because the bones below the hand disappear with it, and 37 remain.
    dzComputeFigurePose(figure.get(), 0, &pose);
    EXPECT_EQ(pose.joints.size(), 53u - 16u);
}

// Picking: the bone under the pointer, the nearer of two overlapping ones, none over empty space.
TEST(FigurePose, PickingFindsTheBoneUnderThePixel)
{
    // dzScene is shared by the tests in the process, so this one empties it before and after use.
    dzScene->clear();
    DzSkeleton* near = dzCreateStandardFigure(1.0, QStringLiteral("Near"));
    DzSkeleton* far = dzCreateStandardFigure(1.0, QStringLiteral("Far"));
    far->getZPosControl()->setUnkeyedValue(-100.0f); // right behind Near, seen from the front
    // Far goes in first, so poses[0] is Far and poses[1] is Near. A pick that took the first hit
    // in the list would return the wrong figure.
    dzScene->addNode(far);
    dzScene->addNode(near);
    std::vector<DzFigurePose> poses;
    dzComputeScenePoses(0, &poses);
    ASSERT_EQ(poses.size(), 2u);

    const QSize size(800, 600);
    DzViewCamera c;
    c.frame(DzVec3(-80.0f, 0.0f, -10.0f), DzVec3(80.0f, 180.0f, 10.0f), size);
    for (DzViewCamera::View view : {DzViewCamera::Front, DzViewCamera::Perspective}) {
        SCOPED_TRACE(qPrintable(DzViewCamera::viewName(view)));
        c.setView(view);
        // With both angles at 0, the perspective view also looks from the front, which keeps Far
        // behind Near.
        if (view == DzViewCamera::Perspective)
            c.yaw = c.pitch = 0.0;
        const DzViewProjector p(c, size);
        for (const char* name : {"lForeArm", "rShin", "chest", "head"}) {
            SCOPED_TRACE(name);
            const DzBone* bone = near->findBone(QLatin1String(name));
            // The middle of the bone's first shape, nudged off its centre line by two pixels.
            for (const DzFigurePose::Shape& s : poses[1].shapes) {
                if (poses[1].joints[size_t(s.joint)].node != bone)
                    continue;
                QPointF a, b;
                ASSERT_TRUE(p.projectSegment(s.from, s.to, &a, &b));
                const QPointF mid = (a + b) * 0.5 + QPointF(0.0, 2.0);
                // The pixel is 2 away from the centre line and the pick radius is 6, so a bone is
                // found without an exact hit.
                EXPECT_EQ(dzPickBone(poses, p, mid, 6.0), bone);
                break;
            }
        }
        EXPECT_EQ(dzPickBone(poses, p, QPointF(5.0, 5.0), 6.0), nullptr);
    }
    dzScene->clear();
}
