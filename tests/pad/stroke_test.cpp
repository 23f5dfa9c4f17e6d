// Strokes in the host's own window with the plug-in installed: recording into keys and a clip,
// the one undo step a stroke is, strokes that are interrupted, the scene's audio, frame filling
// and Clear Layer Animation.

#include "dzaudioclip.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzhostwindow.h"
#include "dzmainwindow.h"
#include "dzmorph.h"
#include "dznodemenu.h"
#include "dzobject.h"
#include "dzpointcontrol0.h"
#include "dzprompts.h"
#include "dzskeleton.h"
#include "dztimebar.h"
#include "dzviewportmgr.h"
#include "mvfinder.h"
#include "mvfinderblock.h"
#include "mvfinderview.h"
#include "mvmixerpane.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadlinks.h"
#include "mvpadnodedata.h"
#include "mvpadnodes.h"
#include "mvpadpose.h"
#include "mvpadscript.h"
#include "padtestutil.h"
#include "player.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The host's window with the plug-in, a figure and three dots in a row on its pad: "Up" at (0, 0),
// "Down" at (100, 0), "Side" at (200, 0); each clip turns the left forearm its own way and moves
// the hip forward.
class PadStroke : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        mvPadResetLiveSteeringForTests();
        m_promptsScope = std::make_unique<DzPromptsScope>(&m_prompts);
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
        m_window = std::make_unique<DzHostWindow>();
        m_app->setInterface(m_window.get());
        ASSERT_GT(m_window->installPlugin(getPluginDefinition()), 0);
        m_figure = static_cast<DzSkeleton*>(m_window->addFigure());
        ASSERT_NE(m_figure, nullptr);
        m_script = m_window->findChild<MvPadScript*>(QStringLiteral("vivPadScript"));
        m_pane = m_window->findChild<MvPadPane*>();
        ASSERT_TRUE(m_script && m_pane);
        const char* names[] = {"Up", "Down", "Side"};
        const float angles[] = {80.0f, -80.0f, 40.0f};
        for (int i = 0; i < 3; ++i) {
            const QString path = writeTestClip(m_dir.path(), QLatin1String(names[i]), angles[i]);
            ASSERT_EQ(m_script->addDot(path, 100.0 * i, 0), i);
        }
        m_layer = m_pane->getActiveLayer();
        ASSERT_NE(m_layer, nullptr);
        m_view = m_layer->getView();
        m_start = dzUndoStack->getNumUndoSteps();
    }
    void TearDown() override
    {
        m_window->closeDiscarding();
        m_window.reset();
        m_app.reset();
        m_promptsScope.reset();
        dzScene->clear();
    }

    DzBone* bone(const char* name) const { return m_figure->findBone(QLatin1String(name)); }
    DzNode* hip() const { return bone("hip"); }
    static std::vector<DzTime> keyTimes(const DzFloatProperty* p)
    {
        std::vector<DzTime> times;
        for (int i = 0; i < p->getNumKeys(); ++i)
            times.push_back(p->getKeyTime(i));
        return times;
    }
    std::vector<DzTime> pointerTimes() const
    {
        std::vector<DzTime> times;
        for (const DzPointKey0* k : m_layer->getPointer()->getKeys())
            times.push_back(k->time);
        return times;
    }
    DzViewportMgr* viewports() const { return m_window->getViewportMgr(); }
    void pressAt(double x, double y)
    {
        const QPoint px = m_view->padToWidget(float(x), float(y));
        m_view->pointerPressAt(QPointF(x, y), px, px, Qt::LeftButton, Qt::NoModifier);
    }
    void moveTo(double x, double y)
    {
        m_view->pointerMoveAt(QPointF(x, y), m_view->padToWidget(float(x), float(y)),
                              Qt::LeftButton);
    }
    void release() { m_view->pointerRelease(QPoint()); }
    void mainTick() { MvMixerPane::instance()->animUpdate(); }
    // A replayed stroke along the row of dots: count samples every stepMs, from x = 0 on.
    QVariantMap replay(int count, int stepMs, double dx)
    {
        QVariantList samples;
        for (int i = 0; i < count; ++i)
            samples.append(QVariant(QVariantList{dx * i, 0.0, double(stepMs) * i}));
        return m_script->stroke(samples);
    }

    QTemporaryDir m_dir;
    FakeClock m_clock;
    DzScriptedPrompts m_prompts;
    std::unique_ptr<DzPromptsScope> m_promptsScope;
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzHostWindow> m_window;
    DzSkeleton* m_figure = nullptr;
    MvPadScript* m_script = nullptr;
    MvPadPane* m_pane = nullptr;
    MvPadLayer* m_layer = nullptr;
    MvPadLayerView* m_view = nullptr;
    int m_start = 0;
};

} // namespace

