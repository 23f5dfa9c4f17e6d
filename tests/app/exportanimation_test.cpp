// dzhost --export and File > Export Animation...: a composed timeline written to glTF and BVH,
// read back by the import (vivclip import) and compared with the scene's own figure, frame by
// frame; and every refusal leaves no file.

#include "clipinput.h"
#include "dzbone.h"
#include "dzhostwindow.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "figuretarget.h"
#include "hostrun.h"
#include "mocapmath.h"
#include "mocapreader.h"
#include "nodetable.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The outcome of one run of the command line tool. A status of -1 stands for a run that gave no
// exit code.
struct ToolRun
{
    int status = -1;
    QString out, err;
};

// Runs the tool to its end with workDir as its current folder, so tests can pass bare file names.
// A tool that does not start, or is still running after two minutes, comes back with status -1 and
// empty texts, which the callers' status checks turn into a failure.
ToolRun runVivclip(const QStringList& args, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(VIVCLIP_PATH), args);
    ToolRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits for the killed process to go, since a QProcess must not be destroyed while its
        // program still runs.
        p.waitForFinished();
        return r;
    }
    // After a crash the exit code means nothing, so it is replaced by -1 and cannot pass for a 0.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Text that is not a JSON object gives an empty one, whose missing values read as 0 or as an empty
// string.
QJsonObject json(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Two figures with timelines of the sample library's clips: a walk, a turn and a walk, and a
// dance.
const char kMakeScene[] = R"(
    var timeline = App.findObject("MvMaster");
    App.addFigure();
    ["walk/Walk_Forward", "walk/Turn_Left_90", "walk/Walk_Forward"].forEach(function (clip) {
        if (!timeline.insertClip("vivBlocks/Vivanto/" + clip + ".mva"))
            throw new Error(timeline.lastError);
    });
    App.addFigure();
    if (!timeline.insertClip("vivBlocks/Vivanto/dance/Dance_Twist.mva"))
        throw new Error(timeline.lastError);
    if (!App.saveScene("timelines.dzs"))
        throw new Error(App.lastError);
)";

// Differences in degrees; count is the number of segments compared over all frames, not the number
// of frames.
struct Angles
{
    double mean = 0, max = 0;
    long count = 0;
};

// How far the clip, played on the standard figure, is from the figure of the scene now loaded,
// at every frame: the angle between each bone's segment (parent pivot to its pivot) in the two.
Angles compareWithScene(const QString& clip, const QString& figureName)
{
    Angles a;
    std::string error;
    const int handle = loadClipOrFail(clip.toStdString(), &error);
    // The fatal ASSERT macros need a function that returns void, so these checks are the EXPECT
    // kind and the return below stops by hand. The caller then sees a count of 0.
    EXPECT_GE(handle, 0) << error;
    auto* figure = qobject_cast<DzSkeleton*>(dzScene->findNode(figureName));
    EXPECT_NE(figure, nullptr);
    if (handle < 0 || !figure)
        return a;
    // The figure's bones are collected in the target's order, so one index b means the same bone
    // in target.bones, bones and played.
    const MvTargetSkeleton target = standardFigureTarget();
    std::vector<DzBone*> bones;
    for (const MvTargetBone& b : target.bones)
        bones.push_back(figure->findBone(QString::fromStdString(b.name)));
    MvFigureStage stage;
    std::vector<MvVec> played;
    const DzTime step = dzScene->getTimeStep();
    // Both ends count: a range that ends at frame 90 gives 91 frames.
    const int frames = int(dzScene->getAnimRange().getEnd() / step) + 1;
    double sum = 0;
    for (int f = 0; f < frames; ++f) {
        const DzTime t = DzTime(f) * step;
        // The scene counts in ticks and the clip in whole milliseconds. At 30 frames a second
        // frame 45 is exactly 1500, while frame 1 is 33.3 and is played at 33.
        stage.pose(handle, int32_t(std::llround(f * 1000.0 * step / DZ_TICKS_PER_SECOND)));
        stage.bonePositions(&played);
        // Starts at 1 because the first bone is the root and has no parent to draw a segment from.
        for (size_t b = 1; b < target.bones.size(); ++b) {
            const int p = target.bones[b].parent;
            // Differences of two positions drop the place of the figure, so only the directions of
            // the segments are compared; a figure that stands elsewhere would not show here.
            const DzVec3 s = bones[b]->getWSPos(t) - bones[size_t(p)]->getWSPos(t);
            const MvVec inScene(s.m_x, s.m_y, s.m_z);
            const MvVec inClip = played[b] - played[size_t(p)];
            // A segment of almost no length has no usable direction. It is left out of the count
            // too, so a test that expects an exact count notices it.
            if (inScene.length() < 1e-3)
                continue;
            const double deg = angleBetweenDeg(inScene, inClip);
            sum += deg;
            a.max = std::max(a.max, deg);
            ++a.count;
        }
    }
    // With nothing compared mean and max stay 0, which looks like a perfect match; callers
    // therefore check count as well.
    a.mean = a.count ? sum / double(a.count) : 0;
    return a;
}

