#include "mvtimescale.h"
#include "panetestutil.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The sample library on the standard figure, played through the timeline the way a user plays
// it: clips inserted at the playhead, then the time moved frame by frame.
class SampleLibrary : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
    }
    static QString clip(const char* name)
    {
        return QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/") + QLatin1String(name) +
               QStringLiteral(".mva");
    }
    void insert(const char* name, int passes = 1)
    {
        ASSERT_TRUE(master->script()->insertClip(clip(name))) << name;
        MvMasterBlock* block = current()->blocks().back();
        if (passes > 1) {
            block->block()->mLength *= passes;
            block->updateSize();
            current()->relayout();
        }
    }
    struct Frame
    {
        DzVec3 hip, lAnkle, rAnkle, lToe, rToe, lHand, rHand, head;
        DzVec3 facing; // where the hip's +z points
    };
    // Every frame of the timeline, posed by time follow.
    std::vector<Frame> play()
    {
        std::vector<Frame> frames;
        const DzTime end = mvMsToTicks(master->script()->totalLength());
        for (DzTime t = 0; t <= end; t += 160) {
            dzScene->setTime(t);
            Frame f;
            f.hip = ws("hip", t);
            f.lAnkle = ws("lFoot", t);
            f.rAnkle = ws("rFoot", t);
            f.lToe = ws("lToe", t);
            f.rToe = ws("rToe", t);
            f.lHand = ws("lHand", t);
            f.rHand = ws("rHand", t);
            f.head = ws("head", t);
            f.facing = bone(figure, "hip")->getWSRot(t).multVec(DzVec3(0.0f, 0.0f, 1.0f));
            frames.push_back(f);
        }
        return frames;
    }
    DzVec3 ws(const char* name, DzTime t) const { return bone(figure, name)->getWSPos(t); }
    static double distance(const DzVec3& a, const DzVec3& b)
    {
        const DzVec3 d = a - b;
        return std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y() + double(d.z()) * d.z());
    }
    static double headingDegrees(const DzVec3& facing)
    {
        return std::atan2(facing.x(), facing.z()) * 180 / M_PI;
    }
    // Feet on the ground: never below it, and a foot that is down does not slide.
    static void expectFeetOnTheGround(const std::vector<Frame>& frames, const char* what,
                                      double slide = 1.5)
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            for (const DzVec3* toe : {&frames[i].lToe, &frames[i].rToe})
                EXPECT_GT(toe->y(), 0.5) << what << " frame " << i;
            if (i == 0)
                continue;
            const DzVec3* now[2] = {&frames[i].lAnkle, &frames[i].rAnkle};
            const DzVec3* before[2] = {&frames[i - 1].lAnkle, &frames[i - 1].rAnkle};
            for (int s = 0; s < 2; ++s) {
                EXPECT_GT(now[s]->y(), 7.5) << what << " frame " << i;
                if (now[s]->y() < 8.9 && before[s]->y() < 8.9) {
                    EXPECT_LT(distance(*now[s], *before[s]), slide) << what << " frame " << i;
                }
            }
        }
    }

    DzSkeleton* figure = nullptr;
};

} // namespace

TEST_F(SampleLibrary, HoldsTheKindsOfMotionItsFoldersName)
{
    const QDir root(QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto"));
    int clips = 0;
    for (const char* folder : {"walk", "idle", "dance"}) {
        const QStringList files =
            QDir(root.filePath(QLatin1String(folder))).entryList({QStringLiteral("*.mva")});
        EXPECT_FALSE(files.isEmpty()) << folder;
        clips += files.size();
    }
    EXPECT_GE(clips, 12);
    // Every clip loads, and the walks get the shorter blends.
    for (const char* name : {"walk/Walk_Forward", "walk/Walk_Slow"}) {
        ASSERT_TRUE(master->script()->insertClip(clip(name)));
        EXPECT_EQ(current()->blocks().back()->block()->mBlendIn, 150) << name;
        EXPECT_EQ(current()->blocks().back()->block()->mInternalBlend, 50) << name;
    }
    ASSERT_TRUE(master->script()->insertClip(clip("walk/Run_Forward")));
    EXPECT_EQ(current()->blocks().back()->block()->mBlendIn, 300);
}

TEST_F(SampleLibrary, TheWalkTravelsAboutAStridePerPassWithoutSlidingItsFeet)
{
    insert("walk/Walk_Forward", 3);
    const std::vector<Frame> frames = play();
    // Three passes of 1000 ms are 14400 ticks, or 90 steps of 160, and the frame at time 0 makes
    // 91. Frame 30 * pass is therefore the end of that pass.
    ASSERT_EQ(frames.size(), 91u);
    // One pass of a second: some 90 cm ahead, along +z, facing ahead all along.
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_NEAR(frames[30 * pass].hip.z() - frames[30 * (pass - 1)].hip.z(), 93, 4) << pass;
        EXPECT_NEAR(frames[30 * pass].hip.x(), frames[0].hip.x(), 3) << pass;
    }
    for (const Frame& f : frames)
        EXPECT_NEAR(headingDegrees(f.facing), 0, 8);
    expectFeetOnTheGround(frames, "walk");
    // Both feet take steps: each lifts well off the ground in every pass.
    for (int pass = 0; pass < 3; ++pass) {
        // The highest points start again from 0 in every pass, so a foot that lifts in the first
        // pass only would fail in the second.
        double lTop = 0, rTop = 0;
        for (int i = 30 * pass; i < 30 * (pass + 1); ++i) {
            lTop = std::max(lTop, double(frames[i].lAnkle.y()));
            rTop = std::max(rTop, double(frames[i].rAnkle.y()));
        }
        EXPECT_GT(lTop, 15) << pass;
        EXPECT_GT(rTop, 15) << pass;
    }
}

