// The pad's script interface, and the pad inside the host's own window as a user of dzhost meets
// it (Edit > Undo of pointer keys).

#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzhostwindow.h"
#include "dzpointcontrol0.h"
#include "dzprompts.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvpadlayer.h"
#include "mvpadlayerview.h"
#include "mvpadlinks.h"
#include "mvpadpose.h"
#include "mvpadscript.h"
#include "padtestutil.h"
#include "player.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

using namespace vivengine;

namespace {

// Gives each test a pad host, a standard figure in the scene and the script object found by its
// name under the pane. The script is a descendant of the pane, so m_script is valid only while
// m_host lives.
class PadScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        // Live steering state is shared beyond one fixture, so it is reset before a new host is
        // made.
        mvPadResetLiveSteeringForTests();
        m_host = std::make_unique<PadHost>();
        m_figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
        dzScene->addNode(m_figure);
        m_script = m_host->pane()->findChild<MvPadScript*>(QStringLiteral("vivPadScript"));
        ASSERT_NE(m_script, nullptr);
    }
    void TearDown() override
    {
        m_host.reset();
        dzScene->clear();
    }
    QString clip(const char* name, float angle = 30.0f)
    {
        return writeTestClip(m_host->dir(), QLatin1String(name), angle);
    }
    // Builds the argument of stroke(): one {x, y, milliseconds} list for each sample.
    QVariantList samples(std::initializer_list<std::array<double, 3>> list)
    {
        QVariantList out;
        for (const auto& s : list)
            out.append(QVariant(QVariantList{s[0], s[1], s[2]}));
        return out;
    }

    std::unique_ptr<PadHost> m_host;
    DzSkeleton* m_figure = nullptr;
    MvPadScript* m_script = nullptr;
};

} // namespace

TEST_F(PadScript, DotsFromClipFilesCapturedAndApplied)
{
    DzFloatProperty* fore = m_figure->findBone(QStringLiteral("lForeArm"))->getYRotControl();
    // A dot takes the figure's pose at the moment it is added, so the forearm is set first: dot 0
    // holds 15 and dot 1 will hold 45.
    fore->setValue(15.0f);
    EXPECT_EQ(m_script->addDot(clip("s_Wave_Hello"), 10.7, -20.2), 0);
    EXPECT_TRUE(m_script->lastError().isEmpty());
    fore->setValue(45.0f);
    EXPECT_EQ(m_script->addDot(clip("Bow"), 80, 0), 1);

    const QVariantList dots = m_script->dots();
    ASSERT_EQ(dots.size(), 2);
    const QVariantMap first = dots[0].toMap();
    // Truncation is toward zero: 10.7 becomes 10 and -20.2 becomes -20, where rounding down would
    // give -21.
    EXPECT_EQ(first.value("x").toDouble(), 10.0) << "pad points are truncated as drops are";
    EXPECT_EQ(first.value("y").toDouble(), -20.0);
    // The name comes from the file name, with the leading "s_" dropped and the underscore turned
    // into a space.
    EXPECT_EQ(first.value("name").toString(), QStringLiteral("Wave Hello"));
    EXPECT_FALSE(first.value("selected").toBool());
    // The dot added last is the selected one, until applyDot() selects another.
    EXPECT_TRUE(dots[1].toMap().value("selected").toBool());

    EXPECT_TRUE(m_script->applyDot(0));
    EXPECT_NEAR(fore->getValue(), 15.0f, 1e-3);
    EXPECT_TRUE(m_script->dots()[0].toMap().value("selected").toBool());
    fore->setValue(-5.0f);
    // Replaces the pose that dot 1 took at 45 with the current -5. Applying dot 0 next moves the
    // forearm away, so the -5 read afterwards must come from dot 1.
    EXPECT_TRUE(m_script->captureDot(1));
    EXPECT_TRUE(m_script->applyDot(0));
    EXPECT_TRUE(m_script->applyDot(1));
    EXPECT_NEAR(fore->getValue(), -5.0f, 1e-3);

    EXPECT_TRUE(m_script->moveDot(1, 90, 5));
    EXPECT_EQ(m_script->dots()[1].toMap().value("x").toDouble(), 90.0);
    EXPECT_TRUE(m_script->removeDot(0));
    EXPECT_EQ(m_script->dots().size(), 1);

    // The calls run while this array is initialised, in the order written. The loop only reports
    // their results, and lastError() is read once all five are done.
    struct Bad
    {
        bool result;
        const char* what;
    } bad[] = {
        {m_script->addDot(m_host->dir() + "/missing.mva", 0, 0) == -1, "a missing clip"},
        {!m_script->applyDot(5), "no dot 5"},
        {!m_script->captureDot(-1), "no dot -1"},
        {!m_script->setMode(3), "no mode 3"},
        {!m_script->selectLayer(4), "no layer 4"},
    };
    for (const Bad& b : bad)
        EXPECT_TRUE(b.result) << b.what;
    EXPECT_FALSE(m_script->lastError().isEmpty());
    EXPECT_EQ(m_script->dots().size(), 1);

    EXPECT_TRUE(m_script->addLayer(QStringLiteral("Second")));
    EXPECT_EQ(m_script->layerNames(), (QStringList{"Layer 1", "Second"}));
    // A new layer becomes the current one and starts without dots. Going back to layer 0 finds its
    // remaining dot again.
    EXPECT_EQ(m_script->currentLayer(), 1);
    EXPECT_TRUE(m_script->dots().isEmpty());
    EXPECT_TRUE(m_script->selectLayer(0));
    EXPECT_EQ(m_script->dots().size(), 1);
}

