#include "dzlineraster.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;

QImage blank(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(kBlack);
    return image;
}

// How much of the line's colour pixel (x, y) took, 0..1 (white over black).
double cover(const QImage& image, int x, int y)
{
    return qGreen(image.pixel(x, y)) / 255.0;
}

double columnSum(const QImage& image, int x)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        sum += cover(image, x, y);
    return sum;
}

} // namespace

TEST(LineRaster, ALineThroughPixelCentresCoversExactlyThatRow)
{
    QImage image = blank(20, 10);
    const QLineF line(-5.0, 4.5, 30.0, 4.5);
    ASSERT_TRUE(dzDrawLinesAA(&image, &line, 1, kWhite));
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(image.pixel(x, 4), kWhite) << x;
        EXPECT_EQ(image.pixel(x, 3), kBlack) << x;
        EXPECT_EQ(image.pixel(x, 5), kBlack) << x;
    }
}

TEST(LineRaster, CoverageIsSplitByDistanceAndSumsToOnePerStep)
{
    // Half-way between two rows of centres: half on each.
    QImage half = blank(10, 10);
    const QLineF between(0.0, 5.0, 10.0, 5.0);
    dzDrawLinesAA(&half, &between, 1, kWhite);
    EXPECT_NEAR(cover(half, 3, 4), 0.5, 0.01);
    EXPECT_NEAR(cover(half, 3, 5), 0.5, 0.01);

    // A shallow and a steep slope: every step along the major axis gets one pixel's worth.
    QImage shallow = blank(40, 40);
    const QLineF s(0.0, 3.2, 40.0, 17.7);
    dzDrawLinesAA(&shallow, &s, 1, kWhite);
    for (int x = 0; x < 40; ++x)
        EXPECT_NEAR(columnSum(shallow, x), 1.0, 0.01) << x;

    QImage steep = blank(40, 40);
    const QLineF t(11.3, 0.0, 2.1, 40.0);
    dzDrawLinesAA(&steep, &t, 1, kWhite);
    QImage turned = steep.transformed(QTransform().rotate(90));
    for (int x = 0; x < 40; ++x)
        EXPECT_NEAR(columnSum(turned, x), 1.0, 0.01) << x;
}

TEST(LineRaster, FollowsTheToolkitsLineWithinAPixel)
{
    // The same diagonal drawn both ways: the weighted centre of each column agrees.
    QImage ours = blank(64, 48);
    QImage theirs = blank(64, 48);
    const QLineF line(-10.0, 7.3, 80.0, 41.9);
    dzDrawLinesAA(&ours, &line, 1, kWhite);
    {
        QPainter p(&theirs);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(kWhite), 1.0);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawLine(line);
    }
    for (int x = 2; x < 62; ++x) {
        auto centre = [x](const QImage& image) {
            double sum = 0, weighted = 0;
            for (int y = 0; y < image.height(); ++y) {
                sum += cover(image, x, y);
                weighted += cover(image, x, y) * (y + 0.5);
            }
            return weighted / sum;
        };
        const double expected = 7.3 + (x + 0.5 + 10.0) * (41.9 - 7.3) / 90.0;
        EXPECT_NEAR(centre(ours), expected, 0.05) << x;
        EXPECT_NEAR(centre(ours), centre(theirs), 0.5) << x;
    }
}

