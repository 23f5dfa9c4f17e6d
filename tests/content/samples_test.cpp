#include "clipfile.h"
#include "clipstore.h"
#include "nodetable.h"
#include "samplemotions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace vivengine;

namespace {

class Samples : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetEngineForTests();
        registerStandardNodes();
    }
    void TearDown() override { resetEngineForTests(); }
};

} // namespace

TEST_F(Samples, TheCheckedInClipsAreWhatTheGeneratorMakes)
{
    // Remake each clip and compare it with the file, key by key (within two fixed-point steps,
    // so a different maths library cannot fail it). A failure here means content/make-samples
    // was not run after a motion changed.
    ASSERT_EQ(sampleMotions().size(), 12u);
    for (const SampleMotion& motion : sampleMotions()) {
        const std::string path =
            std::string(VIVANTO_SAMPLE_DIR "/") + motion.folder + "/" + motion.name + ".mva";
        const std::unique_ptr<MvClipList> stored = readClipFile(path);
        ASSERT_NE(stored, nullptr) << path;
        const int handle = buildSampleClip(motion);
        const MvClipList* made = clipList(handle);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(stored->chunks.size(), made->chunks.size()) << path;
        EXPECT_EQ(clipDuration(handle), motion.durationMs) << path;
        for (size_t c = 0; c < made->chunks.size(); ++c) {
            const MvChunk& a = *stored->chunks[c];
            const MvChunk& b = *made->chunks[c];
            ASSERT_EQ(a.nodeHash, b.nodeHash) << path << " chunk " << c;
            ASSERT_EQ(a.chunkType, b.chunkType) << path << " chunk " << c;
            ASSERT_EQ(a.keyCount, b.keyCount) << path << " chunk " << c;
            for (uint32_t k = 0; k < a.keyCount; ++k) {
                const uint8_t* ka = a.payload + size_t(k) * kVectorKeySize;
                const uint8_t* kb = b.payload + size_t(k) * kVectorKeySize;
                EXPECT_EQ(readLe32(ka), readLe32(kb)) << path << " chunk " << c << " key " << k;
                for (int v = 1; v < 4; ++v)
                    EXPECT_LE(std::abs(readLe32(ka + 4 * v) - readLe32(kb + 4 * v)), 2)
                        << path << " chunk " << c << " key " << k;
            }
        }
        // The hip's position track comes first (it gives the clip its length), then a rotation
        // track for every bone the samples drive.
        EXPECT_EQ(made->chunks.front()->chunkType, kPositionTrack);
        EXPECT_EQ(made->chunks.size(), 24u);
    }
}

TEST_F(Samples, LoopingMotionsEndInTheirStartPoseAndTheWalksTravel)
{
    for (const SampleMotion& motion : sampleMotions()) {
        const std::string name = motion.name;
        if (name.find("Turn") != std::string::npos || name.find("Side_Step") != std::string::npos)
            continue; // one-off moves
        const SamplePose start = motion.pose(0);
        const SamplePose end = motion.pose(motion.durationMs);
        for (const char* bone : kSampleBones) {
            const DzVec3 a = start.get(bone), b = end.get(bone);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(a[i], b[i], 1e-3) << name << " " << bone;
        }
        EXPECT_NEAR(start.hip.y(), end.hip.y(), 1e-3) << name;
        const bool travels =
            name.find("Walk") != std::string::npos || name.find("Run") != std::string::npos;
        EXPECT_EQ(end.hip.z() - start.hip.z() > 50, travels) << name;
    }
}

TEST_F(Samples, TheLegSolverLeavesARestingLegAtRest)
{
    SamplePose pose;
    for (bool left : {false, true})
        pose.solveLeg(left, SampleFigure::restAnkle(left));
    for (const char* bone : {"lThigh", "lShin", "lFoot", "rThigh", "rShin", "rFoot"}) {
        const DzVec3 e = pose.get(bone);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(e[i], 0, 0.2) << bone << " " << i;
    }
    // Lowering the hip bends the knees forward and keeps the feet flat.
    pose.hip = DzVec3(0.0f, -10.0f, 0.0f);
    pose.solveLeg(true, SampleFigure::restAnkle(true));
    const DzVec3 thigh = pose.get("lThigh"), shin = pose.get("lShin"), foot = pose.get("lFoot");
    EXPECT_LT(thigh.x(), -20); // the thigh swings forward
    EXPECT_GT(shin.x(), 40);   // the knee bends
    EXPECT_NEAR(thigh.x() + shin.x() + foot.x(), 0, 1e-3);
}

TEST_F(Samples, TheWalkTheRunAndTheTurnsChainOnTheSameFootPhase)
{
    // Each starts and ends with the hip straight over its line of travel, at the height of the
    // walk's step at that phase (the right heel striking at both ends), so any two in a row
    // carry on; the turns take a pass of the walk, at its pace, round a quarter bend.
    auto motion = [](const char* name) -> const SampleMotion& {
        for (const SampleMotion& m : sampleMotions()) {
            if (std::string(m.name) == name)
                return m;
        }
        ADD_FAILURE() << name;
        return sampleMotions().front();
    };
    const SampleMotion& walk = motion("Walk_Forward");
    const double radius = 93.333 / (3.14159265358979 / 2);
    const struct
    {
        const char* name;
        double endX, endZ; // where the hip ends
    } cases[] = {
        {"Walk_Forward", 0, 93.333},
        {"Run_Forward", 0, 177.8},
        {"Turn_Left_90", radius, radius},
        {"Turn_Right_90", -radius, radius},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleMotion& m = motion(c.name);
        const SamplePose start = m.pose(0);
        const SamplePose end = m.pose(m.durationMs);
        EXPECT_NEAR(start.hip.x(), 0, 1e-4);
        EXPECT_NEAR(start.hip.z(), 0, 1e-4);
        EXPECT_NEAR(end.hip.x(), c.endX, 0.1);
        EXPECT_NEAR(end.hip.z(), c.endZ, 0.2);
        if (std::string(c.name).rfind("Turn", 0) == 0) {
            EXPECT_EQ(m.durationMs, walk.durationMs);
            for (double t : {0.0, 250.0, 500.0, 1000.0})
                EXPECT_NEAR(m.pose(t).hip.y(), walk.pose(t).hip.y(), 1e-4) << t;
        }
    }
}
