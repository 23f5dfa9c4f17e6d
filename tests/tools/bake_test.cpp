// Baking every timeline into keys: which frames, which figures, what stays, and that the baked
// scene plays the same keys without the plug-in.

#include "dzclassfactory.h"
#include "dzplugin.h"
#include "dzprompts.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzundostack.h"
#include "keystestutil.h"
#include "mvmasterbake.h"
#include "mvtimescale.h"
#include "panetestutil.h"
#include "sampletimelines.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <climits>

extern "C" DzPlugin* getPluginDefinition();

namespace {

class Bake : public PaneTest
{
protected:
    // A timeline of one clip on the figure.
    void timelineOf(DzNode* figure, MvBlock* clip)
    {
        master->activateNode(figure);
        master->currentLayout()->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *clip, true);
    }
    static std::vector<DzTime> frames(DzTime from, DzTime to, DzTime step)
    {
        std::vector<DzTime> t;
        for (DzTime x = from; x <= to; x += step)
            t.push_back(x);
        return t;
    }
};

// The plug-in's classes gone for a while, as in a host that runs without it.
class WithoutThePlugIn
{
public:
    WithoutThePlugIn()
    {
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
            DzClassFactory::unregisterFactory(f);
    }
    ~WithoutThePlugIn()
    {
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
            DzClassFactory::registerFactory(f);
    }
};

} // namespace

TEST_F(Bake, KeysEveryFrameOfTheAnimationRangeFromTimeZero)
{
    struct Case
    {
        DzTimeRange range;
        DzTime step;
        std::vector<DzTime> expected;
    };
    const Case cases[] = {
        {{0, 4800}, 160, frames(0, 4640, 160)}, // 30 frames; none at the range end
        {{0, 4801}, 160, frames(0, 4800, 160)},    {{0, 1}, 160, {0}}, {{0, 0}, 160, {}},
        {{1600, 4800}, 160, frames(0, 4640, 160)}, // from 0 whatever the range's start
        {{0, 4800}, 200, frames(0, 4600, 200)},
    };
    DzSkeleton* figure = selectFigure();
    timelineOf(figure, walkClip("w", 10000, 1000));
    DzNode* hip = bone(figure, "hip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.getEnd());
        for (DzFloatProperty* p : transformChannels(hip))
            p->deleteKeys(DzTimeRange(INT_MIN, INT_MAX));
        dzScene->setTimeStep(c.step);
        dzScene->setAnimRange(c.range);
        dzScene->setTime(c.step * 3);
        dzUndoStack->clear();
        DzScriptedPrompts prompts;
        DzPromptsScope scope(&prompts);
        QSignalSpy progress(master, &MvMaster::bakeProgress);

        master->bakeTimelines();
        EXPECT_EQ(keyTimes(hip->getZPosControl()), c.expected);
        EXPECT_EQ(keyTimes(hip->getYRotControl()), c.expected);
        EXPECT_EQ(progress.size(), int(c.expected.size()));
        if (!progress.isEmpty()) {
            EXPECT_EQ(progress.last().at(0).toInt(), int(c.expected.size()));
            EXPECT_EQ(progress.last().at(1).toInt(), int(c.expected.size()));
        }
        // The hip walks 1000 units in 10 s: at frame t it is t / 48 units on.
        if (!c.expected.empty()) {
            const DzTime last = c.expected.back();
            EXPECT_NEAR(hip->getZPosControl()->getValue(last), last / 48.0, 0.11);
        }
        EXPECT_EQ(dzScene->getTime(), c.step * 3);
        // The keys it wrote are one step; a range too short for a frame changes nothing.
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), c.expected.empty() ? 0 : 1);
        if (!c.expected.empty()) {
            EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Bake vivTimelines"));
        }
        EXPECT_TRUE(prompts.asked.isEmpty());
    }
}

TEST_F(Bake, AShortTimelineIsKeyedUpToItsEndAndLaterKeysStay)
{
    // A 1 s walk and a 2 s one baked over 3 s. Each is keyed up to the frame at its end and not
    // after it: a key made by hand after the shorter one's end stays, and the longer one shows
    // its end pose held over the frames after its end (not back at the origin).
    DzSkeleton* figure = selectFigure();
    timelineOf(figure, walkClip("w", 1000, 100));
    DzSkeleton* other = selectFigure(QStringLiteral("Other"));
    timelineOf(other, walkClip("long", 2000, 100));
    DzNode* hip = bone(figure, "hip");
    hip->getZPosControl()->setValue(12800, 77.0f);
    dzScene->setAnimRange(DzTimeRange(0, 14400));
    master->bakeTimelines();
    std::vector<DzTime> expected = frames(0, 4800, 160);
    expected.push_back(12800);
    EXPECT_EQ(keyTimes(hip->getZPosControl()), expected);
    EXPECT_NEAR(hip->getZPosControl()->getValue(4800), 100.0f, 1e-3);
    EXPECT_EQ(hip->getZPosControl()->getValue(12800), 77.0f);
    DzNode* otherHip = bone(other, "hip");
    EXPECT_EQ(keyTimes(otherHip->getZPosControl()), frames(0, 9600, 160));
    const DzVec3 end = otherHip->getWSPos(9600);
    EXPECT_GT(end[2] - otherHip->getWSPos(0)[2], 50.0f);
    for (DzTime t : {9760, 12800, 14240}) {
        const DzVec3 held = otherHip->getWSPos(t);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(held[i], end[i], 1e-3) << t;
    }
}