// The recording's keys follow the frame steps: frame i at t0 + the ticks of the steps of the
// frames before it (ms x 4800 / 1000, truncated), the ranges reach the end E, and the pointer
// track holds the pointer of each frame at the same times.
//
//   request ──33──▶ tick ──34──▶ tick ──33──▶ tick   release
//   keys:           t0           t0+158       t0+321          E = t0+479
TEST_F(PadStroke, ARecordStrokesKeysFollowTheFrameSteps)
{
    const struct
    {
        const char* name;
        int startFrame;
        std::vector<int> tickMs; // main pane ticks, ms after the recording was asked for
        std::vector<DzTime> keys;
        DzTime end;
    } cases[] = {
        {"the steps 33, 34, 33 from time 0", 0, {33, 67, 100}, {0, 158, 321}, 479},
        {"a stalled tick counts 100 ms", 0, {33, 433, 466}, {0, 158, 638}, 796},
        {"from frame 20", 20, {33, 66}, {3200, 3358}, 3516},
        {"past the play range's end", 29, {33, 66, 99}, {4640, 4798, 4956}, 5114},
    };
    m_script->setMode(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dzScene->setTime(c.startFrame * 160);
        const DzTimeRange playBefore = dzScene->getPlayRange();
        FakeClock::nowMs = 10000;
        pressAt(0, 0);
        moveTo(3, 0);
        m_layer->timerUpdate(); // steers: asks for the recording
        ASSERT_TRUE(mvPadLastLiveRequest().record);
        std::vector<QPointF> pointer;
        for (size_t i = 0; i < c.tickMs.size(); ++i) {
            FakeClock::nowMs = 10000 + c.tickMs[i];
            mainTick();
            m_layer->timerUpdate();
            pointer.push_back(QPointF(m_layer->getPointer()->getX(), 0.0));
            moveTo(3 + 30.0 * double(i + 1), 0);
        }
        m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("take"))};
        release();

        EXPECT_EQ(MvMixerPane::instance()->frameSteps().size(), qsizetype(c.tickMs.size()));
        EXPECT_EQ(keyTimes(hip()->getZPosControl()), c.keys) << "the hip's position keys";
        EXPECT_EQ(keyTimes(bone("lForeArm")->getYRotControl()), c.keys);
        EXPECT_EQ(pointerTimes(), c.keys) << "the pointer track";
        const DzPointKeyList0& pointerKeys = m_layer->getPointer()->getKeys();
        for (int i = 0; i < int(pointer.size()) && i < pointerKeys.count(); ++i)
            EXPECT_EQ(pointerKeys.at(i)->x, float(pointer[size_t(i)].x())) << i;
        EXPECT_EQ(dzScene->getPlayRange().getEnd(), std::max(playBefore.getEnd(), c.end));
        EXPECT_GE(dzScene->getAnimRange().getEnd(), c.end);
        EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPading"));
        EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("take.mva"))));
        // Each case starts from the scene as it was.
        ASSERT_TRUE(dzUndoStack->undo());
        EXPECT_EQ(hip()->getZPosControl()->getNumKeys(), 0);
        EXPECT_TRUE(m_layer->getPointer()->getKeys().isEmpty());
    }
}