TEST_F(PadScript, PointsOffThePadAreRefusedWithAReason)
{
    // A NaN, an infinity or a number past a 32-bit integer once became INT_MIN through an
    // undefined conversion and a dot far off the pad.
    ASSERT_EQ(m_script->addDot(clip("Bow"), 10, 20), 0);
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        // Each pair has just one bad coordinate, so x and y are tested apart. 4294967296 is 2 to
        // the 32nd, and -2147483648.5 would truncate to the lowest 32-bit integer, yet is refused.
        double x, y;
    } points[] = {{nan, 0}, {0, nan}, {inf, 0}, {0, -inf}, {4294967296.0, 0}, {0, -2147483648.5}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(m_script->addDot(clip("Bow"), p.x, p.y), -1);
        EXPECT_TRUE(m_script->lastError().contains(QStringLiteral("lies off the pad")))
            << qPrintable(m_script->lastError());
        EXPECT_FALSE(m_script->moveDot(0, p.x, p.y));
        EXPECT_TRUE(m_script->lastError().contains(QStringLiteral("lies off the pad")));
        EXPECT_FALSE(m_script->insertPointerKey(3, p.x, p.y));
        EXPECT_TRUE(m_script->lastError().contains(QStringLiteral("lies off the pad")));
    }
    ASSERT_EQ(m_script->dots().size(), 1);
    EXPECT_EQ(m_script->dots()[0].toMap().value("x").toDouble(), 10.0);
    EXPECT_EQ(m_script->dots()[0].toMap().value("y").toDouble(), 20.0);
    EXPECT_TRUE(m_script->pointerKeys().isEmpty());
    // The ends of the range are points of the pad.
    EXPECT_TRUE(m_script->moveDot(0, 2147483647.0, -2147483647.0));
    // Edit mode refuses strokes, so the mode is changed first to let the refusal come from the
    // sample.
    EXPECT_TRUE(m_script->setMode(1));
    ASSERT_EQ(m_script->addDot(clip("Wave"), 90, 20), 1);
    const QVariantMap stroke = m_script->stroke(samples({{10, 20, 0}, {nan, 20, 30}}));
    EXPECT_FALSE(stroke.value("ok").toBool());
    // Samples are counted from 0, so "Sample 1" is the second one, which holds the NaN.
    EXPECT_TRUE(stroke.value("error").toString().contains(QStringLiteral("Sample 1: The vivPad point")))
        << qPrintable(stroke.value("error").toString());
}

