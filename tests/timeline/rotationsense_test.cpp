// The rotation sense the engine, the timeline and the host share, checked the way an animator
// looks at it: the sample clips on the standard figure, posed by moving the time, and judged from
// the bones' world positions only.
//
// Where the figure faces is read off its shoulders: up x (right shoulder - left shoulder), on
// the ground. At rest the figure faces +z, its left side at +x; a turn to its left is
// counter-clockwise seen from above (from +z toward +x).

#include "mvnode.h"
#include "mvtimescale.h"
#include "panetestutil.h"

#include <cmath>

namespace {

class RotationSense : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
    }
    MvBlock* insert(const char* name)
    {
        const QString path = QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/") +
                             QLatin1String(name) + QStringLiteral(".mva");
        EXPECT_TRUE(master->script()->insertClip(path)) << name;
        return current()->blocks().back()->block();
    }
    // Poses the figure at a frame through time follow, from another frame so the move is seen.
    void seek(int frame)
    {
        dzScene->setTime(frame == 0 ? 160 : 0);
        dzScene->setTime(DzTime(frame) * 160);
    }
    DzVec3 ws(const char* name) const { return bone(figure, name)->getWSPos(); }
    // A point carried by a bone: its rest offset from the bone's joint, turned as the bone is.
    DzVec3 carried(const char* name, const DzVec3& restOffset) const
    {
        const DzNode* b = bone(figure, name);
        return b->getWSPos() + b->getWSRot().multVec(restOffset);
    }
    // Unit direction on the ground the figure faces, from its shoulders.
    DzVec3 facing() const
    {
        const DzVec3 across = ws("rShldr") - ws("lShldr");
        // up x across, with up = +y: (across.z, 0, -across.x).
        return ground(DzVec3(across.z(), 0.0f, -across.x()));
    }
    static DzVec3 ground(const DzVec3& v)
    {
        const double l = std::hypot(double(v.x()), double(v.z()));
        return l > 0 ? DzVec3(v.x() / l, 0.0, v.z() / l) : DzVec3();
    }
    // Signed angle on the ground from a to b in degrees, counter-clockwise seen from above.
    static double turn(const DzVec3& a, const DzVec3& b)
    {
        const double cross = double(a.z()) * b.x() - double(a.x()) * b.z();
        const double dot = double(a.x()) * b.x() + double(a.z()) * b.z();
        return std::atan2(cross, dot) * 180 / M_PI;
    }
    // Degrees above the horizontal.
    static double pitch(const DzVec3& v)
    {
        return std::atan2(double(v.y()), std::hypot(double(v.x()), double(v.z()))) * 180 / M_PI;
    }

    DzSkeleton* figure = nullptr;
};

const DzVec3 kAhead(0.0f, 0.0f, 1.0f);

} // namespace

TEST_F(RotationSense, AfterALeftTurnTheWalkGoesTheWayTheFigureFaces)
{
    insert("walk/Walk_Forward");
    insert("walk/Turn_Left_90");
    const MvBlock* second = insert("walk/Walk_Forward");
    // The turn ends a quarter turn to the left: heading +90 about +y, as the engine places it.
    EXPECT_EQ(second->mPlacement[3], 90);
    EXPECT_EQ(second->mPlacement[5], 1);

    seek(0);
    EXPECT_NEAR(turn(kAhead, facing()), 0, 6);
    seek(66);
    EXPECT_NEAR(turn(kAhead, facing()), 90, 8) << "the turn goes to the figure's left";

    // Frames 0-30 the first walk, 66-96 the second (past their 150 ms blend-ins): over each third
    // of a second the hip travels the way the shoulders face.
    for (int start : {0, 66}) {
        for (int f = start + 5; f + 10 <= start + 29; f += 2) {
            seek(f);
            const DzVec3 from = ws("hip");
            seek(f + 5);
            const DzVec3 faces = facing();
            seek(f + 10);
            const DzVec3 travel = ground(ws("hip") - from);
            EXPECT_NEAR(turn(faces, travel), 0, 15) << "frame " << f;
            EXPECT_NEAR(turn(kAhead, travel), start == 0 ? 0 : 90, 15) << "frame " << f;
        }
    }
}

