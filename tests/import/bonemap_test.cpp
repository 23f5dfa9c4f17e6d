// Choosing and checking bone maps.

#include "bonemap.h"

#include <gtest/gtest.h>

namespace {

// A source whose keyed joints carry these names, all under the first.
MvMocapSource sourceNamed(const std::vector<std::string>& names)
{
    MvMocapSource s;
    MvTake take;
    // The first joint becomes the root and the others its direct children. Each joint gets a
    // track, because the tests choose maps from the joints that a take animates.
    for (size_t i = 0; i < names.size(); ++i) {
        MvSourceJoint j;
        j.name = names[i];
        j.parent = i == 0 ? -1 : 0;
        s.joints.push_back(j);
        MvJointTrack t;
        t.joint = static_cast<int>(i);
        take.tracks.push_back(t);
    }
    s.takes.push_back(take);
    return s;
}

// 24 names. LeftShoulder also occurs in the list below, so a single shared name does not tell
// which map fits.
const std::vector<std::string> kSegmentNames = {
    "Hips",        "LHipJoint", "LeftUpLeg",     "LeftLeg",      "LeftFoot",     "LeftToeBase",
    "RightUpLeg",  "RightLeg",  "RightFoot",     "RightToeBase", "LowerBack",    "Spine",
    "Spine1",      "Neck",      "Neck1",         "Head",         "LeftShoulder", "LeftArm",
    "LeftForeArm", "LeftHand",  "RightShoulder", "RightArm",     "RightForeArm", "RightHand"};
const std::vector<std::string> kJointNames = {
    "Hips",         "Ab",         "Chest",     "Neck",        "Head",          "LeftCollar",
    "LeftShoulder", "LeftElbow",  "LeftWrist", "RightCollar", "RightShoulder", "RightElbow",
    "RightWrist",   "LeftHip",    "LeftKnee",  "LeftAnkle",   "LeftToes",      "RightHip",
    "RightKnee",    "RightAnkle", "RightToes"};

TEST(BoneMap, TheMapThatFitsTheNamesIsChosen)
{
    std::vector<std::string> prefixed;
    // Builds names such as rig:HIPS and rig:Ab, to show that neither a namespace in front nor
    // different case stops a match.
    for (const std::string& n : kJointNames)
        prefixed.push_back("rig:" + (n == "Hips" ? std::string("HIPS") : n));
    struct Case
    {
        const char* label;
        std::vector<std::string> names;
        const char* map; // nullptr: none fits
    };
    // Without hips no map fits, however many other names match. Four names that do match, hips
    // included, are still too few.
    const Case cases[] = {
        {"segment names", kSegmentNames, "segments"},
        {"joint names", kJointNames, "joints"},
        {"namespace and case", prefixed, "joints"},
        {"no hips", std::vector<std::string>(kSegmentNames.begin() + 1, kSegmentNames.end()),
         nullptr},
        {"too few", {"Hips", "LeftUpLeg", "LeftLeg", "Spine"}, nullptr},
        {"other names", {"Bone", "Bone.001", "Bone.002"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MvMocapSource s = sourceNamed(c.names);
        const MvBoneMap* m = chooseBoneMap(s, animatedJoints(s, s.takes[0]));
        if (!c.map) {
            EXPECT_EQ(m, nullptr);
            // Nothing was chosen and nothing was expected, so there is no name left to compare.
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, c.map);
    }
}

TEST(BoneMap, BindingNamesTheBonesAndTheJointsLeftOver)
{
    const MvMocapSource s = sourceNamed(kSegmentNames);
    const MvBinding b =
        bindBoneMap(*findBuiltInBoneMap("segments"), s, animatedJoints(s, s.takes[0]));
    EXPECT_EQ(b.hipJoint, 0);
    // In this naming LeftShoulder drives the collar and LeftArm the shoulder bone, one place
    // further along than the words suggest.
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "LeftShoulder")], "lCollar");
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "LeftArm")], "lShldr");
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "Spine1")], "chest");
    std::vector<std::string> unmapped;
    for (int j : b.unmapped)
        unmapped.push_back(s.joints[j].name);
    // The leftover joints are listed in the order of the source, and the comparison depends on
    // that.
    EXPECT_EQ(unmapped, (std::vector<std::string>{"LHipJoint", "LowerBack", "Neck1"}));
    // 24 names less the three left over gives 21 mapped joints.
    EXPECT_EQ(b.mapped.size(), kSegmentNames.size() - 3);
    // The fingers of the map are what this source lacks.
    EXPECT_NE(std::find(b.missing.begin(), b.missing.end(), "LeftHandIndex1"), b.missing.end());
}

TEST(BoneMap, ProblemsOfAMapAreNamed)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string problem;
    };
    // An empty problem means that the map is accepted. Hips and hips count as the same joint,
    // since names are compared without regard to case, and a map that drives no hip is refused
    // even when its bone names are known.
    const Case cases[] = {
        {{{"Hips", "hip"}, {"Thigh", "lThigh"}}, ""},
        {{{"Hips", "hip"}, {"Thigh", "leftThigh"}, {"Shin", "Shin"}},
         "unknown bone names \"leftThigh\", \"Shin\"; the bones are hip, abdomen, chest"},
        {{{"Hips", "hip"}, {"A", "lShin"}, {"B", "lShin"}},
         "the bone lShin is given to two joints"},
        {{{"Hips", "hip"}, {"hips", "abdomen"}}, "the joint hips is listed twice"},
        {{{"Pelvis", "abdomen"}}, "no joint drives \"hip\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const std::string why = boneMapProblem(MvBoneMap{"m", c.entries});
        // Needs its own branch: comparing a prefix of length zero would match any message. The
        // other cases compare just the beginning, so the rest of the text, such as the full list
        // of bones, may change.
        if (c.problem.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why.substr(0, c.problem.size()), c.problem) << why;
    }
    // The maps that come with the program have to pass the same check as one supplied by a user.
    for (const MvBoneMap& m : builtInBoneMaps())
        EXPECT_EQ(boneMapProblem(m), "") << m.name;
}

} // namespace