TEST(LineRaster, LinesOffTheImageOrNotFiniteDrawNothingAndOtherFormatsAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QLineF lines[] = {
        {-50.0, -5.0, -1.5, 30.0},      // left of the image
        {0.0, 20.0, 10.0, 25.0},        // below it
        {nan, 1.0, 5.0, 5.0},           // not a number
        {-inf, 2.0, inf, 2.0},          // endless
        {1e300, -1e300, -1e300, 1e300}, // far beyond any pixel, but crossing: cut to the image
    };
    QImage image = blank(10, 10, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(dzDrawLinesAA(&image, lines, 4, kWhite));
    EXPECT_EQ(image, blank(10, 10, QImage::Format_ARGB32_Premultiplied));
    ASSERT_TRUE(dzDrawLinesAA(&image, lines + 4, 1, kWhite));
    EXPECT_NE(image, blank(10, 10, QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(qAlpha(image.pixel(5, 4)), 255); // stays premultiplied and opaque

    QImage rgb888(10, 10, QImage::Format_RGB888);
    rgb888.fill(Qt::black);
    const QImage before = rgb888;
    EXPECT_FALSE(dzDrawLinesAA(&rgb888, lines + 4, 1, kWhite));
    EXPECT_EQ(rgb888, before);
}

// A polyline of a width: across it each column takes the width in coverage; the segments of a
// straight run meet without covering a pixel twice, so many short ones draw what one long one
// draws; a steep run covers rows the same way.
TEST(PolylineRaster, CoversItsWidthOnceAlongARunOfSegments)
{
    QImage one = blank(40, 20);
    const QPointF ends[2] = {QPointF(2.0, 10.3), QPointF(38.0, 10.3)};
    ASSERT_TRUE(dzDrawPolylineAA(&one, ends, 2, kWhite, 2.0));
    for (int x = 3; x < 37; ++x)
        EXPECT_NEAR(columnSum(one, x), 2.0, 0.02) << x;
    // 9.3 .. 11.3: row 9 takes 0.7, row 10 all of it, row 11 0.3.
    EXPECT_NEAR(cover(one, 20, 9), 0.7, 0.01);
    EXPECT_NEAR(cover(one, 20, 10), 1.0, 0.01);
    EXPECT_NEAR(cover(one, 20, 11), 0.3, 0.01);
    EXPECT_EQ(cover(one, 20, 12), 0.0);

    QImage many = blank(40, 20);
    std::vector<QPointF> points;
    for (double x = 2.0; x <= 38.0; x += 1.7)
        points.push_back(QPointF(x, 10.3));
    points.push_back(QPointF(38.0, 10.3));
    ASSERT_TRUE(dzDrawPolylineAA(&many, points.data(), int(points.size()), kWhite, 2.0));
    EXPECT_TRUE(many == one);

    QImage steep = blank(20, 40);
    const QPointF down[3] = {QPointF(10.3, 2.0), QPointF(10.3, 20.0), QPointF(10.3, 38.0)};
    ASSERT_TRUE(dzDrawPolylineAA(&steep, down, 3, kWhite, 2.0));
    for (int y = 3; y < 37; ++y) {
        double sum = 0;
        for (int x = 0; x < 20; ++x)
            sum += cover(steep, x, y);
        EXPECT_NEAR(sum, 2.0, 0.02) << y;
    }
    // A diagonal keeps its width across the line, not along the column.
    QImage diagonal = blank(40, 40);
    const QPointF slant[2] = {QPointF(2.0, 2.0), QPointF(38.0, 38.0)};
    ASSERT_TRUE(dzDrawPolylineAA(&diagonal, slant, 2, kWhite, 2.0));
    EXPECT_NEAR(columnSum(diagonal, 20), 2.0 * std::sqrt(2.0), 0.05);
}

TEST(PolylineRaster, PointsOffTheImageOrNotFiniteDrawNothingThereAndOtherFormatsAreRefused)
{
    QImage image = blank(20, 20);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QPointF points[4] = {QPointF(-50, -50), QPointF(-10, -30), QPointF(nan, 5),
                               QPointF(5, 5)};
    ASSERT_TRUE(dzDrawPolylineAA(&image, points, 4, kWhite, 2.0));
    EXPECT_TRUE(image == blank(20, 20));
    QImage indexed(10, 10, QImage::Format_Indexed8);
    EXPECT_FALSE(dzDrawPolylineAA(&indexed, points, 4, kWhite, 2.0));
}