// A script's replay with a fake clock records the same keys every time it starts from the same
// state of the clip player (the first clip cross-fades from whatever played last, so the first
// run, from an idle player, differs in its first frames): the request and the first tick come
// together (a first step of 0 ms, so the first two frames share t0), then one frame every 33 ms.
TEST_F(PadStroke, AReplayedRecordingIsTheSameEveryTime)
{
    m_script->setMode(2);
    // 20 frames: the first two at 0, then one every 158 ticks (33 ms, truncated step by step).
    std::vector<DzTime> expected;
    for (int k = 0; k < 19; ++k)
        expected.push_back(158 * k);
    std::vector<std::vector<float>> values;
    for (int run = 0; run < 3; ++run) {
        mvPadResetLiveSteeringForTests();
        m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("replay%1").arg(run))};
        const QVariantMap r = replay(21, 33, 10.0);
        ASSERT_TRUE(r.value("ok").toBool()) << qPrintable(r.value("error").toString());
        EXPECT_EQ(r.value("frames").toInt(), 20) << "every tick after the first move";
        EXPECT_EQ(r.value("clips").toStringList(), (QStringList{"Up", "Down", "Side"}));
        const DzFloatProperty* fore = bone("lForeArm")->getYRotControl();
        EXPECT_EQ(keyTimes(fore), expected);
        EXPECT_EQ(pointerTimes(), expected);
        std::vector<float> v;
        for (int i = 0; i < fore->getNumKeys(); ++i)
            v.push_back(fore->getKeyValue(i));
        values.push_back(v);
        ASSERT_TRUE(dzUndoStack->undo());
    }
    EXPECT_EQ(values[1], values[2]);
    EXPECT_NE(values[0].front(), values[1].front()) << "an idle player starts elsewhere";
    EXPECT_EQ(values[0].back(), values[1].back());
    EXPECT_NE(values[1].front(), values[1].back()) << "the forearm moved";
}

// The whole stroke is one undo step: the live pose, the recording's keys, the ranges and the
// pointer track go and come back together; the clip was offered, written and shown in the
// library.
TEST_F(PadStroke, ARecordStrokeIsOneUndoStepAndANewClipInTheLibrary)
{
    m_script->setMode(2);
    dzScene->setPlayRange(DzTimeRange(0, 1600));
    m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("Across.mva"))};
    const QVariantMap r = replay(41, 33, 5.0);
    ASSERT_TRUE(r.value("ok").toBool());
    ASSERT_EQ(r.value("frames").toInt(), 40);

    const int hipKeys = hip()->getZPosControl()->getNumKeys();
    EXPECT_GT(hipKeys, 30);
    EXPECT_EQ(dzScene->getPlayRange().getEnd(), 158 * 39) << "ranges reach the end";
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), m_start + 1);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPading"));
    QAction* undo = m_window->findChild<QAction*>(QStringLiteral("EditUndo"));
    EXPECT_TRUE(undo->text().contains(QStringLiteral("vivPading")));

    ASSERT_EQ(m_prompts.asked.size(), 1);
    EXPECT_EQ(m_prompts.asked[0].kind, DzScriptedPrompts::SaveFile);
    const QString path = m_dir.filePath(QStringLiteral("Across.mva"));
    ASSERT_TRUE(QFileInfo::exists(path));
    MvFinder* finder = MvFinder::instance();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->view()->folder(), QFileInfo(path).absolutePath());
    QStringList tiles;
    for (const MvFinderBlock* tile : finder->view()->tiles())
        tiles.append(tile->clip() ? QString::fromStdString(tile->clip()->mName) : QString());
    EXPECT_TRUE(tiles.contains(QStringLiteral("Across"))) << qPrintable(tiles.join(','));

    undo->trigger();
    EXPECT_EQ(hip()->getZPosControl()->getNumKeys(), 0);
    EXPECT_EQ(bone("lForeArm")->getYRotControl()->getNumKeys(), 0);
    EXPECT_TRUE(m_layer->getPointer()->getKeys().isEmpty());
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(hip()->getZPosControl()->getNumKeys(), hipKeys);
    EXPECT_EQ(m_layer->getPointer()->getKeys().count(), 40 - 1) << "two share t0";

    // Cancelling the file question keeps the keys (and still makes one step).
    m_prompts.answers.clear();
    ASSERT_TRUE(replay(11, 33, 20.0).value("ok").toBool());
    EXPECT_GT(hip()->getZPosControl()->getNumKeys(), 0);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPading"));
}

