#include "dzbone.h"
#include "dzfloatproperty.h"
#include "mvapplypose.h"
#include "mvnode.h"
#include "player.h"
#include "timelinetestutil.h"

#include <cmath>

using namespace vivengine;

namespace {

constexpr int kT = 500;         // ms
constexpr DzTime kTicks = 2400; // kT on the 30 fps grid

class ApplyPose : public TimelineTest
{
protected:
    // Plays the clip at kT and writes its pose onto the figure.
    void pose(MvBlock* clip, DzNode* figure, float heel = 0, bool maskFingers = false,
              int countdown = 0)
    {
        record.figure = figure;
        record.heelAngle = heel;
        MvBlock::play(clip, kT, 0);
        advancePlayer(0);
        mvApplyPose(record, kT, countdown, maskFingers);
    }
    static DzNode* bone(DzNode* figure, const char* name)
    {
        return figure->findNodeChild(QLatin1String(name), true);
    }
    static float rot(DzNode* figure, const char* name, int axis, DzTime t = kTicks)
    {
        DzNode* b = bone(figure, name);
        DzFloatProperty* ch[3] = {b->getXRotControl(), b->getYRotControl(), b->getZRotControl()};
        return ch[axis]->getValue(t);
    }
    static bool keyedAt(DzNode* figure, const char* name, DzTime t = kTicks)
    {
        DzNode* b = bone(figure, name);
        return b->getXRotControl()->hasKeyAt(t) || b->getYRotControl()->hasKeyAt(t) ||
               b->getZRotControl()->hasKeyAt(t);
    }

    MvNode record;
};

} // namespace

TEST_F(ApplyPose, HipIsScaledToTheFigureAndTurnedAboutTheNegatedAxis)
{
    DzSkeleton* figure = addFigure(QStringLiteral("Tall"), 1.2);
    MvBlock* clip = buildClip("c", {{0, 10, 99.24f + 5, 20}, {1000, 10, 99.24f + 5, 20}},
                              {{"hip", 0, 30, 0, 1, 0}});
    pose(clip, figure);
    EXPECT_FLOAT_EQ(record.figureScale, 1.2f);
    DzNode* hip = bone(figure, "hip");
    EXPECT_TRUE(hip->getXPosControl()->hasKeyAt(kTicks));
    const DzVec3 pos = hip->getLocalPos(kTicks);
    EXPECT_NEAR(pos.x(), 12, 1e-3);
    EXPECT_NEAR(pos.y(), 6, 1e-3);
    EXPECT_NEAR(pos.z(), 24, 1e-3);
    EXPECT_NEAR(rot(figure, "hip", 1), -30, 1e-3);
    EXPECT_NEAR(rot(figure, "hip", 0), 0, 1e-3);
    // Keys land on the frame of the time, and nowhere else.
    EXPECT_EQ(hip->getYRotControl()->getNumKeys(), 1);
}

TEST_F(ApplyPose, ParentsOfAPosedBoneGetTheIdentityAndTheRestStaysAsItWas)
{
    DzSkeleton* figure = addFigure();
    MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}}, {{"lHand", 0, 20, 0, 0, 1}});
    pose(clip, figure);
    EXPECT_NEAR(rot(figure, "lHand", 2), -20, 1e-3);
    for (const char* parent : {"lForeArm", "lShldr", "lCollar", "chest", "abdomen"}) {
        EXPECT_TRUE(keyedAt(figure, parent)) << parent;
        EXPECT_NEAR(rot(figure, parent, 2), 0, 1e-6) << parent;
    }
    for (const char* untouched : {"rHand", "rForeArm", "neck", "lThigh", "lIndex1"})
        EXPECT_FALSE(keyedAt(figure, untouched)) << untouched;
    // No hip rotation in the clip: the hip's rotation is left alone, its position is written.
    EXPECT_FALSE(keyedAt(figure, "hip"));
    EXPECT_TRUE(bone(figure, "hip")->getYPosControl()->hasKeyAt(kTicks));
}

TEST_F(ApplyPose, HighHeelsTiltTheFeetAndToes)
{
    // The clip bends feet by 10 and toes by 5 degrees about the host's +x.
    const struct
    {
        float heel;
        float foot, toe;
    } cases[] = {
        {0, 10, 5},    {-10, 20, 5},  // the feet tilt, the toes stay
        {30, -20, 35},                // feet by -30, toes by +30 on top of the clip
        {60, -50, 65}, {70, -60, 70}, // past 60 the toes take the bare heel angle
    };
    for (const auto& c : cases) {
        dzScene->clear();
        DzSkeleton* figure = addFigure();
        MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}},
                                  {{"lFoot", 0, 10, -1, 0, 0},
                                   {"rFoot", 0, 10, -1, 0, 0},
                                   {"lToe", 0, 5, -1, 0, 0},
                                   {"rToe", 0, 5, -1, 0, 0}});
        pose(clip, figure, c.heel);
        for (const char* foot : {"lFoot", "rFoot"})
            EXPECT_NEAR(rot(figure, foot, 0), c.foot, 1e-3) << c.heel << " " << foot;
        for (const char* toe : {"lToe", "rToe"})
            EXPECT_NEAR(rot(figure, toe, 0), c.toe, 1e-3) << c.heel << " " << toe;
    }
}

