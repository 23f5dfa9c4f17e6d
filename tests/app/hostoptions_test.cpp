#include "hostrun.h"

#include <QFileInfo>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// What a user sees of the command line: help and version on the standard output, one sentence
// and a hint for what is wrong, and a clear word when there is no display.
TEST(HostOptions, HelpVersionAndMistakesAnswerOnTheRightStream)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("s.ini"));
    struct Case
    {
        QStringList args;
        int status;
        const char* out; // what the standard output contains ("" for nothing at all)
        const char* err; // what the error output contains
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: dzhost", ""},
        {{QStringLiteral("-h")}, 0, "--screenshot <file>", ""},
        {{QStringLiteral("--version")}, 0, "dzhost 1.0\n", ""},
        {{QStringLiteral("--frobnicate")}, 2, "", "Unknown option 'frobnicate'"},
        {{QStringLiteral("--settings")}, 2, "", "Missing value after '--settings'"},
        {{QStringLiteral("one.dzs"), QStringLiteral("two.dzs")}, 2, "", "Only one scene file"},
        // A window needs a display; the sentence says what to do instead.
        {{QStringLiteral("--settings"), settings}, 1, "", "No display was found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        const HostRun r = runHost(c.args);
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        if (*c.out) {
            EXPECT_TRUE(r.out.contains(QLatin1String(c.out))) << qPrintable(r.out);
        } else {
            EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
        }
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << qPrintable(r.err);
        if (c.status == 2) {
            EXPECT_TRUE(r.err.endsWith(QStringLiteral("Try 'dzhost --help'.\n")))
                << qPrintable(r.err);
        }
        if (c.status == 0) {
            EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
        }
    }
}

TEST(HostOptions, APictureNeedsNoDisplay)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const HostRun r =
        runHost({QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                 QStringLiteral("--add-figure"), QStringLiteral("--screenshot"), shot});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    // The picture shows the window settled: the library has put up its first folder's tiles
    // (the only large patches of the tiles' blue while no block is on the timeline).
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    int tileBlue = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            tileBlue += std::abs(c.red() - 83) + std::abs(c.green() - 137) +
                            std::abs(c.blue() - 231) <= 12;
        }
    EXPECT_GT(tileBlue, 2000);
}