// What a stroke holds while it lasts (the undo hold, the viewports' manipulation, the timer) is
// let go however it ends, and nothing recorded is lost.
TEST_F(PadStroke, AStrokeThatIsInterruptedLeavesNothingStuck)
{
    const struct
    {
        const char* name;
        std::function<void()> interrupt;
        bool layerStays;
        bool keysWritten;
    } cases[] = {
        {"Undo in the middle is refused and the stroke goes on",
         [this] {
             EXPECT_FALSE(dzUndoStack->undo());
             m_window->findChild<QAction*>(QStringLiteral("EditUndo"))->trigger();
             EXPECT_TRUE(m_layer->isStroking());
             release();
         },
         true, true},
        {"the window loses the focus", [this] { m_view->pointerLost(); }, true, true},
        {"the view is hidden", [this] { m_view->hide(); }, true, true},
        {"the layer is deleted", [this] { m_pane->deleteLayer(); }, false, false},
        {"the scene is cleared", [] { dzScene->clear(); }, false, false},
    };
    m_script->setMode(2);
    m_window->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_layer) {
            // The last case took the figure's layer (or the figure) away: start again.
            TearDown();
            SetUp();
            m_script->setMode(2);
            m_window->show();
        }
        QPointer<MvPadLayer> layer = m_layer;
        m_view->show();
        FakeClock::nowMs += 1000;
        pressAt(0, 0);
        ASSERT_TRUE(dzUndoStack->isHolding());
        ASSERT_TRUE(viewports()->isManipulating());
        for (int i = 1; i <= 5; ++i) {
            moveTo(10.0 * i, 0);
            m_layer->timerUpdate();
            FakeClock::nowMs += 33;
            mainTick();
        }
        m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("interrupted"))};
        c.interrupt();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(dzUndoStack->isHolding()) << "no hold is left open";
        EXPECT_FALSE(viewports()->isManipulating());
        EXPECT_EQ(bool(layer), c.layerStays);
        if (layer) {
            EXPECT_FALSE(layer->isStroking());
            EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPading"));
        }
        if (c.keysWritten) {
            EXPECT_GT(hip()->getZPosControl()->getNumKeys(), 0) << "the recording was written";
        }
        // The next command makes a step of its own.
        const int steps = dzUndoStack->getNumUndoSteps();
        DzFloatProperty probe(QStringLiteral("probe"));
        {
            DzUndoStackHold hold;
            probe.setValue(0, 1.0f);
            hold.accept(QStringLiteral("next"));
        }
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps + 1);
        EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("next"));
        ASSERT_TRUE(dzUndoStack->undo());
        if (!layer)
            m_layer = nullptr;
        else
            ASSERT_TRUE(dzUndoStack->undo());
    }
}

// A stroke begun by a real press whose release went to another window is ended at its next
// tick.
TEST_F(PadStroke, AStrokeWhoseReleaseNeverCameEndsAtItsNextTick)
{
    m_script->setMode(1);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(m_view->isVisible());
    QWindow* window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier,
                      m_view->mapTo(m_window.get(), QPoint(5, 5)));
    ASSERT_TRUE(m_layer->isStroking());
    m_layer->timerUpdate();
    EXPECT_TRUE(m_layer->isStroking()) << "the button is still held";
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QTest::mouseRelease(elsewhere.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    m_layer->timerUpdate();
    EXPECT_FALSE(m_layer->isStroking());
    EXPECT_FALSE(dzUndoStack->isHolding());
    EXPECT_FALSE(viewports()->isManipulating());
}

// Past 10000 frames the recording stops growing while the stroke goes on; the keys of the 10000
// frames are written as one step.
TEST_F(PadStroke, ARecordingPast10000FramesKeepsItsFirst10000)
{
    m_script->setMode(2);
    pressAt(0, 0);
    FakeClock::nowMs += 100;
    for (int i = 1; i <= 10040; ++i) {
        moveTo(100.0 + 90.0 * std::sin(i / 50.0), 0);
        m_layer->timerUpdate();
        FakeClock::nowMs += 33;
        mainTick();
    }
    EXPECT_TRUE(m_layer->isStroking());
    EXPECT_EQ(MvMixerPane::instance()->frameSteps().size(), 10000);
    EXPECT_EQ(m_layer->recordedFrames(), 10000);
    m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("long"))};
    release();
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPading"));
    const DzFloatProperty* fore = bone("lForeArm")->getYRotControl();
    EXPECT_EQ(fore->getNumKeys(), 10000);
    EXPECT_EQ(fore->getKeyTime(fore->getNumKeys() - 1), 158 * 9999);
    EXPECT_EQ(m_layer->getPointer()->getKeys().count(), 10000);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(fore->getNumKeys(), 0);
}

