/*
 * Exercises the global dzScene through its public calls and watches the signals it sends with
 * QSignalSpy. Nodes, data items, audio, selection, time and playback state all live in that one
 * object, so the fixture clears it before and after each test. The node tests pin down the signal
 * order and who owns a node after removal; the playback tests drive the clock first by hand, then
 * by its timer. The clear test ties the parts together, including the undo stack, which the scene
 * empties as well.
 */
#include "dzaudioclip.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzundostack.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {
// The scene is shared by the whole test program. Clearing in SetUp guards against leftovers from
// elsewhere, and clearing in TearDown deletes the nodes a test left behind.
class Scene : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }
};

// A spy stores the arguments of each emission as a list of QVariants. This takes the first
// argument of each, so it fits only signals whose first parameter is a DzTime.
std::vector<DzTime> spiedTimes(const QSignalSpy& spy)
{
    std::vector<DzTime> out;
    for (const QList<QVariant>& args : spy) {
        out.push_back(args.at(0).value<DzTime>());
    }
    return out;
}
} // namespace

TEST_F(Scene, AddingAFigureAddsEveryNodeParentFirst)
{
    QSignalSpy added(dzScene, &DzScene::nodeAdded);
    QSignalSpy changed(dzScene, &DzScene::nodeListChanged);
    DzSkeleton* figure = dzCreateStandardFigure();
    ASSERT_TRUE(dzScene->addNode(figure));
    // A second add is refused, and the count below stays at 1: nodeListChanged comes once for the
    // whole figure, while nodeAdded comes once per node.
    EXPECT_FALSE(dzScene->addNode(figure));
    EXPECT_EQ(changed.count(), 1);
    // The 54 nodes are the figure itself plus its bones. The checks below index into the spy, so a
    // wrong count has to stop the test.
    ASSERT_EQ(added.count(), 54);
    EXPECT_EQ(added.at(0).at(0).value<DzNode*>(), figure);
    EXPECT_EQ(added.at(1).at(0).value<DzNode*>()->getName(), QStringLiteral("hip"));

    // Scene order is the order of addition; the iterator walks it.
    DzNodeListIterator it = dzScene->nodeListIterator();
    int i = 0;
    while (it.hasNext()) {
        // Compares the walk with the order of the signals, node by node; i ends at 54 only if the
        // iterator neither skips nor repeats.
        EXPECT_EQ(it.next(), added.at(i++).at(0).value<DzNode*>());
    }
    EXPECT_EQ(i, 54);
    EXPECT_EQ(dzScene->findNode(QStringLiteral("lToe"))->getSkeleton(), figure);

    // A child added to a node in the scene joins the scene.
    auto* extra = new DzBone(QStringLiteral("tail"));
    figure->findBone(QStringLiteral("hip"))->addNodeChild(extra);
    EXPECT_TRUE(dzScene->contains(extra));
    EXPECT_EQ(added.count(), 55);
}

TEST_F(Scene, RemovingAFigureRemovesItsNodesChildrenFirst)
{
    DzSkeleton* figure = dzCreateStandardFigure();
    dzScene->addNode(figure);
    // An unrelated node that has to stay, so the count of 1 further down shows that only the nodes
    // of the figure were taken out.
    dzScene->addNode(new DzNode(QStringLiteral("prop")));
    QSignalSpy removed(dzScene, &DzScene::nodeRemoved);
    QSignalSpy changed(dzScene, &DzScene::nodeListChanged);
    ASSERT_TRUE(dzScene->removeNode(figure));
    EXPECT_FALSE(dzScene->removeNode(figure));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(removed.count(), 54);
    EXPECT_EQ(removed.last().at(0).value<DzNode*>(), figure);
    // Children go first, so the first node reported is a leaf and the last is the figure. The
    // nodes can still be read here because removal does not delete them.
    EXPECT_EQ(removed.first().at(0).value<DzNode*>()->getNumNodeChildren(), 0);
    EXPECT_EQ(dzScene->getNumNodes(), 1);
    EXPECT_EQ(figure->parent(), nullptr); // the caller owns it again
    // After removal the scene's clear no longer reaches the figure, so the test has to delete it,
    // which takes its bones along.
    delete figure;
}