TEST_F(SampleLibrary, WalkTurnWalkGoesOnInTheNewDirection)
{
    insert("walk/Walk_Forward");
    insert("walk/Turn_Left_90");
    insert("walk/Walk_Forward");
    const std::vector<Frame> frames = play();
    const Frame& first = frames.front();
    const Frame& afterWalk = frames[30];
    const Frame& afterTurn = frames[60];
    const Frame& last = frames.back();
    EXPECT_NEAR(afterWalk.hip.z() - first.hip.z(), 90, 5);
    // The turn walks on round a quarter bend (a pass of the walk along it: 93 units, radius
    // 59) and ends facing the figure's left (+x).
    EXPECT_NEAR(afterTurn.hip.z() - afterWalk.hip.z(), 59.4, 3);
    EXPECT_NEAR(afterTurn.hip.x() - afterWalk.hip.x(), 59.4, 3);
    EXPECT_NEAR(headingDegrees(afterTurn.facing), 90, 7);
    // The second walk goes on along +x from there, facing the way it goes.
    EXPECT_NEAR(last.hip.x() - afterTurn.hip.x(), 90, 5);
    EXPECT_NEAR(last.hip.z(), afterTurn.hip.z(), 4);
    EXPECT_NEAR(headingDegrees(last.facing), 90, 8);
    // Nothing snaps back: the hip moves at walking pace from frame to frame throughout.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_LT(distance(frames[i].hip, frames[i - 1].hip), 6) << "frame " << i;
}

TEST_F(SampleLibrary, TheRunFliesBetweenSteps)
{
    insert("walk/Run_Forward", 2);
    const std::vector<Frame> frames = play();
    EXPECT_NEAR(frames.back().hip.z() - frames.front().hip.z(), 2 * 178, 10);
    // Counts frames, not steps: a frame is in flight when both toes are above 3 at once, which a
    // walk with one foot down never reaches.
    int flying = 0;
    for (const Frame& f : frames)
        flying += f.lToe.y() > 3 && f.rToe.y() > 3;
    EXPECT_GE(flying, 4);
    for (const Frame& f : frames) {
        EXPECT_GT(f.lToe.y(), 0.5);
        EXPECT_GT(f.rToe.y(), 0.5);
    }
}

TEST_F(SampleLibrary, TurnsAndSideStepsMoveAsTheirNamesSay)
{
    const struct
    {
        const char* name;
        double heading; // at the end, degrees (+ = the figure's left)
        double dx, dz;  // hip travel
    } cases[] = {
        // Walked round a quarter bend of radius 59 (the walk's pace, the walk's steps); the
        // hip faces 5 degrees further with the step at the end, as the walk's does.
        {"walk/Turn_Left_90", 90, 59.4, 59.4},
        {"walk/Turn_Right_90", -90, -59.4, 59.4},
        {"walk/Side_Step_Left", 0, 30, 0},
        {"walk/Side_Step_Right", 0, -30, 0},
    };
    for (const auto& c : cases) {
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
        figure = selectFigure();
        insert(c.name);
        const std::vector<Frame> frames = play();
        EXPECT_NEAR(headingDegrees(frames.back().facing), c.heading, 6) << c.name;
        EXPECT_NEAR(frames.back().hip.x() - frames.front().hip.x(), c.dx, 2) << c.name;
        EXPECT_NEAR(frames.back().hip.z() - frames.front().hip.z(), c.dz, 2) << c.name;
        for (const Frame& f : frames) {
            EXPECT_GT(f.lToe.y(), 0.5) << c.name;
            EXPECT_GT(f.rToe.y(), 0.5) << c.name;
        }
    }
}

TEST_F(SampleLibrary, IdlesAndDancesKeepTheFeetDownAndUseTheArms)
{
    const struct
    {
        const char* name;
        double handTravel; // the least distance a hand covers over the clip
    } cases[] = {
        {"idle/Idle_Breathe", 0},  {"idle/Idle_Look_Around", 0}, {"dance/Dance_Arms_Wave", 60},
        {"dance/Dance_Twist", 20}, {"dance/Dance_Clap", 20},
    };
    for (const auto& c : cases) {
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
        figure = selectFigure();
        // Two passes put the loop's seam inside the timeline, where the last checks of this loop
        // look for a jump.
        insert(c.name, 2);
        const std::vector<Frame> frames = play();
        expectFeetOnTheGround(frames, c.name);
        double lMove = 0;
        double feetMove = 0;
        for (const Frame& f : frames) {
            // This is the farthest the hand gets from where it began, not the length of its path;
            // the feet are measured the same way.
            lMove = std::max(lMove, distance(f.lHand, frames.front().lHand));
            feetMove = std::max(feetMove, distance(f.lAnkle, frames.front().lAnkle));
            feetMove = std::max(feetMove, distance(f.rAnkle, frames.front().rAnkle));
            EXPECT_GT(f.head.y(), 135) << c.name;
        }
        EXPECT_GE(lMove, c.handTravel) << c.name;
        EXPECT_LT(feetMove, 3) << c.name;
        // A loop's second pass begins where the first began.
        const Frame& secondPass = frames[(frames.size() - 1) / 2];
        // Halving the last index finds the seam: two passes of the 2000 ms clap give 121 frames,
        // so the second pass begins at frame 60.
        EXPECT_LT(distance(secondPass.lHand, frames.front().lHand), 1) << c.name;
        EXPECT_LT(distance(secondPass.rHand, frames.front().rHand), 1) << c.name;
    }
}
