/*
 * Checks that rendering writes whole picture files, one a frame, and leaves the scene's time as it
 * was. The fixture's tests call DzFrameRender, or the window's render menu, inside this process
 * and watch the scene and the render manager through their signals. The HeadlessRender tests save
 * a scene with dzSaveScene() and hand the file to the host program as a separate process, whose
 * exit status, output and files they read. Both kinds work on the global dzScene, so each starts
 * by clearing it. Times are in ticks, 4800 a second and 160 a frame unless a test sets another
 * step.
 */
#include "dzapp.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzframerender.h"
#include "dzhostwindow.h"
#include "dzmainwindow.h"
#include "dzprompts.h"
#include "dzrendermgr.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"

#include "hostrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <memory>
#include <set>

namespace {

// Counts the distinct pixel values: a picture of one flat colour gives 1 and an image that failed
// to load gives 0, so a count above a threshold shows that something was drawn.
int colours(const QImage& image)
{
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    }
    return int(seen.size());
}

// A figure whose left arm swings down over the first second, and a scene of two seconds.
DzSkeleton* addSwingingFigure()
{
    DzSkeleton* figure = dzCreateStandardFigure(1.0);
    DzBone* arm = figure->findBone(QStringLiteral("lShldr"));
    arm->getZRotControl()->setValue(DzTime(0), 0.0f);
    arm->getZRotControl()->setValue(DzTime(4800), -80.0f);
    dzScene->addNode(figure);
    // At 160 ticks a frame the scene has frames 0 to 60 and the play range, half of it, frames 0
    // to 30. Tests below count on both: 31 pictures from the menu, and "0-60" in a refusal.
    dzScene->setAnimRange(DzTimeRange(0, 9600));
    dzScene->setPlayRange(DzTimeRange(0, 4800));
    return figure;
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("s.ini")));
        addSwingingFigure();
        m_render.size = QSize(160, 90);
        m_render.camera = DzFrameRender::framedCamera(m_render.camera, m_render.size);
        connect();
    }
    void TearDown() override
    {
        // Goes first: the connection was made without a receiver object, so Qt would not end it
        // with the fixture, and a later time change would call into a destroyed test. It also
        // keeps clear() below from reaching the watcher.
        QObject::disconnect(m_watch);
        dzScene->clear();
        m_app.reset();
    }
    // Whether every time change of a render came with the render and the progress announced.
    void connect()
    {
        m_watch = QObject::connect(dzScene.get(), &DzScene::timeChanged, [this](DzTime t) {
            m_times.append(t);
            if (!dzApp->progressIsActive() || !dzApp->getRenderMgr()->isRendering())
                ++m_unannounced;
        });
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DzApp> m_app;
    DzFrameRender m_render;
    QMetaObject::Connection m_watch;
    QList<DzTime> m_times;
    // Time changes seen outside an announced render. It is only ever raised, so it also counts
    // those a test makes itself.
    int m_unannounced = 0;
};

} // namespace