TEST_F(ApplyPose, MaskedFingersKeepTheirOwnKeys)
{
    for (bool mask : {false, true}) {
        dzScene->clear();
        DzSkeleton* figure = addFigure();
        MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}},
                                  {{"lHand", 0, 20, 0, 0, 1}, {"lIndex1", 0, 40, 0, 0, 1}});
        pose(clip, figure, 0, mask);
        EXPECT_TRUE(keyedAt(figure, "lHand")) << mask;
        EXPECT_EQ(keyedAt(figure, "lIndex1"), !mask) << mask;
    }
}

TEST_F(ApplyPose, FiguresThatFollowAnotherAreNeverPosed)
{
    DzSkeleton* leader = addFigure(QStringLiteral("Leader"));
    DzSkeleton* follower = addFigure(QStringLiteral("Follower"));
    follower->setFollowTarget(leader);
    MvBlock* clip = buildClip("c", {{0, 5, 99.24f, 0}}, {{"hip", 0, 30, 0, 1, 0}});
    pose(clip, follower);
    DzNode* hip = bone(follower, "hip");
    EXPECT_EQ(hip->getXPosControl()->getNumKeys(), 0);
    EXPECT_EQ(hip->getYRotControl()->getNumKeys(), 0);
    // No figure at all: nothing happens.
    MvNode none;
    mvApplyPose(none, kT, 0, false);
}

TEST_F(ApplyPose, ANodeThatIsNoBoneEndsTheWalk)
{
    DzSkeleton* figure = addFigure();
    auto* prop = new DzNode(QStringLiteral("prop"));
    bone(figure, "chest")->addNodeChild(prop);
    prop->addNodeChild(new DzBone(QStringLiteral("lHand")));
    // The only "lHand" left is the one below the prop.
    bone(figure, "lForeArm")->findNodeChild(QStringLiteral("lHand"))->setObjectName("lPalm");
    MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}}, {{"lHand", 0, 20, 0, 0, 1}});
    pose(clip, figure);
    DzNode* hidden = prop->getNodeChild(0);
    EXPECT_EQ(hidden->getZRotControl()->getNumKeys(), 0);
    EXPECT_FALSE(keyedAt(figure, "chest"));
}

TEST_F(ApplyPose, HipTurnsStayContinuousWithThePreviousKey)
{
    // The previous key of the hip's Y channel, and the turn the clip carries now (host degrees
    // about +y): the written angle is the equivalent nearest the previous key.
    const struct
    {
        float previous;
        float turn;
        float written;
    } cases[] = {
        {170, 190, 190}, // past 180: not -170
        {350, 10, 370},  // a second turn begins
        {725, 10, 730},  // two turns on
        {-170, -190, -190}, {0, 90, 90}, {-400, 30, -330},
    };
    for (const auto& c : cases) {
        dzScene->clear();
        DzSkeleton* figure = addFigure();
        DzNode* hip = bone(figure, "hip");
        hip->getYRotControl()->setValue(kTicks - 160, c.previous);
        MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}}, {{"hip", 0, c.turn, 0, -1, 0}});
        pose(clip, figure);
        EXPECT_NEAR(rot(figure, "hip", 1), c.written, 1e-2) << c.previous << " " << c.turn;
        EXPECT_NEAR(rot(figure, "hip", 0), 0, 1e-3);
        EXPECT_NEAR(rot(figure, "hip", 2), 0, 1e-3);
    }
    // With no key before this one there is nothing to stay near: the plain angle.
    DzSkeleton* figure = addFigure(QStringLiteral("Fresh"));
    MvBlock* clip = buildClip("c", {{0, 0, 99.24f, 0}}, {{"hip", 0, 190, 0, -1, 0}});
    pose(clip, figure);
    EXPECT_NEAR(rot(figure, "hip", 1), -170, 1e-2);
}

TEST_F(ApplyPose, RotationalOffsetsComeBeforeTheClipRotation)
{
    DzSkeleton* figure = addFigure();
    DzNode* hand = bone(figure, "lHand");
    DzNode* hip = bone(figure, "hip");
    // Offsets about +x; the clip turns about the host's +z: offset x clip, in that order.
    const DzQuat offset(DzVec3(1.0f, 0.0f, 0.0f), 0.5);
    record.rotOffsets[hand] = offset;
    record.rotOffsets[hip] = offset;
    MvBlock* clip =
        buildClip("c", {{0, 0, 99.24f, 0}}, {{"hip", 0, 40, 0, 0, -1}, {"lHand", 0, 40, 0, 0, -1}});
    pose(clip, figure);
    const DzQuat expected = offset * DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 40 * M_PI / 180);
    EXPECT_TRUE(hand->getLocalRot(kTicks).sameRotation(expected, 1e-5));
    EXPECT_TRUE(hip->getLocalRot(kTicks).sameRotation(expected, 1e-5));
}