TEST_F(Scene, IteratorSurvivesNodesDeletedDuringTheWalk)
{
    auto* a = new DzNode(QStringLiteral("a"));
    auto* b = new DzNode(QStringLiteral("b"));
    auto* c = new DzNode(QStringLiteral("c"));
    for (DzNode* n : {a, b, c}) {
        dzScene->addNode(n);
    }
    // The iterator is made while a, b and c are all present, and b is deleted between two steps.
    // The next step must give c instead of a dangling pointer, and stepping past the end gives
    // nullptr.
    DzNodeListIterator it = dzScene->nodeListIterator();
    EXPECT_EQ(it.next(), a);
    delete b; // deleted without removal: dropped quietly
    EXPECT_EQ(dzScene->getNumNodes(), 2);
    EXPECT_EQ(it.next(), c);
    EXPECT_FALSE(it.hasNext());
    EXPECT_EQ(it.next(), nullptr);
}

TEST_F(Scene, PrimarySelectionSignals)
{
    auto* a = new DzNode(QStringLiteral("a"));
    auto* b = new DzNode(QStringLiteral("b"));
    dzScene->addNode(a);
    dzScene->addNode(b);
    // The spy collects three changes over the next steps: to a, to b when a is deselected, and to
    // null when b is removed. Selecting b beside a adds none.
    QSignalSpy primary(dzScene, &DzScene::primarySelectionChanged);

    dzScene->setPrimarySelection(a);
    dzScene->setPrimarySelection(a); // no change, no signal
    EXPECT_EQ(primary.count(), 1);
    EXPECT_EQ(dzScene->getPrimarySelection(), a);
    EXPECT_TRUE(a->isSelected());

    b->select(true); // a stays primary
    EXPECT_EQ(dzScene->getPrimarySelection(), a);
    EXPECT_EQ(dzScene->getNumSelectedNodes(), 2);
    a->select(false); // the other selected node takes over
    EXPECT_EQ(dzScene->getPrimarySelection(), b);
    dzScene->removeNode(b); // removing the primary clears it
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);
    delete b;

    const std::vector<DzNode*> expected = {a, b, nullptr};
    ASSERT_EQ(primary.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(primary.at(i).at(0).value<DzNode*>(), expected[i]) << i;
    }

    DzNode outside(QStringLiteral("outside")); // not in the scene: refused
    dzScene->setPrimarySelection(&outside);
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);
    // Sets up a real primary first, so that passing null has something to clear. The node stays
    // selected because the primary and the selection are separate states.
    dzScene->setPrimarySelection(a);
    dzScene->setPrimarySelection(nullptr);
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);
    EXPECT_TRUE(a->isSelected()); // null clears only the primary
}

TEST_F(Scene, TimeAndRanges)
{
    QSignalSpy time(dzScene, &DzScene::timeChanged);
    QSignalSpy anim(dzScene, &DzScene::animRangeChanged);
    EXPECT_EQ(dzScene->getTimeStep(), 160);
    dzScene->setTime(480);
    dzScene->setTime(480);
    dzScene->setTime(-160);
    // Three calls give two signals, since setting 480 again changes nothing. Times before zero are
    // accepted.
    EXPECT_EQ(spiedTimes(time), (std::vector<DzTime>{480, -160}));
    dzScene->setTimeStep(0);
    EXPECT_EQ(dzScene->getTimeStep(), 160); // never 0

    DzTimeRange r = dzScene->getAnimRange();
    // include() widens the range just enough to hold the given time, so two calls stretch it to
    // -4800..9600 whatever order they come in.
    r.include(9600);
    r.include(-4800);
    EXPECT_EQ(r, DzTimeRange(-4800, 9600));
    dzScene->setAnimRange(r);
    dzScene->setAnimRange(r);
    // Setting an equal range again is silent, as with the time.
    EXPECT_EQ(anim.count(), 1);
    EXPECT_EQ(dzScene->getAnimRange(), r);
    dzScene->setPlayRange(DzTimeRange(160, 320));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(160, 320));
    // Both ends belong to a range, so 0..10 contains 10. A start after the end makes it empty.
    EXPECT_TRUE(DzTimeRange(0, 10).contains(10));
    EXPECT_TRUE(DzTimeRange(10, 0).isEmpty());
}