// Gives each test a folder of its own with the saved scene timelines.dzs and a settings file in
// it. Exports and bakes go through host() and leave their results in that folder; the tests then
// load them into dzScene, the scene of the test process itself, to measure them.
class ExportAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vivengine::registerStandardNodes();
        settings = dir.filePath(QStringLiteral("s.ini"));
        const HostRun made = runScript(dir, QByteArray(kMakeScene),
                                       QStringList{QStringLiteral("--settings"), settings});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the scene.
        ASSERT_EQ(made.status, 0) << qPrintable(made.err);
    }
    // dzScene is global and outlives the fixture. Clearing it here also covers a test that an
    // ASSERT ended before its own clear().
    void TearDown() override { dzScene->clear(); }

    // Runs the host without a display in the test's folder, so scenes and output files can be
    // named without a path.
    HostRun host(const QStringList& args)
    {
        return runHost(QStringList{QStringLiteral("--settings"), settings} + args,
                       HostDisplay::None, dir.path());
    }

    QTemporaryDir dir;
    QString settings;
};

// Follows one movement along two ways and compares the ends: baked to keys by the host, and
// exported, imported as a clip and played on the standard figure. The figure is named in the
// export because the scene holds two and a BVH file takes only one.
TEST_F(ExportAnimation, AComposedTimelineComesBackThroughBothFormatsAsTheSceneMovedIt)
{
    // The scene as the timelines pose it, as keys a host without the plug-in plays.
    const HostRun baked = host({QStringLiteral("--bake"), QStringLiteral("timelines.dzs"),
                                QStringLiteral("--out"), QStringLiteral("baked.dzs")});
    ASSERT_EQ(baked.status, 0) << qPrintable(baked.err);

    // Every round writes back.mva anew and reads it before the next one starts.
    for (const QString& file : {QStringLiteral("walk.bvh"), QStringLiteral("walk.glb"),
                               QStringLiteral("walk.gltf")}) {
        SCOPED_TRACE(qPrintable(file));
        const HostRun r = host({QStringLiteral("--export"), QStringLiteral("timelines.dzs"),
                                QStringLiteral("--out"), file, QStringLiteral("--figure"),
                                QStringLiteral("Figure")});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        // The walks and the turn: 3 s at 30 frames a second, frames 0 to 90.
        EXPECT_EQ(r.out, QStringLiteral("91 frames exported to %1\n").arg(file));
        EXPECT_TRUE(r.err.contains(QStringLiteral("exporting frame 91 of 91")));

        const ToolRun in =
            runVivclip({QStringLiteral("import"), file, QStringLiteral("back.mva")}, dir.path());
        ASSERT_EQ(in.status, 0) << qPrintable(in.err);
        const QJsonObject summary = json(in.out);
        EXPECT_EQ(summary[QStringLiteral("map")].toString(), QStringLiteral("standard"));
        // Both numbers describe the same three clips of 1000 ms: 90 steps of a thirtieth of a
        // second, and one frame more for the start.
        EXPECT_EQ(summary[QStringLiteral("frames")].toInt(), 91);
        EXPECT_EQ(summary[QStringLiteral("duration")].toInt(), 3000);
        EXPECT_EQ(summary[QStringLiteral("up")].toString(), QStringLiteral("y"));
        // glTF is in metres, so its positions are multiplied by 100 to reach the figure's units;
        // the BVH file is in those units already.
        EXPECT_NEAR(summary[QStringLiteral("scale")].toDouble(), file.endsWith("bvh") ? 1 : 100,
                    1e-3);

        // Against the file...
        const ToolRun check = runVivclip(
            {QStringLiteral("import"), QStringLiteral("--check"), file, QStringLiteral("back.mva")},
            dir.path());
        ASSERT_EQ(check.status, 0) << qPrintable(check.err);
        // The mean is held ten times tighter than the maximum: a single bone may be off a little
        // at one frame, but not the movement as a whole.
        EXPECT_LT(json(check.out)[QStringLiteral("meanDeg")].toDouble(), 0.05);
        EXPECT_LT(json(check.out)[QStringLiteral("maxDeg")].toDouble(), 0.5);

        // ...and against the scene itself, every bone at every frame.
        QString error;
        // The baked scene is used and not timelines.dzs, because its keys alone move the figure
        // and no timeline has to run in this process.
        ASSERT_TRUE(dzLoadScene(dir.filePath(QStringLiteral("baked.dzs")), &error))
            << qPrintable(error);
        const Angles a = compareWithScene(dir.filePath(QStringLiteral("back.mva")),
                                          QStringLiteral("Figure"));
        // The figure has 53 bones, so 52 segments with a parent, at 91 frames: 4732 comparisons.
        // The exact number shows that no frame is missing and no segment was skipped as too short.
        EXPECT_EQ(a.count, 91L * 52);
        EXPECT_LT(a.mean, 0.05);
        EXPECT_LT(a.max, 0.5);
        dzScene->clear();
    }
}