TEST_F(RotationSense, AFacingOffsetAndAPositionOffsetTurnWithTheFacing)
{
    insert("walk/Walk_Forward");
    insert("walk/Turn_Left_90");
    MvBlock* walk = insert("walk/Walk_Forward");
    auto end = [&] {
        current()->relayout();
        seek(95);
        return ws("hip");
    };
    const DzVec3 plain = end();

    // "Ahead" (+z in the clip) is +x after the left turn, the figure's left (+x in the clip) is
    // -z: the offset moves the walk's end there.
    walk->mPosOffset[2] = 10;
    EXPECT_TRUE((end() - plain).equals(DzVec3(10.0f, 0.0f, 0.0f), 0.05)) << "ahead";
    walk->mPosOffset[2] = 0;
    walk->mPosOffset[0] = 10;
    EXPECT_TRUE((end() - plain).equals(DzVec3(0.0f, 0.0f, -10.0f), 0.05)) << "to the left";
    walk->mPosOffset[0] = 0;

    // A positive facing offset turns the second walk further left, counter-clockwise from
    // above: its shoulders and its travel both turn by 30 degrees.
    seek(80);
    const DzVec3 faces = facing();
    seek(70);
    const DzVec3 from = ws("hip");
    walk->mFacingOffset = 30;
    current()->relayout();
    seek(80);
    EXPECT_NEAR(turn(faces, facing()), 30, 3);
    seek(70);
    const DzVec3 turnedFrom = ws("hip");
    seek(90);
    EXPECT_NEAR(turn(kAhead, ground(ws("hip") - turnedFrom)), 90 + 30, 12);
    EXPECT_TRUE(turnedFrom.equals(from, 25)) << "it sets off from about the same place";
}

TEST_F(RotationSense, AHeelPointsTheFeetAndBendsTheToesBack)
{
    insert("idle/Idle_Breathe");
    struct Foot
    {
        double toeY, heelY, footPitch, toeBend;
    };
    // The heel: the ground point behind the ankle at rest; the toe's tip: half the foot's
    // length on from the toe joint, as the viewport draws it.
    auto measure = [&](const char* foot, const char* toe) {
        const DzNode* f = bone(figure, foot);
        const DzNode* t = bone(figure, toe);
        const DzVec3 ankle = ws(foot);
        const DzVec3 toeJoint = ws(toe);
        const DzVec3 heel = carried(foot, DzVec3(0.0f, -8.6f, -5.0f));
        const DzVec3 tip = carried(toe, (t->getOrigin() - f->getOrigin()) * 0.5f);
        return Foot{toeJoint.y(), heel.y(), pitch(toeJoint - ankle),
                    pitch(tip - toeJoint) - pitch(toeJoint - ankle)};
    };
    MvNode* record = master->currentRecord();
    ASSERT_NE(record, nullptr);
    for (const auto& side : {std::pair{"lFoot", "lToe"}, std::pair{"rFoot", "rToe"}}) {
        SCOPED_TRACE(side.first);
        record->heelAngle = 0;
        seek(10);
        const Foot flat = measure(side.first, side.second);
        record->heelAngle = 30;
        seek(10);
        const Foot heeled = measure(side.first, side.second);
        EXPECT_LT(heeled.toeY, flat.toeY - 3) << "the toes go down";
        EXPECT_GT(heeled.heelY, flat.heelY + 3) << "the heel comes up";
        EXPECT_NEAR(heeled.footPitch - flat.footPitch, -30, 2) << "the foot points by 30";
        EXPECT_NEAR(heeled.toeBend - flat.toeBend, 30, 2) << "the toes bend back by 30";
    }
}