TEST_F(Bake, KeysWithEvaluationOffButNeverAFigureThatFollowsAnother)
{
    DzSkeleton* leader = selectFigure(QStringLiteral("Leader"));
    DzSkeleton* follower = addFigure(QStringLiteral("Follower"));
    follower->setFollowTarget(leader);
    timelineOf(leader, walkClip("w", 2000, 200));
    timelineOf(follower, walkClip("v", 2000, 200));
    master->goActive(false);
    dzScene->setAnimRange(DzTimeRange(0, 4800));
    master->bakeTimelines();
    EXPECT_EQ(keyTimes(bone(leader, "hip")->getZPosControl()), frames(0, 4640, 160));
    EXPECT_EQ(keyCount(follower), 0);
}

TEST_F(Bake, AFrameWhereAPreviewEndedIsKeyedNotPreviewed)
{
    DzSkeleton* figure = selectFigure();
    timelineOf(figure, walkClip("w", 2000, 200));
    dzScene->setAnimRange(DzTimeRange(0, 960));
    master->goSeek(500, true, true);
    tick();
    master->goSkim(0); // the pointer left the timeline at its start: position 0, no seek
    ASSERT_EQ(master->position(), 0);
    ASSERT_NE(master->seekPosition(), 0);
    master->bakeTimelines();
    master->idleTick(10000); // any preview would be undone now
    DzNode* hip = bone(figure, "hip");
    std::vector<DzTime> expected = frames(0, 800, 160);
    expected.push_back(2400); // the seek's own key
    EXPECT_EQ(keyTimes(hip->getZPosControl()), expected);
    EXPECT_NEAR(hip->getZPosControl()->getValue(0), 0.0, 1e-4);
}

TEST_F(Bake, TheActionBakesAndTheBakedScenePlaysTheSameKeysWithoutThePlugIn)
{
    QTemporaryDir dir;
    const SampleClips clips = writeSampleClips(dir.path());
    const SampleScene s = buildSampleScene(master, clips);
    dzScene->setAnimRange(DzTimeRange(0, mvMsToTicks(master->longestTimeline())));

    // Baking is the evaluation at every frame: the same keys as seeking frame by frame (from
    // elsewhere, so that the first seek to 0 is one).
    master->goSeek(99999, true, false);
    for (DzTime t = 0; t < dzScene->getAnimRange().getEnd(); t += dzScene->getTimeStep()) {
        master->goSeek(mvTicksToMs(t), true, true);
        tick();
    }
    const QStringList seeked[2] = {figureKeys(s.figure), figureKeys(s.tall)};
    for (DzSkeleton* f : {s.figure, s.tall})
        forEachNode(f, [](DzNode* n) { n->clearAnimData(DzTimeRange(INT_MIN, INT_MAX)); });
    ASSERT_EQ(keyCount(s.figure), 0);

    MvMasterBake action;
    action.executeAction();
    const QStringList baked[2] = {figureKeys(s.figure), figureKeys(s.tall)};
    EXPECT_GT(keyCount(s.figure), 6 * 50);
    EXPECT_EQ(baked[0], seeked[0]);
    EXPECT_EQ(baked[1], seeked[1]);

    const QString path = dir.filePath(QStringLiteral("baked.dzs"));
    QString error;
    ASSERT_TRUE(dzSaveScene(path, &error)) << qPrintable(error);
    WithoutThePlugIn absent;
    dzScene->clear();
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    EXPECT_EQ(dzScene->findDataItem(QStringLiteral("MvMixer-data"))->metaObject()->className(),
              QByteArray("MvMixerSerial")); // only the pane's fresh one: the stored one is left out
    EXPECT_EQ(master->figureCount(), 1);
    DzNode* figure = dzScene->findNode(QStringLiteral("Figure"));
    DzNode* tall = dzScene->findNode(QStringLiteral("Tall"));
    ASSERT_TRUE(figure && tall);
    EXPECT_EQ(figureKeys(figure), baked[0]);
    EXPECT_EQ(figureKeys(tall), baked[1]);
}

TEST_F(Bake, TheActionRefusesMoreFramesThanABakeKeys)
{
    // Five minutes of a looping walk at one tick a frame: 1.44 million frames, each keying every
    // bone. The action says so instead of running for minutes and filling the memory.
    DzSkeleton* figure = selectFigure();
    MvBlock* walk = walkClip("w", 1000, 100);
    timelineOf(figure, walk);
    master->currentLayout()->blocks()[0]->block()->mLength = 300000;
    master->currentLayout()->relayout();
    dzScene->setTimeStep(1);
    dzScene->setAnimRange(DzTimeRange(0, 300 * 4800));
    DzScriptedPrompts prompts;
    DzPromptsScope scope(&prompts);
    QSignalSpy progress(master, &MvMaster::bakeProgress);
    MvMasterBake action;
    action.executeAction();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Baking would key 1440000 frames at the "
                                                    "scene's time step of 1 ticks; a bake keys at "
                                                    "most 1000000."));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(keyCount(figure), 0);
    // At a frame rate a scene has, the same timeline bakes.
    dzScene->setTimeStep(160);
    action.executeAction();
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_GT(keyCount(figure), 1000);
}
