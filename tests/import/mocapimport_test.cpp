// Import into clip keys: frame spans, resampling times, the keys written and the refusals.

#include "bvhbuilder.h"
#include "clipstore.h"
#include "dzquat.h"
#include "figuretarget.h"
#include "mocapimport.h"
#include "mocapreader.h"
#include "nodetable.h"
#include "sampling.h"

#include <gtest/gtest.h>

#include <random>

using namespace vivengine;

namespace {

MvTake takeOfFrames(int frames, double fps)
{
    MvTake t;
    t.ticksPerSecond = fps;
    for (int f = 0; f < frames; ++f)
        t.frameTimes.push_back(f / fps);
    return t;
}

TEST(MocapImport, SamplesRunFromTheSpanStartToItsEnd)
{
    struct Case
    {
        double start, end;
        int fps;
        size_t count;
        int32_t lastMs;
    };
    const Case cases[] = {
        {0, 1, 30, 31, 1000},        // 0, 33, 66, 100, ... 966, 1000
        {0, 22.925, 30, 689, 22925}, // ... 22900, then the end
        {0, 0.05, 30, 3, 50},        // 0, 33, 50
        {2, 2.1, 1000, 101, 100},    // clip times count from the span's start
        {0, 1.0 / 120 * 2751, 120, 2752, 22925},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        MvFrameSpan span;
        span.start = c.start;
        span.end = c.end;
        const std::vector<MvSampleTime> t = sampleTimes(span, c.fps);
        ASSERT_EQ(t.size(), c.count);
        EXPECT_EQ(t.front().ms, 0);
        EXPECT_DOUBLE_EQ(t.front().seconds, c.start);
        EXPECT_EQ(t.back().ms, c.lastMs);
        EXPECT_NEAR(t.back().seconds, c.end, 0.0005);
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_DOUBLE_EQ(t[i].seconds, c.start + t[i].ms / 1000.0);
            if (i > 0) {
                EXPECT_GT(t[i].ms, t[i - 1].ms);
            }
        }
    }
    // Frame times read as floats end a hair past a frame: no extra sample for that.
    MvFrameSpan span;
    span.end = 60 * 0.033333335f;
    EXPECT_EQ(sampleTimes(span, 30).size(), 61u);
}

TEST(MocapImport, SourceFrameTimesGiveAKeyAtEachFrameOfTheSpan)
{
    // 120 frames a second: 8.33 ms apart, each key at its frame's nearest millisecond.
    const MvTake take = takeOfFrames(10, 120);
    MvFrameSpan span;
    std::string error;
    ASSERT_TRUE(frameSpan(take, 1, 9, &span, &error)) << error;
    const std::vector<MvSampleTime> t = sourceFrameTimes(take, span);
    ASSERT_EQ(t.size(), 9u);
    const int32_t ms[] = {0, 8, 17, 25, 33, 42, 50, 58, 67};
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].ms, ms[i]) << i;
        EXPECT_DOUBLE_EQ(t[i].seconds, span.start + ms[i] / 1000.0);
        EXPECT_EQ(clipMs(take.frameTimes[span.first + i], span), ms[i]);
    }
    // Frames closer than a millisecond share one key.
    const MvTake fast = takeOfFrames(7, 3000);
    ASSERT_TRUE(frameSpan(fast, 0, 6, &span, &error)) << error;
    const std::vector<MvSampleTime> f = sourceFrameTimes(fast, span);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].ms, 0);
    EXPECT_EQ(f[1].ms, 1);
    EXPECT_EQ(f[2].ms, 2);
}

TEST(MocapImport, FrameSpansMustLieInTheTake)
{
    const MvTake take = takeOfFrames(100, 120);
    struct Case
    {
        long first, last;
        const char* error; // nullptr: accepted
    };
    const Case cases[] = {
        {0, -1, nullptr},
        {1, 99, nullptr},
        {10, 10, "the frames chosen are a single frame"},
        {0, 100, "the take has frames 0 to 99"},
        {100, -1, "the take has frames 0 to 99"},
    };
    for (const Case& c : cases) {
        MvFrameSpan span;
        std::string error;
        const bool ok = frameSpan(take, c.first, c.last, &span, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.first << "-" << c.last;
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
    MvFrameSpan span;
    std::string error;
    ASSERT_TRUE(frameSpan(take, 12, -1, &span, &error));
    EXPECT_EQ(span.last, 99);
    EXPECT_DOUBLE_EQ(span.start, 0.1);
}

TEST(MocapImport, RotationKeysTurnInTheHostAsTheImportTurns)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int i = 0; i < 200; ++i) {
        const DzQuat q(d(rng), d(rng), d(rng), d(rng), true);
        float angle = 0, axis[3];
        clipRotationKey(q, &angle, axis);
        // What the timeline turns a clip rotation into, and how the host turns a vector by it.
        const DzQuat host = hostRotation(angle, axis);
        const MvVec v(d(rng), d(rng), d(rng));
        const MvVec want = rotate(q, v);
        const DzVec3 got = host.multVec(DzVec3(v.x, v.y, v.z));
        EXPECT_NEAR(got.x(), want.x, 1e-5);
        EXPECT_NEAR(got.y(), want.y, 1e-5);
        EXPECT_NEAR(got.z(), want.z, 1e-5);
    }
}

