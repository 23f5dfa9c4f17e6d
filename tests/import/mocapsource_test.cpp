// Reading captures through the asset importer and posing their skeletons at a time.

#include "bvhbuilder.h"
#include "mocapreader.h"
#include "mocapsource.h"

#include <gtest/gtest.h>

namespace {

// Hips at the root, Spine 10 up, Arm 5 to the side of the spine.
const std::vector<BvhJoint> kChain = {
    {"Hips", -1, {0, 0, 0}}, {"Spine", 0, {0, 10, 0}}, {"Arm", 1, {5, 0, 0}}};

// A failed read is only recorded here and the source is returned as it stands, so callers check
// takes before indexing it.
MvMocapSource readBvh(const std::string& text)
{
    MvMocapSource source;
    std::string error;
    EXPECT_TRUE(readMocapBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "bvh",
                               &source, &error))
        << error;
    return source;
}

// Gives the reader's message for the caller to compare; a read that succeeds fails the test.
std::string readError(const std::string& text, const char* hint)
{
    MvMocapSource source;
    std::string error;
    EXPECT_FALSE(readMocapBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), hint,
                                &source, &error));
    return error;
}

void expectNear(const MvVec& got, const MvVec& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
}

TEST(MocapSource, PosesFollowOffsetsChannelsAndTheirOrder)
{
    // A frame's rotations are degrees in the order z, y, x, one entry per joint of kChain; joints
    // without an entry stay unturned.
    const std::vector<BvhFrame> frames = {
        {{1, 2, 3}, {}},
        {{1, 2, 3}, {{0, 90, 0}}},             // hips turned about y
        {{1, 2, 3}, {{0, 90, 0}, {90, 0, 0}}}, // and the spine about z
        {{0, 0, 0}, {{90, 90, 0}}},            // Z then Y: R = Rz Ry
    };
    const MvMocapSource s = readBvh(bvhText(kChain, 0.5, frames));
    ASSERT_EQ(s.takes.size(), 1u);
    const MvTake& take = s.takes[0];
    ASSERT_EQ(take.frameTimes.size(), 4u);
    EXPECT_DOUBLE_EQ(take.frameTimes[3], 1.5);
    const int hips = findJoint(s, "Hips"), spine = findJoint(s, "Spine"), arm = findJoint(s, "Arm");
    ASSERT_GE(hips, 0);

    struct Case
    {
        double time;
        MvVec hips, spine, arm;
    };
    // Turning the hips 90 degrees about y takes the arm's offset (5, 0, 0) to (0, 0, -5), so at
    // 0.5 it stands at (1, 12, -2). In the last frame y leaves the spine's (0, 10, 0) alone and z
    // then turns it to (-10, 0, 0); the other order would give (0, 0, 10).
    const Case cases[] = {
        {0.0, {1, 2, 3}, {1, 12, 3}, {6, 12, 3}},
        {0.5, {1, 2, 3}, {1, 12, 3}, {1, 12, -2}},
        {1.0, {1, 2, 3}, {1, 12, 3}, {1, 17, 3}},
        {1.5, {0, 0, 0}, {-10, 0, 0}, {-10, 0, -5}},
        {0.25, {1, 2, 3}, {1, 12, 3}, {1 + 3.5355339, 12, 3 - 3.5355339}}, // halfway: 45 degrees
        {-1.0, {1, 2, 3}, {1, 12, 3}, {6, 12, 3}},                         // held before
        {9.0, {0, 0, 0}, {-10, 0, 0}, {-10, 0, -5}},                       // and after
    };
    std::vector<MvJointPose> pose;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // One vector serves all the times and the rest pose below, so each call must overwrite
        // what the last one left.
        takePose(s, take, c.time, pose);
        expectNear(pose[hips].pos, c.hips);
        expectNear(pose[spine].pos, c.spine);
        expectNear(pose[arm].pos, c.arm);
    }
    // The rest pose is the offsets alone.
    restPose(s, pose);
    expectNear(pose[arm].pos, {5, 10, 0});
    EXPECT_TRUE(pose[arm].rot.isIdentity());
    EXPECT_EQ(animatedJoints(s, take).size(), 3u); // the end site is not keyed
}

// These texts all pass the reader; it is takeProblem that finds the fault afterwards.
TEST(MocapSource, TakesThatCannotBeImportedSayWhy)
{
    const BvhFrame still{{0, 10, 0}, {}};
    const BvhFrame moved{{1, 10, 0}, {{0, 5, 0}}};
    // The third frame's last value, the arm's X rotation, not a number.
    std::string nanFrames = bvhText(kChain, 0.04, {still, moved, still});
    // Replaces the character before the final one, which counts on the text ending in a single
    // digit and a line break.
    nanFrames.replace(nanFrames.size() - 2, 1, "nan");
    struct Case
    {
        std::string text;
        std::string problem; // "" for a good take
    };
    // The rate is one over the frame time: 0 gives inf, -1 gives -1 and 1e-5 gives 100000.
    const Case cases[] = {
        {bvhText(kChain, 0.04, {still, moved}), ""},
        {bvhText(kChain, 0.04, {still}), "only one frame"},
        {bvhText(kChain, 0, {still, moved}), "no usable frame rate (inf ticks a second)"},
        {bvhText(kChain, -1, {still, moved}), "no usable frame rate (-1 ticks a second)"},
        {bvhText(kChain, 1e-5, {still, moved, still}), "100000 frames a second is not plausible"},
        {nanFrames, "joint Arm has a rotation that is not a finite number (frame 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const MvMocapSource s = readBvh(c.text);
        ASSERT_FALSE(s.takes.empty());
        const std::string why = takeProblem(s, s.takes[0]);
        // Searching for an empty string succeeds in whatever text, so the good take needs an exact
        // comparison.
        if (c.problem.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.problem), std::string::npos) << why;
    }
}

TEST(MocapSource, FilesThatAreNotAnimationAreRefused)
{
    EXPECT_NE(readError("this is not motion", "bvh").find("cannot be read as animation"),
              std::string::npos);
    const std::string cube = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    EXPECT_EQ(readError(cube, "obj"), "the file holds no animation");
    // A hierarchy cut off before its motion.
    const std::string text = bvhText(kChain, 0.04, {{{0, 0, 0}, {}}, {{0, 0, 0}, {}}});
    // Dropping ten characters leaves the final frame short of values.
    EXPECT_NE(readError(text.substr(0, text.size() - 10), "bvh").find("cannot be read"),
              std::string::npos);
}

} // namespace
