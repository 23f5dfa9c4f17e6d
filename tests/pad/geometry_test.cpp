/*
 * Checks the pad's arithmetic on plain values, without a widget or a scene. The view state carries
 * a zoom and an origin, and a pixel is (pad point - origin) * zoom; hit testing, fitting and the
 * zoom about a pixel are checked against that mapping. The other tests cover the choice of the
 * playing dot, the playback rate, the grid's first line and the dots' labels. They share no state,
 * and most run a table of inputs with their expected results.
 */
#include "mvpadgeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

TEST(PadMapping, PadPointsAndPixels)
{
    struct Row
    {
        // In the first row (15 - 10) * 2 = 10 and (20 - 10) * 2 = 20. In the last, (2 - 1.5) * 3
        // and (-2 + 2.5) * 3 both give 1.5, which is cut to 1.
        float zoom, ox, oy;
        float x, y;
        int px, py;
    } rows[] = {
        {2.0f, 10.0f, 10.0f, 15.0f, 20.0f, 10, 20},  {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0},
        {1.0f, 0.0f, 0.0f, -3.7f, 3.7f, -3, 3}, // truncated toward zero both ways
        {0.5f, -100.0f, 40.0f, 0.0f, 0.0f, 50, -20}, {3.0f, 1.5f, -2.5f, 2.0f, -2.0f, 1, 1},
    };
    for (const Row& r : rows) {
        MvPadViewState v{r.zoom, r.ox, r.oy};
        EXPECT_EQ(v.padToWidget(r.x, r.y), QPoint(r.px, r.py)) << r.x << ", " << r.y;
    }
    MvPadViewState v{2.0f, 10.0f, 10.0f};
    EXPECT_EQ(v.widgetToPad(10, 20), QPointF(15.0, 20.0));
    EXPECT_EQ(v.widgetToPad(0, 0), QPointF(10.0, 10.0));
    // Converting so large a float to int is undefined in C++, so the mapping has to clamp to the
    // int range first.
    EXPECT_EQ(MvPadViewState{}.padToWidget(1e30f, -1e30f), QPoint(INT_MAX, INT_MIN));
}

TEST(PadMapping, ZoomAtKeepsThePointUnderThePixel)
{
    // Pixel (40, 30) shows pad point (45, 37) at zoom 1. At zoom 4 the pixel lies (10, 7.5) units
    // from the origin, so the origin has to move to (35, 29.5).
    MvPadViewState v{1.0f, 5.0f, 7.0f};
    const QPointF before = v.widgetToPad(40, 30);
    ASSERT_TRUE(v.zoomAt(4.0f, 40, 30));
    EXPECT_EQ(v.zoom, 4.0f);
    const QPointF after = v.widgetToPad(40, 30);
    EXPECT_NEAR(after.x(), before.x(), 1e-5);
    EXPECT_NEAR(after.y(), before.y(), 1e-5);

    // A zoom that is zero, negative or not finite is refused, and the state keeps its old zoom and
    // origin.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        MvPadViewState w{2.0f, 3.0f, 4.0f};
        EXPECT_FALSE(w.zoomAt(bad, 10, 10)) << bad;
        EXPECT_EQ(w.zoom, 2.0f);
        EXPECT_EQ(w.originX, 3.0f);
        EXPECT_EQ(w.originY, 4.0f);
    }

    // sanitize returns false when it had to repair something. It mends field by field: the zoom
    // becomes 1 and the NaN origin 0, while the valid 12 stays.
    MvPadViewState damaged{0.0f, NAN, 12.0f};
    EXPECT_FALSE(damaged.sanitize());
    EXPECT_EQ(damaged.zoom, 1.0f);
    EXPECT_EQ(damaged.originX, 0.0f);
    EXPECT_EQ(damaged.originY, 12.0f);
}

