// dzhost --bake: the timelines of a scene baked into keys without a window, and the baked scene
// read by a host that has no plug-in (this test program loads none).

#include "dzfloatproperty.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "hostrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>

namespace {

// Returns the path it was given, so a call can both write the file and name it for the next step.
// An open that fails is recorded as a test failure, but the path still comes back and the test
// goes on.
QString writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
}

// Every key of every node's transform channels, one line per keyed channel.
QStringList sceneKeys()
{
    // Rows follow the node list and then the fixed order of the six channels, so two scenes can be
    // compared as plain string lists. Scale is not among the channels read.
    QStringList rows;
    for (DzNode* n : dzScene->getNodeList()) {
        for (DzFloatProperty* p : {n->getXPosControl(), n->getYPosControl(), n->getZPosControl(),
                                   n->getXRotControl(), n->getYRotControl(), n->getZRotControl()}) {
            if (p->getNumKeys() == 0)
                continue;
            QString row = n->getName() + ' ' + p->getName();
            // Nine significant digits tell any two different floats apart, so rows that match as
            // text hold exactly the same key values.
            for (const DzFloatKey& k : p->getKeys())
                row += QStringLiteral(" %1=%2").arg(k.time).arg(double(k.value), 0, 'g', 9);
            rows << row;
        }
    }
    return rows;
}

} // namespace