// The default layer of no figure takes no stroke: nothing is held, played or recorded.
TEST_F(PadStroke, ALayerWithoutAFigureTakesNoStroke)
{
    dzScene->setPrimarySelection(nullptr);
    m_pane->getNodeMenu()->selectNode(nullptr);
    QMetaObject::invokeMethod(m_pane, "selectNode", Q_ARG(DzNode*, nullptr));
    MvPadLayer* layer = m_pane->getActiveLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getFigure(), nullptr);
    m_script->setMode(2);
    const QVariantMap r = replay(5, 33, 10.0);
    EXPECT_FALSE(r.value("ok").toBool());
    const QPoint px(10, 10);
    layer->getView()->pointerPressAt(QPointF(0, 0), px, px, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(layer->isStroking());
    EXPECT_FALSE(dzUndoStack->isHolding());
    layer->getView()->pointerRelease(px);
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), m_start);
}

// The scene's audio plays along with a stroke from the stroke's scene time, shifted by the
// audio's start frame, when the pane's playAudio is on and that lies inside the sound; every
// release outside Edit stops it.
TEST_F(PadStroke, TheScenesAudioPlaysAlongWithAStroke)
{
    const struct
    {
        const char* name;
        DzTime length;
        int startFrame;
        int frame;
        bool playAudio;
        bool plays;
        DzTime position;
    } cases[] = {
        {"from the scene time", 48000, 0, 10, true, true, 1600},
        {"shifted by the start frame", 48000, 5, 10, true, true, 2400},
        {"at the sound's end: silent", 1600, 0, 10, true, false, 0},
        {"playAudio off", 48000, 0, 10, false, false, 0},
    };
    m_script->setMode(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* audio = new DzAudioClip(QStringLiteral("song.wav"), c.length);
        dzScene->setAudio(audio, c.startFrame);
        audio->setVolume(0.25);
        m_pane->setPlayAudio(c.playAudio);
        dzScene->setTime(c.frame * 160);
        pressAt(0, 0);
        EXPECT_EQ(audio->isPlaying(), c.plays);
        if (c.plays) {
            EXPECT_EQ(audio->getPosition(), c.position);
            EXPECT_EQ(audio->getVolume(), 1.0);
        }
        release();
        EXPECT_FALSE(audio->isPlaying());
    }
    // A release without a stroke (Preview, a single dot) stops the audio too.
    DzAudioClip* audio = dzScene->getAudio();
    audio->start();
    m_layer->removePose(m_layer->getPoses().at(0));
    m_layer->removePose(m_layer->getPoses().at(0));
    pressAt(0, 0);
    EXPECT_FALSE(m_layer->isStroking());
    release();
    EXPECT_FALSE(audio->isPlaying());
}

// After a recording, scrubbing outside Edit moves the pointer along its track; frames the
// recording skipped (no pointer key within the frame) are keyed from the nearest dot's clip, as
// one undo step once the time stands still.
TEST_F(PadStroke, ScrubbingFillsTheFramesARecordingSkipped)
{
    m_script->setMode(2);
    // Ticks of 100 ms: each frame's key is three frames from the next.
    m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("sparse"))};
    QVariantList samples;
    for (int i = 0; i < 6; ++i)
        samples.append(QVariant(QVariantList{40.0 * i, 0.0, 100.0 * i}));
    ASSERT_TRUE(m_script->stroke(samples).value("ok").toBool());
    // Five frames (the first two share 0): keys at frames 0, 3, 6 and 9.
    const std::vector<DzTime> recorded = {0, 480, 960, 1440};
    ASSERT_EQ(pointerTimes(), recorded);
    DzFloatProperty* fore = bone("lForeArm")->getYRotControl();
    ASSERT_EQ(keyTimes(fore), recorded);
    const int steps = dzUndoStack->getNumUndoSteps();

    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "filling" : "not filling");
        m_pane->setFillFrames(fill);
        m_pane->setMode(1);
        for (int frame = 0; frame <= 12; ++frame)
            dzScene->setTime(frame * 160);
        // The pointer follows the track and stays at its last key past its end.
        EXPECT_EQ(m_layer->getPointer()->getX(), 200.0f);
        dzScene->setTime(240); // half way between the first two keys, at x 80 and 120
        EXPECT_FLOAT_EQ(m_layer->getPointer()->getX(), 100.0f);
        if (!fill) {
            EXPECT_EQ(keyTimes(fore), recorded);
            EXPECT_FALSE(m_layer->hasUndoHold());
            continue;
        }
        // Frames 1, 2, 4, 5, 7 and 8 had no key; past the track's end nothing is filled, nor
        // between frames.
        EXPECT_TRUE(fore->hasKeyAt(160));
        EXPECT_TRUE(fore->hasKeyAt(1280));
        EXPECT_FALSE(fore->hasKeyAt(240));
        EXPECT_FALSE(fore->hasKeyAt(1600));
        EXPECT_EQ(fore->getNumKeys(), int(recorded.size()) + 6);
        ASSERT_TRUE(m_layer->hasUndoHold());
        EXPECT_TRUE(m_layer->holdTimer()->isActive());
        QTest::qWait(600); // the time stood still for 500 ms
        EXPECT_FALSE(m_layer->hasUndoHold());
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps + 1);
        EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPad Fill Frames"));
        ASSERT_TRUE(dzUndoStack->undo());
        EXPECT_EQ(keyTimes(fore), recorded);
    }
    // Edit mode neither follows nor fills.
    m_pane->setMode(0);
    dzScene->setTime(160 * 7);
    EXPECT_FLOAT_EQ(m_layer->getPointer()->getX(), 100.0f);
}

