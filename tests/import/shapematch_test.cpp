// The bone map found from a hierarchy's shape when no names are known.

#include "bvhbuilder.h"
#include "figuretarget.h"
#include "shapematch.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The standard figure's bones as a source skeleton named j0, j1, ... (no side in any name).
MvMocapSource anonymousFigure()
{
    const MvTargetSkeleton figure = standardFigureTarget();
    MvMocapSource s;
    MvTake take;
    for (size_t b = 0; b < figure.bones.size(); ++b) {
        MvSourceJoint j;
        j.name = "j" + std::to_string(b);
        j.parent = figure.bones[b].parent;
        const MvVec origin = figure.bones[b].origin;
        j.rest.pos = j.parent >= 0 ? origin - figure.bones[j.parent].origin : origin;
        s.joints.push_back(j);
        MvJointTrack t;
        t.joint = static_cast<int>(b);
        take.tracks.push_back(t);
    }
    s.takes.push_back(take);
    return s;
}

std::map<std::string, std::string> boneOfName(const MvBoneMap& m)
{
    std::map<std::string, std::string> out;
    for (const auto& [joint, bone] : m.entries)
        out[joint] = bone;
    return out;
}

TEST(ShapeMatch, AFigureWithoutNamesIsReadFromItsShapeAndItsRestPose)
{
    const MvTargetSkeleton figure = standardFigureTarget();
    const MvMocapSource s = anonymousFigure();
    MvBoneMap map;
    ASSERT_TRUE(matchByShape(s, animatedJoints(s, s.takes[0]), &map));
    EXPECT_EQ(map.name, "shape");
    const std::map<std::string, std::string> got = boneOfName(map);
    // The figure faces +z with its left on +x: the toes give forward, so the sides come out
    // right though no name says them.
    for (const char* bone : {"hip", "chest", "neck", "head", "lThigh", "lShin", "lFoot", "lToe",
                             "rThigh", "rShin", "rFoot", "rToe", "lCollar", "lShldr",
                             "lForeArm", "lHand", "rCollar", "rShldr", "rForeArm", "rHand"}) {
        SCOPED_TRACE(bone);
        const std::string joint = "j" + std::to_string(findBone(figure, bone));
        ASSERT_EQ(got.count(joint), 1u);
        EXPECT_EQ(got.at(joint), bone);
    }
    EXPECT_EQ(boneMapProblem(map), "");
}

TEST(ShapeMatch, NamesDecideTheSidesWhereTheyTellThem)
{
    MvMocapSource s = anonymousFigure();
    const MvTargetSkeleton figure = standardFigureTarget();
    // Mirror the rest pose (x negated): the pose alone would now swap the sides...
    for (MvSourceJoint& j : s.joints)
        j.rest.pos.x = -j.rest.pos.x;
    // ...but the names say them.
    for (const char* side : {"l", "r"})
        for (const char* part : {"Buttock", "Thigh", "Shin", "Foot", "Toe"}) {
            const int b = findBone(figure, std::string(side) + part);
            s.joints[b].name = std::string(side[0] == 'l' ? "leg_L_" : "leg_R_") + part;
        }
    MvBoneMap map;
    ASSERT_TRUE(matchByShape(s, animatedJoints(s, s.takes[0]), &map));
    const std::map<std::string, std::string> got = boneOfName(map);
    EXPECT_EQ(got.at("leg_L_Thigh"), "lThigh");
    EXPECT_EQ(got.at("leg_R_Shin"), "rShin");
}

TEST(ShapeMatch, NoFigureNoMap)
{
    // A chain, and a four-legged body whose legs hang across its spine, are no figure.
    MvMocapSource chain;
    MvTake take;
    for (int i = 0; i < 6; ++i) {
        MvSourceJoint j;
        j.name = "b" + std::to_string(i);
        j.parent = i - 1;
        j.rest.pos = MvVec(0, 1, 0);
        chain.joints.push_back(j);
        MvJointTrack t;
        t.joint = i;
        take.tracks.push_back(t);
    }
    chain.takes.push_back(take);
    MvBoneMap map;
    EXPECT_FALSE(matchByShape(chain, animatedJoints(chain, chain.takes[0]), &map));

    MvMocapSource quad = anonymousFigure();
    const MvTargetSkeleton figure = standardFigureTarget();
    // Lay the spine forward along +z: the legs now hang at right angles to it.
    for (const char* bone : {"abdomen", "chest", "neck", "head"}) {
        MvVec& p = quad.joints[findBone(figure, bone)].rest.pos;
        p = MvVec(p.x, 0, p.y);
    }
    EXPECT_FALSE(matchByShape(quad, animatedJoints(quad, quad.takes[0]), &map));
}

} // namespace
