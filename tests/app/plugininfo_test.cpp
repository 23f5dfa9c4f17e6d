/*
 * Runs the host program as a process of its own through runHost() and judges it by what a user
 * would get: the exit status, the standard output, the standard error and the files written. Two
 * tests read the plug-in listing, one in full and one for libraries that cannot be loaded. The
 * other two take a screenshot on an offscreen display and check that the plug-in option is read as
 * meant and that a bad scene ends the run instead of blocking it.
 */
#include "hostrun.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PluginInfo, ListsTheDefinitionAndEveryClassInOrder)
{
    // The listing must pass the same checks whether the plug-in is found by default or named with
    // --plugin.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--plugin-info")},
          QStringList{QStringLiteral("--plugin-info"), QStringLiteral("--plugin"),
                      QStringLiteral(VIVANTO_PLUGIN_PATH)}}) {
        SCOPED_TRACE(qPrintable(args.join(QLatin1Char(' '))));
        const HostRun r = runHost(args);
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        // Empty lines are dropped, so the indexes count printed lines only: 0 to 3 are the heading
        // checked here and the class rows start at 5.
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines.at(0), QStringLiteral("Name:        Vivanto"));
        EXPECT_EQ(lines.at(1), QStringLiteral("Author:      Movaro LLC"));
        EXPECT_TRUE(lines.at(2).contains(QStringLiteral("0x0100001E"))) << qPrintable(lines.at(2));
        EXPECT_EQ(lines.at(3), QStringLiteral("Description: Vivanto allows you to compose "
                                              "animations from animation building blocks. <br>"));

        // Captures position, class, kind and the braced identifier. "pane" may stand before "pane
        // action": when no brace follows "pane", the match goes back and tries the longer kind.
        const QRegularExpression row(QStringLiteral(
            R"(^\s*(\d+)\s+(\w+)\s+(pane|pane action|action|element data|host object|scene data)\s+(\{[0-9A-F-]{36}\})$)"));
        QStringList classes;
        QStringList kinds;
        int position = 0;
        for (const QString& line : lines.mid(5)) {
            const auto m = row.match(line);
            ASSERT_TRUE(m.hasMatch()) << qPrintable(line);
            // Rows are numbered from 1 and the lists from 0, so classes.at(3) is the row numbered
            // 4.
            EXPECT_EQ(m.captured(1).toInt(), ++position);
            classes.append(m.captured(2));
            kinds.append(m.captured(3));
        }
        // Must stop the test when it fails: the fixed indexes below reach up to 33.
        ASSERT_EQ(classes.size(), 37);
        EXPECT_EQ(classes.first(), QStringLiteral("MvMixerPane"));
        EXPECT_EQ(classes.at(3), QStringLiteral("MvPadPaneAction"));
        EXPECT_EQ(kinds.at(3), QStringLiteral("pane action"));
        EXPECT_EQ(classes.at(30), QStringLiteral("MvMasterBake"));
        EXPECT_EQ(classes.at(31), QStringLiteral("MvMasterPlantFeet"));
        EXPECT_EQ(kinds.at(32), QStringLiteral("element data"));
        EXPECT_EQ(kinds.at(33), QStringLiteral("host object"));
        EXPECT_EQ(classes.last(), QStringLiteral("MvMixerSerial"));
        EXPECT_EQ(kinds.last(), QStringLiteral("scene data"));
    }
}

TEST(PluginInfo, AnUnloadablePluginFailsWithAMessage)
{
    const HostRun r = runHost({QStringLiteral("--plugin-info"), QStringLiteral("--plugin"),
                               QStringLiteral("/nonexistent/libnothing.so")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("/nonexistent/libnothing.so"))) << qPrintable(r.err);

    // A library that is not a plug-in at all.
    const HostRun core = runHost(
        {QStringLiteral("--plugin-info"), QStringLiteral("--plugin"), QStringLiteral(DZHOST_PATH)});
    EXPECT_EQ(core.status, 1);
    EXPECT_TRUE(core.err.contains(QStringLiteral("Cannot load the plug-in")))
        << qPrintable(core.err);
}

TEST(PluginInfo, TheHostsPluginOptionIsNotTakenForQtsOwn)
{
    // Qt reads "-plugin X" as one of its input plug-ins and complains that there is no such one.
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const HostRun r = runHost({QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                               QStringLiteral("--plugin"), QStringLiteral(VIVANTO_PLUGIN_PATH),
                               QStringLiteral("--screenshot"), shot},
                              HostDisplay::Offscreen);
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    // The picture shows that the run got past its options and finished its work.
    EXPECT_TRUE(QFileInfo::exists(shot));
    EXPECT_FALSE(r.err.contains(QStringLiteral("No such plugin"))) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("Cannot load the plug-in"))) << qPrintable(r.err);
}

TEST(HostProgram, APictureRunReportsABadSceneInsteadOfWaitingForAnAnswerAndFails)
{
    // No one is there to close a warning dialog; the run must finish and say what went wrong.
    QTemporaryDir dir;
    const QString scene = dir.filePath(QStringLiteral("bad.dzs"));
    {
        // The inner block closes the file, so its text is on the disk before the host reads it.
        QFile file(scene);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a scene");
    }
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const HostRun r = runHost({QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                               QStringLiteral("--plugin"), QStringLiteral(VIVANTO_PLUGIN_PATH),
                               scene, QStringLiteral("--screenshot"), shot},
                              HostDisplay::Offscreen);
    // Both must hold at once: the picture is still written, and the status tells a calling script
    // that the scene was not opened.
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    EXPECT_TRUE(QFileInfo::exists(shot));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Could not open the scene \""))) << qPrintable(r.err);
}
