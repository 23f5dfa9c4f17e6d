// Choosing and checking bone maps.

#include "bonemap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A source whose keyed joints carry these names, all under the first.
MvMocapSource sourceNamed(const std::vector<std::string>& names)
{
    MvMocapSource s;
    MvTake take;
    for (size_t i = 0; i < names.size(); ++i) {
        MvSourceJoint j;
        j.name = names[i];
        // The first name becomes the root, with parent -1, and the rest hang directly from index
        // 0. The hierarchy is therefore flat, and the tests depend on names, not on a realistic
        // chain of parents.
        j.parent = i == 0 ? -1 : 0;
        s.joints.push_back(j);
        // Each joint gets a track that holds just its index, with no key values. The tests pass
        // the take to animatedJoints, so a joint needs a track here to take part.
        MvJointTrack t;
        t.joint = static_cast<int>(i);
        take.tracks.push_back(t);
    }
    s.takes.push_back(take);
    return s;
}

// Hips must stay first: the "no hips" case drops it by starting at begin() + 1, and the binding
// test expects the hip joint at index 0.
const std::vector<std::string> kSegmentNames = {
    "Hips",        "LHipJoint", "LeftUpLeg",     "LeftLeg",      "LeftFoot",     "LeftToeBase",
    "RightUpLeg",  "RightLeg",  "RightFoot",     "RightToeBase", "LowerBack",    "Spine",
    "Spine1",      "Neck",      "Neck1",         "Head",         "LeftShoulder", "LeftArm",
    "LeftForeArm", "LeftHand",  "RightShoulder", "RightArm",     "RightForeArm", "RightHand"};
// LeftShoulder and RightShoulder occur in the list above too, but here they come beside separate
// collar joints. A shared name alone can't tell the two conventions apart.
const std::vector<std::string> kJointNames = {
    "Hips",         "Ab",         "Chest",     "Neck",        "Head",          "LeftCollar",
    "LeftShoulder", "LeftElbow",  "LeftWrist", "RightCollar", "RightShoulder", "RightElbow",
    "RightWrist",   "LeftHip",    "LeftKnee",  "LeftAnkle",   "LeftToes",      "RightHip",
    "RightKnee",    "RightAnkle", "RightToes"};

// The right arm is left out, so the biped map has to be chosen for an incomplete figure.
const std::vector<std::string> kBipedNames = {
    "Bip01",         "Bip01 Pelvis",    "Bip01 Spine",     "Bip01 Spine1",  "Bip01 Spine2",
    "Bip01 Neck",    "Bip01 Head",      "Bip01 L Clavicle", "Bip01 L UpperArm",
    "Bip01 L Forearm", "Bip01 L Hand",  "Bip01 L Thigh",   "Bip01 L Calf",  "Bip01 L Foot",
    "Bip01 L Toe0",  "Bip01 R Thigh",   "Bip01 R Calf",    "Bip01 R Foot"};
// As the German version writes them, with '_' for the letters an exporter lost.
const std::vector<std::string> kGermanBipedNames = {
    "Bip01",          "Bip01 Becken",           "Bip01 Wirbels_ule",     "Bip01 Wirbels_ule1",
    "Bip01 Hals",     "Bip01 Kopf",             "Bip01 L Schl_sselbein", "Bip01 L Oberarm",
    "Bip01 L Unterarm", "Bip01 L Oberschenkel", "Bip01 L Unterschenkel", "Bip01 L Fu_",
    "Bip01 R Oberschenkel", "Bip01 R Unterschenkel", "Bip01 R Fu\xc3\x9f"};
const std::vector<std::string> kDirectXNames = {
    "B_Root_Pelvis_L", "B_LowerPelvis",  "B_Hip_Left",      "B_Knee_Left",    "B_Ankle_Left",
    "B_Hip_Right",     "B_Knee_Right",   "B_Ankle_Right",   "B_Spine1",       "B_Spine4",
    "B_Clavicle_Left", "B_UpperArm_Left", "B_ForeArm_Left", "B_Root_Neck_H",  "B_Neck"};
// Seven of these eight names, all but Root, return in the "few names among others" case, where the
// two added feet must be enough to rule this map out.
const std::vector<std::string> kHalfLifeNames = {"Root",     "Pelvis",  "RightLeg", "LeftLeg",
                                                 "Spine",    "RightArm", "LeftArm", "Neck"};

