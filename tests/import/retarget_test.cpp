// Retargeting: rotations carried so every limb points where the source's points, whatever the
// two rest poses, with unmapped joints folded in and the hip's travel scaled.

#include "bvhbuilder.h"
#include "figuretarget.h"
#include "mocapreader.h"
#include "retarget.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class Retarget : public ::testing::Test
{
protected:
    void load(const std::vector<BvhJoint>& joints, const std::vector<BvhFrame>& frames,
              const MvBoneMap& map)
    {
        const std::string text = bvhText(joints, 1.0 / 30, frames);
        std::string error;
        ASSERT_TRUE(readMocapBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                   "bvh", &source, &error))
            << error;
        const MvTake& take = source.takes[0];
        binding = bindBoneMap(map, source, animatedJoints(source, take));
        ASSERT_TRUE(buildRig(source, binding, figure, &rig, &error)) << error;
    }

    // Source and figure poses at frame f.
    void poseFrame(int f)
    {
        takePose(source, source.takes[0], source.takes[0].frameTimes[f], pose);
        retargetFrame(rig, figure, pose, &frame);
        positions = figurePositions(figure, frame.local, MvVec());
    }

    // The figure's segment from bone a to bone b against the source's between joints named
    // ja and jb.
    double segmentError(const std::string& a, const std::string& b, const std::string& ja,
                        const std::string& jb)
    {
        const MvVec f = positions[findBone(figure, b)] - positions[findBone(figure, a)];
        const MvVec s = pose[findJoint(source, jb)].pos - pose[findJoint(source, ja)].pos;
        return angleBetweenDeg(f, s);
    }

    // Frames turning every joint by up to +-limit degrees on each axis.
    static std::vector<BvhFrame> randomFrames(size_t joints, int count, double limit)
    {
        std::mt19937 rng(14);
        std::uniform_real_distribution<double> d(-limit, limit);
        std::vector<BvhFrame> frames(count);
        for (BvhFrame& f : frames) {
            f.root = MvVec(d(rng), 99.24 + d(rng) / 10, d(rng));
            for (size_t j = 0; j < joints; ++j)
                f.zyx.push_back(MvVec(d(rng), d(rng), d(rng)));
        }
        return frames;
    }

    const MvTargetSkeleton figure = standardFigureTarget();
    MvMocapSource source;
    MvBinding binding;
    MvRig rig;
    std::vector<MvJointPose> pose;
    MvFigureFrame frame;
    std::vector<MvVec> positions;
};

TEST_F(Retarget, ASourceBuiltLikeTheFigureGivesItsOwnRotations)
{
    const std::vector<BvhFrame> frames = randomFrames(figure.bones.size(), 6, 70);
    load(figureShapedJoints(figure), frames, identityMap(figure));
    EXPECT_NEAR(rig.scale, 1.0, 1e-6);
    for (int f = 0; f < 6; ++f) {
        poseFrame(f);
        for (size_t b = 0; b < figure.bones.size(); ++b) {
            const DzQuat want = bvhRotation(frames[f].zyx[b]);
            EXPECT_TRUE(frame.local[b].sameRotation(want, 1e-6))
                << "frame " << f << " " << figure.bones[b].name;
        }
    }
}

TEST_F(Retarget, LimbsPointWhereTheSourcesPointWhateverTheRest)
{
    // The source's legs splay 25 degrees in rest and its arms hang 40 degrees down; its spine
    // leans forward: none of that is the figure's rest.
    std::vector<BvhJoint> joints = figureShapedJoints(figure, 0.3);
    auto turn = [&](const std::string& bone, const DzQuat& q) {
        BvhJoint& j = joints[findBone(figure, bone)];
        j.offset = rotate(q, j.offset);
    };
    const double deg = 3.14159265358979323846 / 180;
    turn("lShin", DzQuat(0, 0, std::sin(12.5 * deg), std::cos(12.5 * deg)));
    turn("rShin", DzQuat(0, 0, -std::sin(12.5 * deg), std::cos(12.5 * deg)));
    turn("lForeArm", DzQuat(0, 0, -std::sin(20 * deg), std::cos(20 * deg)));
    turn("lHand", DzQuat(0, 0, -std::sin(20 * deg), std::cos(20 * deg)));
    turn("chest", DzQuat(std::sin(10 * deg), 0, 0, std::cos(10 * deg)));
    load(joints, randomFrames(joints.size(), 8, 50), identityMap(figure));

    const std::vector<std::vector<std::string>> segments = {
        {"lThigh", "lShin"},    {"lShin", "lFoot"},    {"rThigh", "rShin"},
        {"lShldr", "lForeArm"}, {"lForeArm", "lHand"}, {"abdomen", "chest"},
        {"chest", "neck"},      {"hip", "abdomen"},    {"rShldr", "rForeArm"}};
    for (int f = 0; f < 8; ++f) {
        poseFrame(f);
        for (const auto& s : segments)
            EXPECT_LT(segmentError(s[0], s[1], s[0], s[1]), 1e-6)
                << "frame " << f << " " << s[0] << "-" << s[1];
        // The pelvis line keeps its direction too: the hip's twist is the source's.
        EXPECT_LT(segmentError("rThigh", "lThigh", "rThigh", "lThigh"), 1e-6);
    }
    // In rest the figure's legs take the source's splay: the thigh turns out.
    poseFrame(0);
    EXPECT_GT(angleBetweenDeg(positions[findBone(figure, "lShin")] -
                                  positions[findBone(figure, "lThigh")],
                              figure.bones[findBone(figure, "lShin")].origin -
                                  figure.bones[findBone(figure, "lThigh")].origin),
              1.0);
}