TEST(HeadlessBake, BakesTheTimelinesIntoKeysThatPlayWithoutThePlugIn)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("s.ini"));
    // Two figures with timelines of the sample library's clips; the script also bakes them as
    // the menu action does, for comparison.
    const QString script = writeText(dir.filePath(QStringLiteral("make.js")), R"(
        var timeline = App.findObject("MvMaster");
        App.addFigure();
        ["Walk_Forward", "Turn_Left_90", "Walk_Forward"].forEach(function (clip) {
            if (!timeline.insertClip("vivBlocks/Vivanto/walk/" + clip + ".mva"))
                throw new Error(timeline.lastError);
        });
        App.addFigure();
        ["Run_Forward", "Side_Step_Left"].forEach(function (clip) {
            if (!timeline.insertClip("vivBlocks/Vivanto/walk/" + clip + ".mva"))
                throw new Error(timeline.lastError);
        });
        if (!App.saveScene("timelines.dzs"))
            throw new Error(App.lastError);
        timeline.bakeTimelines();
        if (!App.saveScene("by-script.dzs"))
            throw new Error(App.lastError);
    )");
    // The run works in the temporary folder, which is where the script's relative scene names end
    // up. timelines.dzs is saved before bakeTimelines() and by-script.dzs after it, so the two
    // files hold one scene before and after the bake.
    const HostRun made =
        runHost({QStringLiteral("--settings"), settings, QStringLiteral("--no-window"),
                 QStringLiteral("--script"), script},
                HostDisplay::None, dir.path());
    ASSERT_EQ(made.status, 0) << qPrintable(made.err);

    const QString baked = dir.filePath(QStringLiteral("baked.dzs"));
    const HostRun r = runHost({QStringLiteral("--settings"), settings, QStringLiteral("--bake"),
                               QStringLiteral("timelines.dzs"), QStringLiteral("--out"), baked},
                              HostDisplay::None, dir.path());
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // The animation range of 3 s holds 90 frames.
    EXPECT_EQ(r.out, QStringLiteral("90 frames baked into %1\n").arg(baked));
    // Progress goes to the error stream and the closing sentence to the standard output, which is
    // why the output above can be compared as a whole.
    EXPECT_TRUE(r.err.contains(QStringLiteral("dzhost: baking frame 90 of 90\n")))
        << qPrintable(r.err);

    // Read here, without the plug-in: the keys are the scene's own.
    dzScene->clear();
    QString error;
    ASSERT_TRUE(dzLoadScene(dir.filePath(QStringLiteral("by-script.dzs")), &error))
        << qPrintable(error);
    // The keys are copied into strings here because the next load replaces what dzScene holds.
    const QStringList expected = sceneKeys();
    ASSERT_TRUE(dzLoadScene(baked, &error)) << qPrintable(error);
    EXPECT_EQ(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);
    const QStringList keys = sceneKeys();
    EXPECT_EQ(keys, expected);
    // Two empty lists would also compare equal, so this makes the comparison above mean something.
    ASSERT_FALSE(keys.isEmpty());
    const QStringList hips = keys.filter(QStringLiteral("hip ZTranslate"));
    // One row for each of the two figures. The assertion also guards the indexing of hips below.
    ASSERT_EQ(hips.size(), 2);
    // At 160 ticks a frame, the 90 frames start at 0, 160 and so on up to 89 * 160 = 14240. The
    // end of the range, 90 * 160 = 14400, needs a key of its own, checked next.
    EXPECT_TRUE(hips[0].contains(QStringLiteral(" 14240="))) << qPrintable(hips[0]);
    // The frame at the timeline's end holds its last pose.
    EXPECT_TRUE(hips[0].contains(QStringLiteral(" 14400="))) << qPrintable(hips[0]);
    dzScene->clear();

    const QString text = writeText(dir.filePath(QStringLiteral("text.dzs")), "not a scene");
    const QString none = dir.filePath(QStringLiteral("none.dzs"));
    // Status 1 stands for a bake that could not be done, 2 for a command line that makes no sense.
    // The text in says has to appear somewhere in the error output, so paths around it don't
    // matter.
    const struct
    {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--bake"), text, QStringLiteral("--out"), none},
         1,
         "Could not open the scene"},
        {{QStringLiteral("--bake"), dir.filePath(QStringLiteral("gone.dzs")),
          QStringLiteral("--out"), none},
         1,
         "Could not open the scene"},
        {{QStringLiteral("--bake"), QStringLiteral("timelines.dzs"), QStringLiteral("--out"),
          dir.path()},
         1,
         "is a folder; --out names the scene file to write."},
        {{QStringLiteral("--bake"), QStringLiteral("timelines.dzs"), QStringLiteral("--out"),
          dir.filePath(QStringLiteral("no/such/folder/x.dzs"))},
         1,
         "does not exist."},
        {{QStringLiteral("--bake"), QStringLiteral("timelines.dzs"), QStringLiteral("--out"), none,
          QStringLiteral("--plugin"), dir.filePath(QStringLiteral("nothing.so"))},
         1,
         "There are no timelines to bake: the plug-in is not loaded."},
        {{QStringLiteral("--bake"), QStringLiteral("timelines.dzs")}, 2, "--bake needs --out FILE"},
        {{QStringLiteral("--bake"), QStringLiteral("timelines.dzs"), QStringLiteral("--out"), none,
          QStringLiteral("--frames"), QStringLiteral("1-2")},
         2,
         "--bake takes only --out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        // Each case runs in the same folder, so timelines.dzs from the first run is still there to
        // be named.
        const HostRun bad = runHost(QStringList{QStringLiteral("--settings"), settings} + c.args,
                                    HostDisplay::None, dir.path());
        EXPECT_EQ(bad.status, c.status);
        EXPECT_TRUE(bad.err.contains(QLatin1String(c.says))) << qPrintable(bad.err);
        EXPECT_TRUE(bad.out.isEmpty());
    }
    // One check after the loop is enough, since a file written by any of the cases that name this
    // output would still be there.
    EXPECT_FALSE(QFile::exists(none));
}