TEST(PadHitTest, EightPadUnitsEachWayWhateverTheZoom)
{
    // The first and third dots coincide, so a hit on both tells which end of the list wins.
    const std::vector<MvPadDotPoint> dots = {{15.0f, 20.0f}, {23.5f, 20.0f}, {15.0f, 20.0f}};
    MvPadViewState v{2.0f, 10.0f, 10.0f};
    const QPointF press = v.widgetToPad(10, 20);
    EXPECT_EQ(padHitTest(dots, float(press.x()), float(press.y())), 0)
        << "the first dot in order wins";
    EXPECT_EQ(padHitTest({{23.5f, 20.0f}}, 15.0f, 20.0f), -1) << "8.5 units away";
    struct Row
    {
        // The area is a square with its edges included: (7, 12) is 8 units off on both axes, about
        // 11.3 along the diagonal, and still hits, while 8.1 units on one axis misses.
        float x, y;
        int hit;
    } rows[] = {{7.0f, 12.0f, 0}, {23.0f, 28.0f, 0}, {6.9f, 20.0f, -1}, {15.0f, 28.1f, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(padHitTest({{15.0f, 20.0f}}, r.x, r.y), r.hit) << r.x << ", " << r.y;
    EXPECT_EQ(padHitTest({}, 0.0f, 0.0f), -1);
}

TEST(PadFit, ZoomToFitAndCentre)
{
    const std::vector<MvPadDotPoint> dots = {{0.0f, 0.0f}, {100.0f, 50.0f}};
    MvPadViewState v{1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(padFit(v, dots, 200, 100, true, true));
    // The dots' box grows by 16 on each side to 132 x 82. The widths allow 1.515 and the heights
    // 1.22, and the smaller zoom is taken so that both fit.
    const float z = std::min(200.0f / 132.0f, 100.0f / 82.0f);
    EXPECT_FLOAT_EQ(v.zoom, z);
    // The box -16 .. 116 by -16 .. 66 is centred: its centre (50, 25) sits at the widget centre.
    const QPointF centre = v.widgetToPad(100, 50);
    EXPECT_NEAR(centre.x(), 50.0, 1e-4);
    EXPECT_NEAR(centre.y(), 25.0, 1e-4);
    EXPECT_NEAR(v.originY, -16.0, 1e-4) << "the tighter side fills the widget";

    MvPadViewState c{3.0f, 0.0f, 0.0f};
    ASSERT_TRUE(padFit(c, dots, 200, 100, false, true));
    EXPECT_EQ(c.zoom, 3.0f) << "centring keeps the zoom";
    // 200 pixels at zoom 3 show 66.7 units, so the left edge lies at 50 - 33.3 = 16.7.
    EXPECT_NEAR(c.originX, 50.0 - 200.0 / 3.0 * 0.5, 1e-4);

    MvPadViewState none{2.0f, 1.0f, 1.0f};
    EXPECT_FALSE(padFit(none, {}, 200, 100, true, true));
    // With neither zooming nor centring asked for there is nothing to do, and false is returned as
    // it is for an empty list.
    EXPECT_FALSE(padFit(none, dots, 200, 100, false, false));
    EXPECT_EQ(none.zoom, 2.0f);
    EXPECT_EQ(none.originX, 1.0f);
}

TEST(PadFit, ZoomOutToFitNeverEnlarges)
{
    const std::vector<MvPadDotPoint> dots = {{0.0f, 0.0f}, {100.0f, 50.0f}};
    // The fitting zoom is again 1.22. A zoom of 0.5 is already below it and stays, while the 4
    // further down is brought back to it.
    MvPadViewState out{0.5f, 300.0f, 300.0f};
    ASSERT_TRUE(padZoomOutToFit(out, dots, 200, 100));
    EXPECT_EQ(out.zoom, 0.5f) << "already zoomed out further: only centred";
    const QPointF centre = out.widgetToPad(100, 50);
    EXPECT_NEAR(centre.x(), 50.0, 1e-4);
    EXPECT_NEAR(centre.y(), 25.0, 1e-4);

    MvPadViewState in{4.0f, 0.0f, 0.0f};
    ASSERT_TRUE(padZoomOutToFit(in, dots, 200, 100));
    EXPECT_FLOAT_EQ(in.zoom, 100.0f / 82.0f) << "zoomed in too far: fitted";
}

TEST(PadNearestDot, ThePlayingDotHoldsOnWithinTenSquaredUnits)
{
    // The pointer at the origin; the playing dot 4 units away (16 squared).
    struct Row
    {
        float otherX;
        int expected;
    } rows[] = {
        {2.5f, 0},  // 6.25: closer by 9.75, not by more than 10
        {2.44f, 1}, // 5.95: closer by more than 10
        {2.0f, 1},  // 4: takes over
        {10.0f, 0}, // farther
    };
    for (const Row& r : rows) {
        // The playing dot has index 0, so an expected 0 means that it holds on and 1 that the
        // other takes over.
        const std::vector<MvPadDotPoint> dots = {{4.0f, 0.0f, true}, {r.otherX, 0.0f, false}};
        EXPECT_EQ(padNearestDot(dots, 0.0f, 0.0f), r.expected) << r.otherX;
    }
    // Nothing playing: the bar is 100000, so the nearest dot wins, ties to the first.
    EXPECT_EQ(padNearestDot({{50.0f, 0.0f}, {-50.0f, 0.0f}, {10.0f, 0.0f}}, 0.0f, 0.0f), 2);
    EXPECT_EQ(padNearestDot({{50.0f, 0.0f}, {-50.0f, 0.0f}}, 0.0f, 0.0f), 0);
    // Every dot beyond the bar (316 units): none.
    EXPECT_EQ(padNearestDot({{400.0f, 0.0f}}, 0.0f, 0.0f), -1);
    EXPECT_EQ(padNearestDot({}, 0.0f, 0.0f), -1);
}

TEST(PadRate, FollowsThePointerSpeedWithASlewLimit)
{
    struct Row
    {
        // The target is 5 * dist / dt, capped at 2, and the rate moves toward it by at most 0.001
        // * dt. For 3.3 units in 33 ms the target is 0.5, but the step is limited to 0.033, which
        // gives 0.967.
        float rate, dist;
        int dt;
        float expected;
        bool moved;
    } rows[] = {
        {1.0f, 0.0f, 33, 1.0f, false},    // standing still: unchanged, nothing sent
        {1.0f, 100.0f, 33, 1.033f, true}, // fast: at most 0.001 a ms up
        {1.9995f, 30.0f, 10, 2.0f, true}, // target capped at 2
        {1.0f, 3.3f, 33, 0.967f, true},   // 0.5 target: at most 0.001 a ms down
        {1.0f, 6.6f, 33, 1.0f, true},     // target 1: stays
        {1.0f, 1.0f, 0, 1.001f, true},    // dt 0 counts as 1 (target 2 capped)
        {1.0f, 1.0f, 500, 0.9f, true},    // dt counts as 100; target 0.05
        {0.5f, 0.01f, 1, 0.499f, true},   // target 0.05, one ms
    };
    for (const Row& r : rows) {
        const MvPadRateStep s = padNextRate(r.rate, r.dist, r.dt);
        EXPECT_NEAR(s.rate, r.expected, 1e-5) << r.rate << " " << r.dist << " " << r.dt;
        EXPECT_EQ(s.moved, r.moved);
    }
    // A stroke held fast for long enough reaches 2 and stays there.
    float rate = 1.0f;
    // Steps of 0.033 cover the distance from 1 to 2 in 31 rounds; the remaining rounds show that
    // the rate does not overshoot.
    for (int i = 0; i < 100; ++i)
        rate = padNextRate(rate, 30.0f, 33).rate;
    EXPECT_FLOAT_EQ(rate, 2.0f);
}

TEST(PadGrid, StartsAtTheFirstLineInsideTheWidget)
{
    struct Row
    {
        // A negative origin goes up by whole spacings until it reaches 0 or more (-35 + 40 = 5); a
        // positive one goes down to 0 or less (35 - 40 = -5).
        int origin;
        float spacing;
        float start;
    } rows[] = {
        {-35, 20.0f, 5.0f}, {-40, 20.0f, 0.0f}, {35, 20.0f, -5.0f}, {40, 20.0f, 0.0f},
        {0, 20.0f, 0.0f},   {7, 1.0f, 0.0f},    {-1, 30.5f, 29.5f}, {2000000000, 20.0f, 0.0f},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(padGridStart(r.origin, r.spacing), r.start) << r.origin;
}

TEST(PadLabel, PrefixLengthAndUnderscores)
{
    struct Row
    {
        // The prefix goes before the length is measured. Up to 15 characters stay whole; a longer
        // name keeps its first 15 and gains three dots, so a label can be 18 long.
        const char* name;
        const char* label;
    } rows[] = {
        {"s_Walk_Fast", "Walk Fast"},
        {"Walk_Fast", "Walk Fast"},
        {"s_abcdefghij_klmnopqrstuv", "abcdefghij klmn..."}, // 23 after the prefix
        {"exactly15chars_", "exactly15chars "},
        {"sixteen_chars_xx", "sixteen chars x..."},
        {"s_", ""},
        {"S_Upper", "S Upper"}, // only a small "s_" is a prefix
    };
    for (const Row& r : rows)
        EXPECT_EQ(padDotLabel(QString::fromLatin1(r.name)), QString::fromLatin1(r.label)) << r.name;
}