// A time change during a stroke with the pointer held still reaches the fill; its hold timer
// does not close the stroke's hold, which stays one step to the release.
TEST_F(PadStroke, AFillDuringAStrokeKeepsTheStrokeOneStep)
{
    m_layer->getPointer()->insertKey(new DzPointKey0(0.0f, 0.0f, 0));
    m_layer->getPointer()->insertKey(new DzPointKey0(100.0f, 0.0f, 4800));
    m_script->setMode(1);
    pressAt(150, 0);
    EXPECT_FALSE(m_view->pointerMoved());
    dzScene->setTime(2400);
    EXPECT_FLOAT_EQ(m_layer->getPointer()->getX(), 50.0f) << "the fill moved the pointer";
    EXPECT_TRUE(m_layer->holdTimer()->isActive());
    m_layer->undoTimeout();
    EXPECT_TRUE(dzUndoStack->isHolding()) << "the stroke's hold stays open";
    moveTo(60, 0);
    dzScene->setTime(3200);
    EXPECT_FLOAT_EQ(m_layer->getPointer()->getX(), 60.0f) << "a moved pointer is not filled";
    release();
    EXPECT_FALSE(dzUndoStack->isHolding());
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPading"));
}

// Clear Layer Animation deletes, within the play range, the keys of the nodes the layer's
// recordings keyed and the pointer track's keys; keys outside the range stay; one undo step.
TEST_F(PadStroke, ClearLayerAnimationEmptiesThePlayRange)
{
    m_script->setMode(2);
    DzFloatProperty* fore = bone("lForeArm")->getYRotControl();
    DzFloatProperty* neck = bone("neck")->getXRotControl();
    {
        DzUndoStackHold hold;
        fore->setValue(9600, 5.0f); // beyond the play range
        neck->setValue(800, 12.0f); // a bone no clip drives
        hold.accept(QStringLiteral("keys"));
    }
    m_layer->getPointer()->insertKey(new DzPointKey0(1.0f, 2.0f, 9600));
    m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("clear"))};
    ASSERT_TRUE(replay(21, 33, 10.0).value("ok").toBool());
    ASSERT_GT(fore->getNumKeys(), 10);
    const DzTimeRange play = dzScene->getPlayRange();

    auto* action = qobject_cast<QAction*>(
        m_window->getActionMgr()->findAction(QStringLiteral("MvPadClearLayerAnimationAction")));
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto keysIn = [&](const DzFloatProperty* p) {
        int n = 0;
        for (DzTime t : keyTimes(p))
            n += play.contains(t);
        return n;
    };
    EXPECT_EQ(keysIn(fore), 0);
    EXPECT_EQ(keysIn(hip()->getZPosControl()), 0);
    EXPECT_EQ(keyTimes(fore), std::vector<DzTime>{9600}) << "outside the play range it stays";
    EXPECT_EQ(keyTimes(neck), std::vector<DzTime>{800}) << "a node the layer does not drive";
    EXPECT_EQ(pointerTimes(), std::vector<DzTime>{9600});
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("vivPad Clear Layer Animation"));
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_GT(keysIn(fore), 10);
    EXPECT_GT(pointerTimes().size(), size_t(10));
}