TEST(BoneMap, TheMapThatFitsTheNamesIsChosen)
{
    std::vector<std::string> prefixed;
    // "Hips" becomes "rig:HIPS" and "Ab" becomes "rig:Ab", so a match needs both the prefix and
    // the letter case to be ignored.
    for (const std::string& n : kJointNames)
        prefixed.push_back("rig:" + (n == "Hips" ? std::string("HIPS") : n));
    struct Case
    {
        const char* label;
        std::vector<std::string> names;
        const char* map; // nullptr: none fits
    };
    const Case cases[] = {
        {"segment names", kSegmentNames, "segments"},
        {"joint names", kJointNames, "joints"},
        {"namespace and case", prefixed, "joints"},
        {"no hips", std::vector<std::string>(kSegmentNames.begin() + 1, kSegmentNames.end()),
         nullptr},
        {"too few", {"Hips", "LeftUpLeg", "LeftLeg", "Spine"}, nullptr},
        {"other names", {"Bone", "Bone.001", "Bone.002"}, nullptr},
        {"biped", kBipedNames, "biped"},
        {"german biped", kGermanBipedNames, "biped-de"},
        {"directx", kDirectXNames, "directx"},
        {"one bone a limb", kHalfLifeNames, "halflife"},
        // Half-Life's few names inside a larger skeleton are no Half-Life figure.
        {"few names among others", {"Pelvis", "LeftLeg", "LeftFoot", "RightLeg", "RightFoot",
                                    "Spine", "Neck", "LeftArm", "RightArm"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MvMocapSource s = sourceNamed(c.names);
        const MvBoneMap* m = chooseBoneMap(s, animatedJoints(s, s.takes[0]));
        if (!c.map) {
            // A case that expects no map ends here, before the name is read through the pointer.
            EXPECT_EQ(m, nullptr);
            continue;
        }
        // ASSERT leaves the test at once on a null result, which keeps the next line from
        // dereferencing it; the remaining cases are then not run.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, c.map);
    }
}

TEST(BoneMap, BindingNamesTheBonesAndTheJointsLeftOver)
{
    const MvMocapSource s = sourceNamed(kSegmentNames);
    // The map is fetched by name, so a failure here points at the binding and not at the choice of
    // map.
    const MvBinding b =
        bindBoneMap(*findBuiltInBoneMap("segments"), s, animatedJoints(s, s.takes[0]));
    EXPECT_EQ(b.hipJoint, 0);
    // boneOfJoint is indexed by the joint's position in the source, hence the lookup by name
    // first. In this convention LeftShoulder is the collar and LeftArm the shoulder.
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "LeftShoulder")], "lCollar");
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "LeftArm")], "lShldr");
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "Spine1")], "chest");
    std::vector<std::string> unmapped;
    // The binding lists leftover joints as indices. They are turned into names for the comparison,
    // which also fixes their order: LowerBack comes before Neck1, as in the source.
    for (int j : b.unmapped)
        unmapped.push_back(s.joints[j].name);
    EXPECT_EQ(b.boneOfJoint[findJoint(s, "LHipJoint")], "lButtock");
    EXPECT_EQ(unmapped, (std::vector<std::string>{"LowerBack", "Neck1"}));
    // 24 names less the two leftovers gives 22 mapped joints.
    EXPECT_EQ(b.mapped.size(), kSegmentNames.size() - 2);
    // The fingers of the map are what this source lacks.
    EXPECT_NE(std::find(b.missing.begin(), b.missing.end(), "LeftHandIndex1"), b.missing.end());
}

TEST(BoneMap, ABipedChestIsTheTopLinkOfItsSpine)
{
    struct Case
    {
        std::vector<std::string> spine;
        std::string chest;
    };
    // The same joint changes its role with the length of the spine: "Bip01 Spine1" is the chest
    // when it is the last link, but with "Bip01 Spine2" present the chest moves up to that one.
    const Case cases[] = {{{"Bip01 Spine", "Bip01 Spine1"}, "Bip01 Spine1"},
                          {{"Bip01 Spine", "Bip01 Spine1", "Bip01 Spine2"}, "Bip01 Spine2"},
                          {{"Bip01 Spine", "Bip01 Spine1", "Bip01 Spine2", "Bip01 Spine3"},
                           "Bip01 Spine3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chest);
        // The pelvis goes in first so that it becomes the root and the spine links its children.
        std::vector<std::string> names = {"Bip01 Pelvis"};
        names.insert(names.end(), c.spine.begin(), c.spine.end());
        const MvMocapSource s = sourceNamed(names);
        const MvBinding b =
            bindBoneMap(*findBuiltInBoneMap("biped"), s, animatedJoints(s, s.takes[0]));
        EXPECT_EQ(b.boneOfJoint[findJoint(s, c.chest)], "chest");
        EXPECT_EQ(b.boneOfJoint[findJoint(s, "Bip01 Spine")], "abdomen");
        // Only the first choices count as missing.
        EXPECT_EQ(std::count(b.missing.begin(), b.missing.end(), "Bip01 Spine2"), 0);
    }
}

TEST(BoneMap, ProblemsOfAMapAreNamed)
{
    struct Case
    {
        // Pairs of source joint and target bone, in that order.
        std::vector<std::pair<std::string, std::string>> entries;
        // The expected start of the message, or empty for a valid map.
        std::string problem;
    };
    // "Hips" and "hips" count as one joint, so duplicates are found regardless of case, and the
    // message quotes the second spelling. Unknown bones are gathered into one message instead of
    // stopping at the first.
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
        const std::string why = boneMapProblem(MvBoneMap{"m", c.entries, {}});
        // An empty expectation needs its own exact check: the prefix comparison below would take
        // zero characters and accept any message.
        if (c.problem.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why.substr(0, c.problem.size()), c.problem) << why;
    }
    for (const MvBoneMap& m : builtInBoneMaps())
        EXPECT_EQ(boneMapProblem(m), "") << m.name;
}

} // namespace