class MocapImportClip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetEngineForTests();
        registerStandardNodes();
    }
    void TearDown() override { resetEngineForTests(); }

    // A figure-shaped source without fingers, swaying for `seconds`.
    void load(double seconds, double frameTime = 1.0 / 30, double size = 1)
    {
        joints = figureShapedJoints(figure, size);
        joints.resize(findBone(figure, "rThumb1")); // hip to lToe: the body without fingers
        std::vector<BvhFrame> frames;
        for (int f = 0; f * frameTime <= seconds + 1e-9; ++f) {
            BvhFrame fr;
            fr.root = MvVec(f * 0.5, 99.24 * size, 0);
            fr.zyx.assign(joints.size(), MvVec());
            fr.zyx[findBone(figure, "lShldr")] = MvVec(0, 0, f % 40);
            frames.push_back(fr);
        }
        const std::string text = bvhText(joints, frameTime, frames);
        std::string error;
        ASSERT_TRUE(readMocapBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                   "bvh", &source, &error));
        MvBoneMap map{"body", {}, {}};
        for (const BvhJoint& j : joints)
            map.entries.emplace_back(j.name, j.name);
        const MvBinding b = bindBoneMap(map, source, animatedJoints(source, source.takes[0]));
        ASSERT_TRUE(buildRig(source, b, figure, &rig, &error)) << error;
    }

    bool import(const MvImportOptions& options, std::string* error)
    {
        handle = newClipHandle();
        return importTake(source, source.takes[0], rig, figure, options, handle, &summary, error);
    }

    const MvTargetSkeleton figure = standardFigureTarget();
    std::vector<BvhJoint> joints;
    MvMocapSource source;
    MvRig rig;
    MvImportSummary summary;
    int handle = -1;
};

TEST_F(MocapImportClip, TheHipLeadsAndOnlyDrivenBonesGetTracks)
{
    load(2.0);
    std::string error;
    ASSERT_TRUE(import(MvImportOptions(), &error)) << error;
    EXPECT_EQ(summary.samples, 61);
    EXPECT_EQ(summary.duration, 2000);
    EXPECT_EQ(clipDuration(handle), 2000);
    std::vector<std::string> tracks;
    const MvChunk* c = clipListHead(handle);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->chunkType, kPositionTrack);
    EXPECT_EQ(c->nodeHash, nameHash("hip"));
    for (c = c->next; c; c = c->next) {
        EXPECT_EQ(c->chunkType, kRotationVectorTrack);
        tracks.push_back(c->nodeRef ? c->nodeRef->name : "?");
    }
    std::vector<std::string> bodies;
    for (const BvhJoint& j : joints)
        bodies.push_back(j.name);
    EXPECT_EQ(tracks, bodies); // no finger tracks: they stay at rest
    // Bones that never move keep only their first and last key; the swinging shoulder all.
    for (c = clipListHead(handle)->next; c; c = c->next)
        EXPECT_EQ(c->keyCount, c->nodeRef->name == "lShldr" ? 61u : 2u) << c->nodeRef->name;
    // The hip starts at the horizontal origin and travels 0.5 a frame, 15 a second.
    MvClipList* list = clipList(handle);
    const MvChunk* hip = list->head();
    EXPECT_EQ(readLe32(hip->payload + 4), 0);
    EXPECT_NEAR(readLe32(hip->payload + 60 * 16 + 4) / 65536.0, 30.0, 1e-3);
    EXPECT_NEAR(readLe32(hip->payload + 8) / 65536.0, 99.24, 1e-3);
}

TEST_F(MocapImportClip, RefusesWhatAClipCannotHold)
{
    // 6001 frames at 30 a second: more than a track takes.
    load(200.0, 0.1);
    std::string error;
    EXPECT_FALSE(import(MvImportOptions(), &error));
    EXPECT_EQ(error, "the take would make 6001 frames at 30 a second; a clip holds at most 6000 "
                     "(use --frames or a lower --fps)");
    MvImportOptions shorter;
    shorter.lastFrame = 999;
    EXPECT_TRUE(import(shorter, &error)) << error;
    EXPECT_EQ(summary.duration, 99900);

    // Frames that pass within a millisecond make no clip.
    load(0.0004, 0.0002);
    EXPECT_FALSE(import(MvImportOptions(), &error));
    EXPECT_EQ(error, "the frames chosen last less than a millisecond");

    // A tiny source walking far: its travel scaled up leaves the clip's number range.
    load(1.0, 1.0 / 30, 0.0001);
    EXPECT_FALSE(import(MvImportOptions(), &error));
    EXPECT_NE(error.find("the hip travels beyond the clip's range"), std::string::npos) << error;
}

} // namespace