// Without --figure both figures go into the file, one take each. The test reads the file directly
// for names and key times, then sends the second take through the import to see that it kept its
// own joints.
TEST_F(ExportAnimation, AGltfFileHoldsOneAnimationAFigureEachOnItsOwnNodes)
{
    const HostRun r = host({QStringLiteral("--export"), QStringLiteral("timelines.dzs"),
                            QStringLiteral("--out"), QStringLiteral("both.glb")});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    MvMocapSource source;
    std::string error;
    ASSERT_TRUE(readMocapFile(dir.filePath(QStringLiteral("both.glb")).toStdString(), &source,
                              &error))
        << error;
    ASSERT_EQ(source.takes.size(), 2u);
    EXPECT_EQ(source.takes[0].name, "Figure");
    EXPECT_EQ(source.takes[1].name, "Figure 2");
    // Both figures have an lThigh; the figure's name in front keeps the two apart.
    EXPECT_GE(findJoint(source, "Figure:lThigh"), 0);
    EXPECT_GE(findJoint(source, "Figure 2:lThigh"), 0);
    // A key a frame at the scene's 30 frames a second, over the animation range.
    EXPECT_EQ(source.takes[0].frameTimes.size(), 91u);
    // Frame times are in seconds, so the second key lies at a thirtieth.
    EXPECT_NEAR(source.takes[0].frameTimes[1], 1.0 / 30, 1e-6);

    // The second figure's take imports onto its own joints and follows its dance.
    const ToolRun in = runVivclip({QStringLiteral("import"), QStringLiteral("both.glb"),
                                   QStringLiteral("dance.mva"), QStringLiteral("--take"),
                                   QStringLiteral("1")},
                                  dir.path());
    ASSERT_EQ(in.status, 0) << qPrintable(in.err);
    // Takes are counted from 0, so --take 1 is "Figure 2", and the joints the import reports must
    // carry that name.
    EXPECT_TRUE(in.out.contains(QStringLiteral("{\"joint\": \"Figure 2:lThigh\"")))
        << qPrintable(in.out);
    const HostRun baked = host({QStringLiteral("--bake"), QStringLiteral("timelines.dzs"),
                                QStringLiteral("--out"), QStringLiteral("baked.dzs")});
    ASSERT_EQ(baked.status, 0) << qPrintable(baked.err);
    QString loadError;
    ASSERT_TRUE(dzLoadScene(dir.filePath(QStringLiteral("baked.dzs")), &loadError));
    const Angles a =
        compareWithScene(dir.filePath(QStringLiteral("dance.mva")), QStringLiteral("Figure 2"));
    // The exact count does not matter here; it only has to show that the maximum below comes from
    // real comparisons.
    EXPECT_GT(a.count, 0);
    EXPECT_LT(a.max, 0.5);
}