TEST_F(PadScript, AStrokeReplaysDeterministically)
{
    // With dots 100 units apart, the nearest one changes at x = 50 and x = 150, so a pass from 0
    // to 200 goes through all three clips.
    ASSERT_EQ(m_script->addDot(clip("Alpha"), 0, 0), 0);
    ASSERT_EQ(m_script->addDot(clip("Beta"), 100, 0), 1);
    ASSERT_EQ(m_script->addDot(clip("Gamma"), 200, 0), 2);

    QVariantMap refused = m_script->stroke(samples({{0, 0, 0}, {10, 0, 33}}));
    EXPECT_FALSE(refused.value("ok").toBool()) << "Edit mode does not steer";
    EXPECT_FALSE(refused.value("error").toString().isEmpty());

    ASSERT_TRUE(m_script->setMode(1));
    ASSERT_TRUE(m_script->setMouseControlsSpeed(true));
    QVariantList across;
    // 21 samples, 10 units and 33 ms apart: the last is at x = 200 after 660 ms.
    for (int i = 0; i <= 20; ++i)
        across.append(QVariant(QVariantList{10.0 * i, 3.0, 33.0 * i}));

    FakeClock clock;
    QList<QVariantMap> runs;
    for (int run = 0; run < 2; ++run) {
        // Both runs need the same steering state and the same clock start, or the comparison of
        // their whole results below would not hold.
        mvPadResetLiveSteeringForTests();
        FakeClock::nowMs = 1000;
        const int32_t before = elapsedMs();
        QVariantMap r = m_script->stroke(across);
        ASSERT_TRUE(r.value("ok").toBool()) << qPrintable(r.value("error").toString());
        // The test does not move nowMs during the stroke; the replay itself carries the elapsed
        // time forward.
        EXPECT_EQ(elapsedMs(), before + 660) << "the clock went on by the stroke's length";
        FakeClock::nowMs += 5;
        EXPECT_EQ(elapsedMs(), before + 665) << "and goes on with the clock it wraps";
        runs.append(r);
    }
    EXPECT_EQ(runs[0].value("clips").toStringList(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(runs[0], runs[1]);
    // The first tick comes 1000 ms after the last one (counted as 100) and 3 units from the last
    // pointer: the rate drops to 0.9. Then 10 units every 33 ms aim at 1.515, reached at 0.001 a
    // ms on the 19th tick.
    EXPECT_NEAR(runs[0].value("rate").toDouble(), 5.0 * 10.0 / 33.0, 1e-4);
    // A request on each of the 21 ticks, and the release's stop.
    EXPECT_EQ(runs[0].value("requests").toInt(), 22);
    EXPECT_EQ(mvPadLastLiveRequest().rate, 0.0f) << "the release stopped the playback";
    EXPECT_FALSE(m_host->pane()->getActiveLayer()->isStroking());

    // Bad samples change nothing.
    EXPECT_FALSE(m_script->stroke(samples({{0, 0, 50}, {0, 0, 10}})).value("ok").toBool());
    EXPECT_FALSE(m_script->stroke({QVariant(QStringLiteral("left"))}).value("ok").toBool());
    EXPECT_FALSE(m_script->stroke({}).value("ok").toBool());
}

TEST_F(PadScript, PointerKeysAreUndoSteps)
{
    EXPECT_TRUE(m_script->insertPointerKey(10, 5, 6));
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPad Pointer Key"));
    // A second key on frame 10 replaces the first in a step of its own, so one undo brings back x
    // = 5 instead of leaving the frame without a key.
    EXPECT_TRUE(m_script->insertPointerKey(10, 7, 8));
    QVariantList keys = m_script->pointerKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].toMap().value("frame").toDouble(), 10.0);
    EXPECT_EQ(keys[0].toMap().value("x").toDouble(), 7.0);
    ASSERT_TRUE(dzUndoStack->undo());
    ASSERT_EQ(m_script->pointerKeys().size(), 1);
    EXPECT_EQ(m_script->pointerKeys()[0].toMap().value("x").toDouble(), 5.0);
    // At 160 ticks a frame, 1 << 30 frames come to about 1.7e11 ticks, more than a 32-bit integer
    // can hold.
    EXPECT_FALSE(m_script->insertPointerKey(1 << 30, 0, 0)) << "beyond the scene's time";
}

// The host's own window with the plug-in installed, driven through its menus.
TEST(PadInHost, EditUndoAndRedoTakeAPointerKeyAwayAndBack)
{
    dzScene->clear();
    // Declared first so that it is destroyed last: the settings file given to DzApp lies in this
    // directory.
    QTemporaryDir dir;
    // Closing the window asks about the unsaved scene.
    DzScriptedPrompts prompts;
    prompts.answers = QStringList{QStringLiteral("Discard")};
    DzPromptsScope promptsScope(&prompts);
    DzApp app(dir.filePath(QStringLiteral("dzhost.ini")));
    auto window = std::make_unique<DzHostWindow>();
    app.setInterface(window.get());
    ASSERT_GT(window->installPlugin(getPluginDefinition()), 0);
    window->addFigure();
    auto* script = window->findChild<MvPadScript*>(QStringLiteral("vivPadScript"));
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->layerNames(), QStringList{"Layer 1"});

    ASSERT_TRUE(script->insertPointerKey(3, 12, 34));
    QAction* undo = window->findChild<QAction*>(QStringLiteral("EditUndo"));
    ASSERT_NE(undo, nullptr);
    // The menu text carries the caption of the step that would be undone.
    EXPECT_TRUE(undo->text().contains(QStringLiteral("vivPad Pointer Key")));
    undo->trigger();
    EXPECT_TRUE(script->pointerKeys().isEmpty());
    QAction* redo = nullptr;
    for (QAction* a : window->getEditMenu()->actions()) {
        // Redo is looked up by the start of its text, mnemonic included, so that anything
        // following the word does not matter.
        if (a->text().startsWith(QStringLiteral("&Redo")))
            redo = a;
    }
    ASSERT_NE(redo, nullptr);
    redo->trigger();
    ASSERT_EQ(script->pointerKeys().size(), 1);
    // The key returns with its coordinates, not just its frame.
    EXPECT_EQ(script->pointerKeys()[0].toMap().value("y").toDouble(), 34.0);

    window->close();
    // The window goes while the app and the scripted prompts still exist, since the locals
    // declared before it are destroyed only at the end of the test.
    window.reset();
    dzScene->clear();
}