TEST_F(RenderTest, AnAnimationWritesOneWholePictureAFrameAndPutsTheTimeBack)
{
    // Frame 5, so that putting the time back can be told from leaving it at the first or the last
    // frame.
    dzScene->setTime(800);
    // Forgets the change just made, so that the list holds the render's own. m_unannounced is not
    // reset with it.
    m_times.clear();
    QSignalSpy starting(dzApp->getRenderMgr(), &DzRenderMgr::renderStarting);
    QSignalSpy finished(dzApp->getRenderMgr(), &DzRenderMgr::renderFinished);
    QList<int> reported;
    const DzFrameRender::Result r = m_render.renderAnimation(
        m_dir.path(), QStringLiteral("swing"), 0, 30, [&](int done, int total, int frame) {
            EXPECT_EQ(total, 31);
            // Frames start at 0 here, so frame 30 is reported as 31 done of 31.
            EXPECT_EQ(done, frame + 1);
            reported.append(frame);
            return true;
        });
    EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.written, 31);
    EXPECT_EQ(reported.size(), 31);

    // Every frame in turn, as a renderer moves the time; then back to where it was.
    ASSERT_EQ(m_times.size(), 31 + 1);
    for (int i = 0; i <= 30; ++i)
        EXPECT_EQ(m_times[i], i * 160);
    EXPECT_EQ(dzScene->getTime(), 800);
    EXPECT_EQ(m_unannounced, 1); // only the return to 800, after the render
    EXPECT_EQ(starting.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(dzApp->progressIsActive());

    // entryList() sorts by name, and the four padded digits make that the order of the frames.
    const QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("swing_*")});
    ASSERT_EQ(files.size(), 31);
    EXPECT_EQ(files.first(), QStringLiteral("swing_0000.png"));
    EXPECT_EQ(files.last(), QStringLiteral("swing_0030.png"));
    // Null at first, so the first comparison holds by itself; the later two compare frame 15 with
    // 0 and 30 with 15.
    QImage previous;
    for (const QString& name : {files[0], files[15], files[30]}) {
        SCOPED_TRACE(qPrintable(name));
        const QImage image(m_dir.filePath(name));
        EXPECT_EQ(image.size(), QSize(160, 90));
        EXPECT_GT(colours(image), 20); // not blank
        EXPECT_NE(image, previous);    // the arm moved
        previous = image;
    }
    // Nothing but the pictures (and the settings) is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 31);
}

TEST_F(RenderTest, ACancelledRenderKeepsTheFramesDoneAndSaysItDidNotFinish)
{
    QSignalSpy finished(dzApp->getRenderMgr(), &DzRenderMgr::renderFinished);
    // The callback is asked after each frame: with done at 1 and 2 it goes on, with 3 it stops.
    // The third frame is already written by then, so 5, 6 and 7 remain of 5 to 20.
    const DzFrameRender::Result r = m_render.renderAnimation(
        m_dir.path(), QStringLiteral("cut"), 5, 20, [](int done, int, int) { return done < 3; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("cut_*")}),
              (QStringList{"cut_0005.png", "cut_0006.png", "cut_0007.png"}));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(dzScene->getTime(), 0);

    // A folder that is not there: nothing written, the failure named, the render ended.
    const DzFrameRender::Result bad = m_render.renderAnimation(
        m_dir.filePath(QStringLiteral("missing")), QStringLiteral("x"), 0, 3);
    EXPECT_EQ(bad.written, 0);
    EXPECT_TRUE(bad.error.contains(QStringLiteral("missing/x_0000.png"))) << qPrintable(bad.error);
    // A failed render still announces its end, so a listener that waits for it is not left
    // hanging.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(dzApp->getRenderMgr()->isRendering());
    EXPECT_FALSE(dzApp->progressIsActive());
}

TEST_F(RenderTest, TheRenderMenuAsksForAFileAndWritesTheViewportsPicture)
{
    DzScriptedPrompts prompts;
    DzPromptsScope scope(&prompts);
    DzHostWindow window;
    m_app->setInterface(&window);
    QAction* frame = window.findChild<QAction*>(QStringLiteral("RenderFrame"));
    QAction* animation = window.findChild<QAction*>(QStringLiteral("RenderAnimation"));
    ASSERT_TRUE(frame && animation);

    prompts.answers = {m_dir.filePath(QStringLiteral("still"))}; // no suffix: a PNG
    frame->trigger();
    // The menu has a picture size of its own and does not use the fixture's 160 by 90.
    EXPECT_EQ(QImage(m_dir.filePath(QStringLiteral("still.png"))).size(), QSize(1280, 720));
    prompts.answers = {m_dir.filePath(QStringLiteral("anim.png"))};
    animation->trigger(); // the play range: frames 0 to 30
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("anim_*.png")}).size(), 31);
    prompts.answers = {QString()}; // cancelled: nothing
    frame->trigger();
    prompts.answers = {m_dir.filePath(QStringLiteral("no/such/folder/x.png"))};
    frame->trigger();
    // Taken after both last triggers: the cancelled one must add nothing, so the single warning is
    // from the missing folder.
    const QList<DzScriptedPrompts::Prompt> warnings = prompts.ofKind(DzScriptedPrompts::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].caption, QStringLiteral("Render Frame"));
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("no/such/folder/x.png")));
    // The window is local and dies before the fixture's application, so the application must let
    // go of it first.
    m_app->setInterface(nullptr);
}

