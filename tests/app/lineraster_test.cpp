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