TEST_F(Retarget, AnUnmappedJointFoldsIntoTheSegmentAroundIt)
{
    // A joint the figure lacks halfway up the neck, bending it: the figure's neck follows the
    // whole neck from its base to the head, and the head keeps the source's head direction.
    std::vector<BvhJoint> joints = figureShapedJoints(figure);
    const int neck = findBone(figure, "neck"), head = findBone(figure, "head");
    BvhJoint mid{"neckMid", neck, joints[head].offset * 0.5};
    joints[head].offset = joints[head].offset * 0.5;
    joints[head].parent = static_cast<int>(joints.size());
    joints.push_back(mid);
    std::vector<BvhFrame> frames(3);
    frames[1].zyx.assign(joints.size(), MvVec());
    frames[1].zyx.back() = MvVec(0, 0, 40); // the middle of the neck bends forward
    frames[2].zyx.assign(joints.size(), MvVec());
    frames[2].zyx.back() = MvVec(30, 20, 0);
    frames[2].zyx[neck] = MvVec(-10, 0, 15);
    for (BvhFrame& f : frames)
        f.root = MvVec(0, 99.24, 0);
    load(joints, frames, identityMap(figure));
    ASSERT_EQ(binding.unmapped.size(), 1u);
    for (int f = 0; f < 3; ++f) {
        poseFrame(f);
        EXPECT_LT(segmentError("neck", "head", "neck", "head"), 1e-6) << f;
        const DzQuat headWorld = pose[findJoint(source, "head")].rot;
        EXPECT_TRUE(frame.world[head].sameRotation(headWorld, 1e-9)) << f;
    }
    // Bending the middle of the neck turns the figure's neck bone, not its chest.
    poseFrame(1);
    EXPECT_FALSE(frame.local[neck].isIdentity(1e-3));
    EXPECT_TRUE(frame.local[findBone(figure, "chest")].isIdentity(1e-6));
}

TEST_F(Retarget, HipTravelScalesWithTheLegsAndPlantedFeetMeetTheFloor)
{
    // A figure-shaped source at half size, standing, then one step of 5 of its units along x.
    std::vector<BvhFrame> frames = {{{0, 49.62, 0}, {}}, {{5, 49.62, 1}, {}}};
    load(figureShapedJoints(figure, 0.5), frames, identityMap(figure));
    EXPECT_TRUE(rig.heightsToAnkles);
    EXPECT_NEAR(rig.scale, 2.0, 1e-6);
    poseFrame(0);
    const MvVec start = pose[rig.hipJoint].pos;
    const double floor = lowestAnkle(rig, pose);
    EXPECT_NEAR(floor, 4.3, 1e-5); // the ankle's rest height at half size
    const MvVec standing = hipPosition(rig, start, start, floor);
    EXPECT_NEAR(standing.x, 0, 1e-9);
    EXPECT_NEAR(standing.y, 99.24, 1e-4);
    EXPECT_NEAR(standing.z, 0, 1e-9);
    poseFrame(1);
    const MvVec stepped = hipPosition(rig, pose[rig.hipJoint].pos, start, floor);
    EXPECT_NEAR(stepped.x, 10, 1e-5);
    EXPECT_NEAR(stepped.z, 2, 1e-5);

    // Without legs the hip starts at the figure's rest height.
    MvBoneMap upper{"upper", {{"hip", "hip"}, {"abdomen", "abdomen"}, {"chest", "chest"}}, {}};
    frames = {{{0, 30, 0}, {}}, {{0, 32, 0}, {}}};
    source = MvMocapSource();
    load(figureShapedJoints(figure, 0.5), frames, upper);
    EXPECT_FALSE(rig.heightsToAnkles);
    poseFrame(1);
    const MvVec lifted = hipPosition(rig, pose[rig.hipJoint].pos, MvVec(0, 30, 0), NAN);
    EXPECT_NEAR(lifted.y, 99.24 + 2 * rig.scale, 1e-4);
}

} // namespace