// The stroke's begin and end hooks reach the figure's nodes and the properties the dots drive
// (stored with different values by two dots), in pairs; a property one dot stores, or every dot
// with one value, gets no hook and loses no keys on Clear Layer Animation.
TEST_F(PadStroke, HooksAndClearingReachOnlyThePropertiesTheDotsDrive)
{
    DzObject* object = m_figure->getObject();
    ASSERT_NE(object, nullptr);
    ASSERT_GE(object->getNumModifiers(), 3);
    DzFloatProperty* varying = qobject_cast<DzMorph*>(object->getModifier(0))->getValueChannel();
    DzFloatProperty* same = qobject_cast<DzMorph*>(object->getModifier(1))->getValueChannel();
    DzFloatProperty* single = qobject_cast<DzMorph*>(object->getModifier(2))->getValueChannel();
    const QList<MvPadPose*> poses = m_layer->getPoses();
    const int i = int(figureNodeList(m_figure).indexOf(m_figure));
    ASSERT_GE(i, 0);
    for (int k = 0; k < poses.size(); ++k) {
        // A fresh record stores no property values.
        const MvPadNodeData* old = poses[k]->getNodeData(i);
        poses[k]->setNodeData(m_figure->objectName(), old->getPos(), old->getScale(),
                              old->getGenScale(), old->getRot());
        MvPadNodeData* data = poses[k]->getNodeData(i);
        data->setPropVal(varying, 0.1 * k);
        data->setPropVal(same, 0.5);
        if (k == 0)
            data->setPropVal(single, 0.3);
    }
    EXPECT_EQ(varyingProperties(poseProperties(m_figure), poses, i),
              QList<DzFloatProperty*>{varying});

    m_script->setMode(1);
    pressAt(0, 0);
    EXPECT_TRUE(m_figure->isEditing());
    EXPECT_TRUE(bone("lForeArm")->isEditing());
    EXPECT_TRUE(varying->isEditing());
    EXPECT_FALSE(same->isEditing());
    EXPECT_FALSE(single->isEditing());
    release();
    EXPECT_FALSE(m_figure->isEditing());
    EXPECT_FALSE(varying->isEditing());

    for (DzFloatProperty* p : {varying, same, single})
        p->setValue(160, 0.75f);
    m_layer->markForClearing(i, false, true);
    m_layer->clearAnimation(DzTimeRange(0, 4800));
    EXPECT_EQ(varying->getNumKeys(), 0);
    EXPECT_EQ(same->getNumKeys(), 1);
    EXPECT_EQ(single->getNumKeys(), 1);
}

TEST_F(PadStroke, ARecordingShowsOnThePadAndTheTimeBar)
{
    m_script->setMode(2);
    m_view->resize(200, 150);
    QLabel* mark = m_window->getTimeBar()->findChild<QLabel*>(QStringLiteral("TimeRecording"));
    ASSERT_NE(mark, nullptr);
    const auto dotIsRed = [&] {
        const QColor c = m_view->renderPad().pixelColor(m_view->width() - 16, 16);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_FALSE(dotIsRed());
    EXPECT_FALSE(mark->isVisibleTo(m_window->getTimeBar()));

    FakeClock::nowMs = 10000;
    pressAt(0, 0);
    moveTo(3, 0);
    m_layer->timerUpdate(); // steers: asks for the recording
    FakeClock::nowMs = 10033;
    mainTick();
    ASSERT_TRUE(MvMixerPane::instance()->isRecording());
    EXPECT_TRUE(dzScene->isRecording());
    EXPECT_TRUE(dotIsRed());
    EXPECT_TRUE(mark->isVisibleTo(m_window->getTimeBar()));

    m_prompts.answers = QStringList{m_dir.filePath(QStringLiteral("take"))};
    release();
    ASSERT_FALSE(MvMixerPane::instance()->isRecording());
    EXPECT_FALSE(dotIsRed());
    EXPECT_FALSE(mark->isVisibleTo(m_window->getTimeBar()));
}