// The frame count of a bake comes from the scene's time step and animation range: a scene of one
// tick a frame over days is refused in one sentence rather than walked for hours.
TEST(HeadlessBake, AnAnimationRangeOfMoreFramesThanABakeTakesIsRefused)
{
    QTemporaryDir dir;
    dzScene->clear();
    // One tick a frame over 0 to INT_MAX gives 2147483647 / 1 frames, the very number the refusal
    // has to print, so the count must get through without overflowing.
    dzScene->setTimeStep(1);
    dzScene->setAnimRange(DzTimeRange(0, INT_MAX));
    const QString scene = dir.filePath(QStringLiteral("huge.dzs"));
    QString error;
    // The scene is written by this process, so the host run has just the bake to refuse.
    ASSERT_TRUE(dzSaveScene(scene, &error)) << qPrintable(error);
    dzScene->clear();
    const QString out = dir.filePath(QStringLiteral("out.dzs"));
    const HostRun r = runHost({QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                               QStringLiteral("--bake"), scene, QStringLiteral("--out"), out},
                              HostDisplay::None, dir.path());
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds 2147483647 frames at its time step of 1 "
                                              "ticks; a bake takes at most 1000000.")))
        << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(out));
}

// Ctrl+C during a long bake stops it after the frame it is on and writes nothing: a scene file
// half baked is no file to leave behind.
TEST(HeadlessBake, CtrlCStopsTheBakeAndWritesNothing)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("s.ini"));
    // Thirty walks at 600 frames a second: 18 000 frames.
    const QString script = writeText(dir.filePath(QStringLiteral("make.js")), R"(
        var timeline = App.findObject("MvMaster");
        App.addFigure();
        for (var i = 0; i < 30; ++i)
            if (!timeline.insertClip("vivBlocks/Vivanto/walk/Walk_Forward.mva"))
                throw new Error(timeline.lastError);
        Scene.setTimeStep(8);
        if (!App.saveScene("long.dzs"))
            throw new Error(App.lastError);
    )");
    const HostRun made =
        runHost({QStringLiteral("--settings"), settings, QStringLiteral("--no-window"),
                 QStringLiteral("--script"), script},
                HostDisplay::None, dir.path());
    ASSERT_EQ(made.status, 0) << qPrintable(made.err);

    // runHost() returns after the program has ended, so the process is driven by hand here to
    // reach it with a signal while it works.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    const QString out = dir.filePath(QStringLiteral("baked.dzs"));
    p.start(QStringLiteral(DZHOST_PATH), {QStringLiteral("--settings"), settings,
                                          QStringLiteral("--bake"), QStringLiteral("long.dzs"),
                                          QStringLiteral("--out"), out});
    ASSERT_TRUE(p.waitForStarted());
    // waitForReadyRead() watches the current read channel, which is the standard output unless
    // changed. Without this line the loop would not wake up for progress lines.
    p.setReadChannel(QProcess::StandardError);
    // The first progress line says the bake runs.
    QByteArray err;
    // Sending the signal before this text is seen could hit the program while it starts, and would
    // not test stopping a bake. A wait that fails ends the loop, and the assertion after it
    // reports what had been printed.
    while (!err.contains("baking frame") && p.waitForReadyRead(60000))
        err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("baking frame")) << err.constData();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    // Adds what was printed after the signal to the progress already read, so the checks below see
    // the whole error output.
    err += p.readAllStandardError();
    // A program ended by the default action of SIGINT would count as a crash here. A normal exit
    // shows that the host handled the signal itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // 128 plus 2, the number of SIGINT, is the status a shell reports for a program stopped by
    // Ctrl+C.
    EXPECT_EQ(p.exitCode(), 130) << err.constData();
    EXPECT_TRUE(err.contains("Stopped by Ctrl+C after ")) << err.constData();
    // Had the last frame been reached, the signal would have come too late to prove anything.
    EXPECT_FALSE(err.contains("baking frame 18000 of 18000")) << err.constData();
    EXPECT_FALSE(QFile::exists(out));
    // Hidden files are listed as well, so a partly written file under a dotted name would show up.
    // The long scene and the script that made it are all that may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"long.dzs", "make.js"}));
}