// The command line: a render without a display, and each mistake in one sentence.
TEST(HeadlessRender, WritesTheFramesOrSaysInOneSentenceWhyNot)
{
    QTemporaryDir dir;
    dzScene->clear();
    addSwingingFigure();
    const QString scene = dir.filePath(QStringLiteral("swing.dzs"));
    QString error;
    // The host runs as another process and cannot see this dzScene; the file carries the scene to
    // it.
    ASSERT_TRUE(dzSaveScene(scene, &error)) << qPrintable(error);
    dzScene->clear();
    const QString settings = dir.filePath(QStringLiteral("s.ini"));
    const QString out = dir.filePath(QStringLiteral("frames"));

    const HostRun r =
        runHost({QStringLiteral("--settings"), settings, QStringLiteral("--render"), scene,
                 QStringLiteral("--out"), out, QStringLiteral("--frames"), QStringLiteral("10-19"),
                 QStringLiteral("--size"), QStringLiteral("64x36")});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // Both ends of 10-19 count, which makes ten. The result goes to standard output and the
    // progress to standard error.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("10 frames written to "))) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains(QStringLiteral("dzhost: frame 19 (10 of 10)"))) << qPrintable(r.err);
    const QStringList files = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 10);
    EXPECT_EQ(files.first(), QStringLiteral("swing_0010.png"));
    EXPECT_EQ(QImage(QDir(out).filePath(files.last())).size(), QSize(64, 36));
    // A render is no visit of the window: the settings stay as they were.
    EXPECT_FALSE(QFile::exists(settings));

    QFile text(dir.filePath(QStringLiteral("text.dzs")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a scene");
    // Closed now so that the host processes find the text on the disk.
    text.close();
    // The arguments of each run and a part of the sentence it must print. text.dzs serves twice,
    // as a scene that cannot be read and as an output folder that is really a file.
    const struct
    {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--render"), text.fileName(), QStringLiteral("--out"), out},
         "Could not open the scene"},
        {{QStringLiteral("--render"), dir.filePath(QStringLiteral("none.dzs")),
          QStringLiteral("--out"), out},
         "Could not open the scene"},
        {{QStringLiteral("--render"), scene, QStringLiteral("--out"), text.fileName()},
         "cannot be written to: it is a file."},
        {{QStringLiteral("--render"), scene, QStringLiteral("--out"),
          text.fileName() + QStringLiteral("/sub")},
         "cannot be written to: it cannot be made."},
        {{QStringLiteral("--render"), scene, QStringLiteral("--out"), out,
          QStringLiteral("--frames"), QStringLiteral("50-70")},
         "The frames 50-70 lie outside the scene's frames 0-60."},
        {{QStringLiteral("--render"), scene, QStringLiteral("--out"), out,
          QStringLiteral("--frames"), QStringLiteral("9-3")},
         "--frames wants FIRST-LAST"},
        {{QStringLiteral("--render"), scene, QStringLiteral("--out"), out, QStringLiteral("--size"),
          QStringLiteral("0x10")},
         "--size wants WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        const HostRun bad = runHost(QStringList{QStringLiteral("--settings"), settings} + c.args);
        EXPECT_EQ(bad.status, 1);
        EXPECT_TRUE(bad.err.contains(QLatin1String(c.says))) << qPrintable(bad.err);
        // One line break means one message, with no progress or usage text around it.
        EXPECT_EQ(bad.err.count(QLatin1Char('\n')), 1) << qPrintable(bad.err);
        EXPECT_TRUE(bad.out.isEmpty());
    }
    // Nothing more was written by the runs that failed.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 10);
}

// A render's frame count comes from a scene or a script, so it is bounded before anything is
// sized by it: 2^31 frames once reserved room for every frame's result and ended in bad_alloc.
TEST_F(RenderTest, ARangeOfMoreFramesThanARenderTakesIsRefusedBeforeAFrameIsDrawn)
{
    QSignalSpy started(dzApp->getRenderMgr(), &DzRenderMgr::renderStarting);
    // Counts of 2^31 and 2^32 do not fit an int, so they cannot be worked out in one. The last
    // case runs from -5 to kMaxFrames - 5, which is kMaxFrames + 1 frames: one too many.
    const struct
    {
        int first, last;
    } cases[] = {{0, INT_MAX}, {INT_MIN, INT_MAX}, {-5, int(DzFrameRender::kMaxFrames) - 5}};
    for (const auto& c : cases) {
        const DzFrameRender::Result r =
            m_render.renderAnimation(m_dir.path(), QStringLiteral("huge"), c.first, c.last);
        EXPECT_EQ(r.written, 0);
        EXPECT_TRUE(r.error.contains(QStringLiteral("more than a render takes")))
            << qPrintable(r.error);
    }
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(m_times.isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("huge*")}).isEmpty());
}