// Checks joint positions and not just directions, since the hip is moved as well as turned. The
// scene has keys and no timeline, so it can be loaded and measured here without baking it first.
TEST_F(ExportAnimation, AFigureWithoutATimelineGoesOutAsItsKeysMoveIt)
{
    // Keys only: the left leg swings forward and back while the figure turns and steps.
    const HostRun made = runScript(dir, QByteArray(R"(
        App.addFigure("Keyed");
        App.setRotation("lThigh", 0, 0, 0, 0);
        App.setRotation("lThigh", 15, 40, 0, 0);
        App.setRotation("lThigh", 30, -20, 10, 0);
        App.setRotation("hip", 0, 0, 0, 0);
        App.setRotation("hip", 30, 0, 60, 0);
        App.setPosition("hip", 30, 20, 0, 35);
        if (!App.saveScene("keys.dzs"))
            throw new Error(App.lastError);
    )"), QStringList{QStringLiteral("--settings"), settings}, QStringLiteral("keys.js"));
    ASSERT_EQ(made.status, 0) << qPrintable(made.err);
    QString error;
    for (const QString& file : {QStringLiteral("keys.bvh"), QStringLiteral("keys.glb")}) {
        SCOPED_TRACE(qPrintable(file));
        const HostRun r = host({QStringLiteral("--export"), QStringLiteral("keys.dzs"),
                                QStringLiteral("--out"), file, QStringLiteral("--frames"),
                                QStringLiteral("0-30")});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        MvMocapSource source;
        std::string why;
        // The file and the scene are read side by side: the file's frames start at scene frame 0,
        // so index f is the same moment in both.
        ASSERT_TRUE(readMocapFile(dir.filePath(file).toStdString(), &source, &why)) << why;
        ASSERT_TRUE(dzLoadScene(dir.filePath(QStringLiteral("keys.dzs")), &error))
            << qPrintable(error);
        // Looked up again in every round, because the clear() at the end of the round removes the
        // figure this pointer names.
        auto* figure = qobject_cast<DzSkeleton*>(dzScene->findNode(QStringLiteral("Keyed")));
        ASSERT_NE(figure, nullptr);
        const double unit = file.endsWith(QLatin1String(".glb")) ? 0.01 : 1.0; // glTF: metres
        std::vector<MvJointPose> pose;
        double worst = 0;
        // Samples frames 0, 5, 10 and so on to 30, which takes in the keys at 0, 15 and 30 and the
        // interpolated frames between them.
        for (int f = 0; f <= 30; f += 5) {
            takePose(source, source.takes[0], source.takes[0].frameTimes[size_t(f)], pose);
            const DzTime t = DzTime(f) * dzScene->getTimeStep();
            for (const char* bone : {"hip", "lThigh", "lShin", "lFoot", "rFoot", "head"}) {
                const DzVec3 p = figure->findBone(QString::fromLatin1(bone))->getWSPos(t);
                const int j = findJoint(source, bone);
                ASSERT_GE(j, 0) << bone;
                // Brings the file's position back to scene units: a height of 1.5 in the glb file
                // becomes 150.
                const MvVec inFile = pose[size_t(j)].pos * (1.0 / unit);
                worst = std::max(worst, (inFile - MvVec(p.m_x, p.m_y, p.m_z)).length());
            }
        }
        // Where every joint is, to a hundredth of a unit (the figure is 150 tall).
        EXPECT_LT(worst, 0.01);
        dzScene->clear();
    }
}

// Runs a table of command lines that must fail, and checks for each the exit status, a part of the
// message, an empty standard output and an unchanged folder.
TEST_F(ExportAnimation, RefusalsNameTheReasonAndWriteNothing)
{
    // A file from before the export, which a refusal must neither remove nor empty.
    QFile earlier(dir.filePath(QStringLiteral("kept.glb")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const QString none = dir.filePath(QStringLiteral("none.glb"));
    const struct
    {
        QStringList args;
        // 2 is for a wrong set of options (no --out, or an option --export does not take); 1 is
        // for options whose values are refused.
        int status;
        // Only a part of the message has to match, so some cases give just its telling words.
        const char* says;
    } cases[] = {
        {{QStringLiteral("--out"), QStringLiteral("walk.obj")}, 1,
         "\"walk.obj\" is not a file type animation is exported to (.obj); give a .glb, .gltf "
         "or .bvh file."},
        {{QStringLiteral("--out"), QStringLiteral("walk")}, 1, "(it has no extension)"},
        {{QStringLiteral("--out"), QStringLiteral("no/such/folder/x.glb")}, 1,
         "The folder of \"no/such/folder/x.glb\" does not exist."},
        {{QStringLiteral("--out"), dir.path() + QStringLiteral("/.")}, 1,
         "not a file type"},
        {{QStringLiteral("--out"), QStringLiteral("both.bvh")}, 1,
         "A BVH file holds one figure and there are 2; choose one (--figure NAME) or export to "
         ".glb."},
        {{QStringLiteral("--out"), none, QStringLiteral("--figure"), QStringLiteral("Nobody")},
         1, "The scene has no figure named \"Nobody\"."},
        {{QStringLiteral("--out"), none, QStringLiteral("--frames"), QStringLiteral("100-900")},
         1, "The frames 100-900 lie outside the scene's frames 0-90."},
        {{QStringLiteral("--out"), none, QStringLiteral("--frames"), QStringLiteral("x")}, 1,
         "--frames wants FIRST-LAST"},
        {{QStringLiteral("--out"), QStringLiteral("kept.glb"), QStringLiteral("--figure"),
          QStringLiteral("Nobody")},
         1, "no figure named"},
        {{}, 2, "--export needs --out FILE"},
        {{QStringLiteral("--out"), none, QStringLiteral("--size"), QStringLiteral("10x10")}, 2,
         "--export takes only --out, --figure and --frames"},
    };
    // Taken once, after the scene and kept.glb are there, and compared after each case. Hidden
    // entries are listed too, so a temporary file left behind would show.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs |
                                                          QDir::NoDotAndDotDot | QDir::Hidden);
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        const HostRun r =
            host(QStringList{QStringLiteral("--export"), QStringLiteral("timelines.dzs")} +
                 c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                             QDir::Hidden),
                  before);
    }
    // The listing compares names only, so the content is read to see that kept.glb was not
    // overwritten.
    QFile kept(dir.filePath(QStringLiteral("kept.glb")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    // A scene without figures.
    const HostRun empty = runScript(dir, QByteArray("App.saveScene('empty.dzs');"),
                                    QStringList{QStringLiteral("--settings"), settings},
                                    QStringLiteral("empty.js"));
    // This scene is saved after the table has run, as a new file in the folder would upset the
    // comparison with the earlier listing.
    ASSERT_EQ(empty.status, 0) << qPrintable(empty.err);
    const HostRun r = host({QStringLiteral("--export"), QStringLiteral("empty.dzs"),
                            QStringLiteral("--out"), none});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The scene has no figure to export.")))
        << qPrintable(r.err);
    // The listing is not compared again after this last run, so the output file is looked for by
    // name.
    EXPECT_FALSE(QFile::exists(none));
}

// Does the round trip with the tool alone, without a host or a scene: the clip is exported,
// imported again, and both clips are played on the standard figure. The path of the source clip is
// passed in full because the tool runs in the temporary folder.
TEST_F(ExportAnimation, VivclipExportsAClipOnTheStandardFigure)
{
    const QString clip =
        QStringLiteral(VIVANTO_SOURCE_DIR "/content/vivBlocks/Vivanto/walk/Turn_Left_90.mva");
    for (const QString& file : {QStringLiteral("turn.bvh"), QStringLiteral("turn.glb")}) {
        SCOPED_TRACE(qPrintable(file));
        const ToolRun r = runVivclip({QStringLiteral("export"), clip, file}, dir.path());
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        // The root counts here, so this is one more than the 52 segments compared elsewhere.
        EXPECT_EQ(json(r.out)[QStringLiteral("bones")].toInt(), 53);
        const ToolRun in =
            runVivclip({QStringLiteral("import"), file, QStringLiteral("back.mva")}, dir.path());
        ASSERT_EQ(in.status, 0) << qPrintable(in.err);
        // Played back on the figure, the clip and the round trip agree bone by bone.
        MvFigureStage original, back;
        std::string error;
        const int a = loadClipOrFail(clip.toStdString(), &error);
        const int b = loadClipOrFail(dir.filePath(QStringLiteral("back.mva")).toStdString(),
                                     &error);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        const MvTargetSkeleton target = standardFigureTarget();
        double worst = 0;
        std::vector<MvVec> pa, pb;
        // Eleven moments, 0 and 1000 ms included; the clip is 1000 ms long.
        for (int32_t ms = 0; ms <= 1000; ms += 100) {
            // Each clip has a stage of its own, so posing one leaves the other's bones as they are
            // and both can be read for the same moment.
            original.pose(a, ms);
            back.pose(b, ms);
            original.bonePositions(&pa);
            back.bonePositions(&pb);
            for (size_t k = 1; k < target.bones.size(); ++k) {
                const size_t p = size_t(target.bones[k].parent);
                // Segments from parent to bone are compared by angle, in degrees, so the limit
                // below is half a degree for the worst bone at the worst moment.
                worst = std::max(worst, angleBetweenDeg(pa[k] - pa[p], pb[k] - pb[p]));
            }
        }
        EXPECT_LT(worst, 0.5);
    }
    // An extension the tool does not write must end with status 1, a message that lists the usable
    // ones, and no file of that name.
    const ToolRun bad = runVivclip({QStringLiteral("export"), clip, QStringLiteral("x.fbx")},
                                   dir.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("give a .glb, .gltf or .bvh file")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.fbx"))));
}

} // namespace