// A stroke in the host plays the nearest dot's clip on the selected figure through the main
// pane, and the figure changes clip as the pointer passes from dot to dot.
TEST(PadInHost, AStrokePlaysTheDotsClipsOnTheFigure)
{
    dzScene->clear();
    QTemporaryDir dir;
    // Closing the window asks about the unsaved scene.
    DzScriptedPrompts prompts;
    prompts.answers = QStringList{QStringLiteral("Discard")};
    DzPromptsScope promptsScope(&prompts);
    DzApp app(dir.filePath(QStringLiteral("dzhost.ini")));
    auto window = std::make_unique<DzHostWindow>();
    app.setInterface(window.get());
    ASSERT_GT(window->installPlugin(getPluginDefinition()), 0);
    DzNode* figure = window->addFigure();
    ASSERT_NE(figure, nullptr);
    auto* script = window->findChild<MvPadScript*>(QStringLiteral("vivPadScript"));
    ASSERT_NE(script, nullptr);
    // addFigure() returns a plain node, and the cast gives access to the figure's bones.
    DzFloatProperty* foreArm =
        static_cast<DzSkeleton*>(figure)->findBone(QStringLiteral("lForeArm"))->getYRotControl();
    // Read before any clip plays, as the base for measuring both strokes.
    const float rest = foreArm->getValue();
    ASSERT_EQ(script->addDot(writeTestClip(dir.path(), QStringLiteral("Up"), 80.0f), 0, 0), 0);
    ASSERT_EQ(script->addDot(writeTestClip(dir.path(), QStringLiteral("Down"), -80.0f), 100, 0), 1);
    ASSERT_TRUE(script->setMode(1));

    FakeClock clock;
    FakeClock::nowMs = 1000;
    // Sample times count from the start of their own stroke, so both lists begin at 0. The pointer
    // stays 2 units from one dot and about 100 from the other, so each stroke names a single clip.
    QVariantList toUp, toDown;
    for (int i = 0; i <= 20; ++i) // 660 ms on the first dot, then 660 ms on the second
        toUp.append(QVariant(QVariantList{0.0, 2.0, 33.0 * i}));
    for (int i = 0; i <= 20; ++i)
        toDown.append(QVariant(QVariantList{100.0, 2.0, 33.0 * i}));
    QVariantMap up = script->stroke(toUp);
    ASSERT_TRUE(up.value("ok").toBool()) << qPrintable(up.value("error").toString());
    EXPECT_EQ(up.value("clips").toStringList(), QStringList{"Up"});
    // Has to be read before the second stroke, which turns the same bone the other way.
    const float upValue = foreArm->getValue();
    QVariantMap down = script->stroke(toDown);
    ASSERT_TRUE(down.value("ok").toBool()) << qPrintable(down.value("error").toString());
    EXPECT_EQ(down.value("clips").toStringList(), QStringList{"Down"});
    const float downValue = foreArm->getValue();
    // The clips turn the forearm opposite ways; the figure followed each.
    EXPECT_GT(std::fabs(upValue - rest), 10.0f) << upValue;
    EXPECT_GT(std::fabs(downValue - rest), 10.0f) << downValue;
    // A negative product means opposite signs. Together with the two distances of more than 10
    // from rest, it rules out a pass on rounding noise around zero.
    EXPECT_LT(upValue * downValue, 0.0f) << upValue << " " << downValue;

    window->close();
    window.reset();
    dzScene->clear();
}