// A scene of one tick a frame and a play range of days, rendered from the command line: refused
// in one sentence. And Ctrl+C during a long render stops it with every frame file whole.
TEST(HeadlessRender, AHugePlayRangeIsRefusedAndCtrlCLeavesWholeFramesOnly)
{
    QTemporaryDir dir;
    dzScene->clear();
    addSwingingFigure();
    // With one tick a frame, 0 to INT_MAX is 2^31 frames.
    dzScene->setTimeStep(1);
    dzScene->setAnimRange(DzTimeRange(0, INT_MAX));
    dzScene->setPlayRange(DzTimeRange(0, INT_MAX));
    const QString huge = dir.filePath(QStringLiteral("huge.dzs"));
    QString error;
    ASSERT_TRUE(dzSaveScene(huge, &error)) << qPrintable(error);
    // The step of 160 is put back before the second scene: 5000 * 160 is 800000 ticks, frames 0 to
    // 5000.
    dzScene->setTimeStep(160);
    dzScene->setAnimRange(DzTimeRange(0, 5000 * 160));
    dzScene->setPlayRange(DzTimeRange(0, 5000 * 160));
    const QString long_ = dir.filePath(QStringLiteral("long.dzs"));
    ASSERT_TRUE(dzSaveScene(long_, &error)) << qPrintable(error);
    dzScene->clear();
    const QString settings = dir.filePath(QStringLiteral("s.ini"));
    const QString out = dir.filePath(QStringLiteral("frames"));

    const HostRun r = runHost({QStringLiteral("--settings"), settings, QStringLiteral("--render"),
                               huge, QStringLiteral("--out"), out, QStringLiteral("--size"),
                               QStringLiteral("16x9")});
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("more than a render takes"))) << qPrintable(r.err);
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << qPrintable(r.err);
    EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.png")}).isEmpty());

    // Not runHost(): the process has to be interrupted while it runs, so its id is needed here.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DZHOST_PATH),
            {QStringLiteral("--settings"), settings, QStringLiteral("--render"), long_,
             QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("32x18")});
    ASSERT_TRUE(p.waitForStarted());
    // Interrupted once some frames are on the disk.
    QElapsedTimer waited;
    waited.start();
    // Waits for 20 frames or a minute. waitForFinished(20) serves as a pause of 20 ms that ends
    // early if the process does.
    while (QDir(out).entryList({QStringLiteral("long_*.png")}).size() < 20 &&
           waited.elapsed() < 60000)
        p.waitForFinished(20);
    ASSERT_EQ(p.state(), QProcess::Running) << "the render ended before it could be interrupted";
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // 128 + 2, the number of SIGINT, as a shell reports it. Together with NormalExit it shows that
    // the program caught the signal and exited by itself.
    EXPECT_EQ(p.exitCode(), 130);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Stopped by Ctrl+C"))) << qPrintable(err);
    // Hidden files are listed too, so a temporary file left by the interrupted write would fail
    // the name check.
    const QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
    // At least 20 were there before the signal and must stay; fewer than 5000 shows that the
    // render stopped early.
    EXPECT_GE(left.size(), 20);
    EXPECT_LT(left.size(), 5000);
    for (const QString& name : left) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("long_")) && name.endsWith(QStringLiteral(".png")))
            << qPrintable(name);
        EXPECT_EQ(QImage(QDir(out).filePath(name)).size(), QSize(32, 18)) << qPrintable(name);
    }
}