TEST_F(Scene, PlaybackStepsByTheTimeStepAndLoops)
{
    struct Case
    {
        bool loop;
        DzTimeRange range;
        DzTime start;
        bool jumpsToStart;         // play() first moves the time to the range start
        std::vector<DzTime> times; // times seen over 6 steps
        bool playingAfter;
    };
    // A step goes to the next multiple of the time step, 160: from 100 it lands on 160, not 260.
    // With range 0..400, the step from 320 would reach 480, so it is cut to 400 and playback
    // stops. When looping, the step after 480 returns to the range start. Starting at 4800,
    // outside 160..480, first jumps to 160.
    const Case cases[] = {
        {true, DzTimeRange(0, 480), 0, false, {160, 320, 480, 0, 160, 320}, true},
        {false, DzTimeRange(0, 480), 0, false, {160, 320, 480}, false},
        {false, DzTimeRange(0, 400), 160, false, {320, 400}, false}, // stops on the end
        {true, DzTimeRange(160, 480), 4800, true, {320, 480, 160, 320, 480, 160}, true},
        {false, DzTimeRange(0, 480), 100, false, {160, 320, 480}, false}, // onto the frame grid
        {false, DzTimeRange(0, 480), 480, true, {160, 320, 480}, false},  // from the end: again
    };
    for (const Case& c : cases) {
        // Clearing brings the time back to 0 and gives each case a fresh start. The spy is created
        // only after setTime, so the start time is not counted as a playback step.
        dzScene->clear();
        dzScene->setPlayRange(c.range);
        dzScene->setTime(c.start);
        dzScene->loopPlayback(c.loop);
        QSignalSpy time(dzScene, &DzScene::timeChanged);
        dzScene->play();
        ASSERT_TRUE(dzScene->isPlaying());
        if (c.jumpsToStart) {
            ASSERT_EQ(spiedTimes(time), std::vector<DzTime>{c.range.getStart()}) << c.start;
            // The jump comes from play() itself, before any step. Dropping it here leaves just the
            // stepped times for the comparison below.
            time.clear();
        } else {
            ASSERT_EQ(time.count(), 0) << c.start;
        }
        // Stops early when playback ends by itself, so a case without looping may list fewer than
        // six times.
        for (int i = 0; i < 6 && dzScene->isPlaying(); ++i) {
            dzScene->stepPlayback();
        }
        EXPECT_EQ(spiedTimes(time), c.times) << c.loop << " " << c.start;
        EXPECT_EQ(dzScene->isPlaying(), c.playingAfter);
        // Looping cases are still playing at this point and would carry over into the next case.
        dzScene->pause();
    }
}

TEST_F(Scene, PlaybackRunsOnItsTimer)
{
    dzScene->setPlayRange(DzTimeRange(0, 320));
    dzScene->loopPlayback(true);
    QSignalSpy time(dzScene, &DzScene::timeChanged);
    QSignalSpy finished(dzScene, &DzScene::playbackFinished);
    dzScene->play(false);
    // wait() runs the event loop, which the timer needs, and returns on a signal or after a
    // second. The limit of 100 rounds ends the test even when no signal comes.
    for (int i = 0; i < 100 && time.count() < 5; ++i) {
        time.wait(1000);
    }
    dzScene->pause();
    ASSERT_GE(time.count(), 5);
    const std::vector<DzTime> seen = spiedTimes(time);
    // More than five times may have arrived before the pause took effect, so only the first five
    // are compared: 160, 320, back to 0, then 160, 320.
    EXPECT_EQ(std::vector<DzTime>(seen.begin(), seen.begin() + 5),
              (std::vector<DzTime>{160, 320, 0, 160, 320}));
    EXPECT_FALSE(dzScene->isPlaying());
    // The range has wrapped at least once by now, yet there is one signal in total: going round
    // the loop does not count as finishing.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(Scene, SceneDataItems)
{
    // QPointer turns null when its object is deleted, which makes it visible when the scene
    // destroys an item.
    QPointer<DzSceneData> a = new DzSceneData(QStringLiteral("A-data"));
    QPointer<DzSceneData> b = new DzSceneData(QStringLiteral("B-data"), false);
    EXPECT_TRUE(dzScene->addDataItem(a));
    EXPECT_TRUE(dzScene->addDataItem(b));
    EXPECT_FALSE(dzScene->addDataItem(a));
    EXPECT_EQ(dzScene->findDataItem(QStringLiteral("B-data")), b.data());
    EXPECT_EQ(dzScene->findDataItem(QStringLiteral("C-data")), nullptr);
    // Unlike removeNode(), which hands the node back to the caller, this deletes the item, as the
    // null pointer on the next line shows.
    EXPECT_TRUE(dzScene->removeDataItem(b));
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(dzScene->getNumDataItems(), 1);
    dzScene->clear();
    EXPECT_TRUE(a.isNull());
}

TEST_F(Scene, ClearRemovesEverythingBetweenItsSignals)
{
    QPointer<DzSkeleton> figure = dzCreateStandardFigure();
    dzScene->addNode(figure);
    dzScene->setPrimarySelection(figure);
    dzScene->addDataItem(new DzSceneData(QStringLiteral("d")));
    QPointer<DzAudioClip> audio = new DzAudioClip(QStringLiteral("a.wav"), 9600);
    dzScene->setAudio(audio, 3);
    EXPECT_EQ(dzScene->getAudioStartFrame(), 3);
    dzScene->setTime(800);
    {
        // Only edits inside an accepted hold are recorded, so without it there would be no undo
        // step for the clear to throw away.
        DzUndoStackHold hold;
        figure->setLocalRot(0, DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 0.5));
        hold.accept(QStringLiteral("Pose"));
    }
    ASSERT_TRUE(dzUndoStack->canUndo());

    std::vector<std::string> order;
    // The context object of the connections below. It is destroyed before order, which cuts them,
    // so the clear in TearDown cannot call lambdas that write to a vector already gone.
    QObject guard;
    QObject::connect(dzScene, &DzScene::sceneClearStarting, &guard,
                     [&] { order.push_back("starting"); });
    QObject::connect(dzScene, &DzScene::nodeRemoved, &guard, [&](DzNode*) {
        // Folds a run of removals into one entry. The figure sends one signal per node, and only
        // their place between the two clear signals matters here.
        if (order.empty() || order.back() != "removed") {
            order.push_back("removed");
        }
    });
    QObject::connect(dzScene, &DzScene::sceneCleared, &guard, [&] { order.push_back("cleared"); });
    dzScene->clear();

    EXPECT_EQ(order, (std::vector<std::string>{"starting", "removed", "cleared"}));
    EXPECT_TRUE(figure.isNull());
    EXPECT_TRUE(audio.isNull());
    EXPECT_EQ(dzScene->getNumNodes(), 0);
    EXPECT_EQ(dzScene->getNumDataItems(), 0);
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);
    EXPECT_EQ(dzScene->getTime(), 0);
    EXPECT_FALSE(dzUndoStack->canUndo()); // undo steps would refer to deleted nodes
}

TEST_F(Scene, LoadSignalsBracketALoad)
{
    QSignalSpy starting(dzScene, &DzScene::sceneLoadStarting);
    QSignalSpy loaded(dzScene, &DzScene::sceneLoaded);
    dzScene->beginSceneLoad();
    EXPECT_TRUE(dzScene->isLoading());
    // The loaded signal belongs to the end of the load, so beginning one must not send it.
    EXPECT_EQ(loaded.count(), 0);
    dzScene->endSceneLoad();
    EXPECT_FALSE(dzScene->isLoading());
    EXPECT_EQ(starting.count(), 1);
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(Scene, AudioClipKeepsItsPlaybackState)
{
    auto* clip = new DzAudioClip(QStringLiteral("a.wav"), 4800);
    dzScene->setAudio(clip);
    ASSERT_EQ(dzScene->getAudio(), clip);
    // A position past the end is held at the clip length: 9999 becomes 4800.
    clip->setPosition(9999);
    EXPECT_EQ(clip->getPosition(), 4800);
    clip->setVolume(1.0);
    clip->start();
    EXPECT_TRUE(clip->isPlaying());
    clip->stop();
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(Scene, SignalsCanBeConnectedByTheirSignatures)
{
    // Connections written as SIGNAL(...) strings name these exact signatures.
    const char* const signatures[] = {
        "timeChanged(DzTime)",  "nodeAdded(DzNode*)",
        "nodeRemoved(DzNode*)", "primarySelectionChanged(DzNode*)",
        "nodeListChanged()",    "sceneLoadStarting()",
        "sceneLoaded()",        "sceneClearStarting()",
        "sceneCleared()",
    };
    // Signatures are looked up as text, and indexOfSignal() gives -1 for an unknown one. Renaming
    // a parameter type, even to an alias of the same type, would break string connections at run
    // time without a compile error.
    for (const char* sig : signatures) {
        EXPECT_GE(DzScene::staticMetaObject.indexOfSignal(sig), 0) << sig;
    }
    QSignalSpy spy(dzScene, SIGNAL(timeChanged(DzTime)));
    ASSERT_TRUE(spy.isValid());
    dzScene->setTime(320);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<DzTime>(), 320);
}
