#include "clipedit.h"
#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include "everytrackclip.h"
#include "posetestutil.h"

#include <array>
#include <vector>

using namespace vivengine;

namespace {

struct Key
{
    int32_t time;
    float v[3];
};

// The keys of a vector chunk as floats.
std::vector<Key> keysOf(const MvChunk* c)
{
    std::vector<Key> out;
    for (uint32_t i = 0; c && i < c->keyCount; ++i) {
        const uint8_t* k = c->payload + 16 * i;
        out.push_back({readLe32(k),
                       {fxToFloat(readLe32(k + 4)), fxToFloat(readLe32(k + 8)),
                        fxToFloat(readLe32(k + 12))}});
    }
    return out;
}

std::vector<int32_t> timesOf(const MvChunk* c)
{
    std::vector<int32_t> out;
    for (const Key& k : keysOf(c))
        out.push_back(k.time);
    return out;
}

const MvChunk* chunkOf(int handle, const std::string& bone, uint32_t type)
{
    for (const MvChunk* c = clipListHead(handle); c; c = c->next)
        if (c->nodeHash == nameHash(bone) && c->chunkType == type)
            return c;
    return nullptr;
}

class ClipEdit : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // One second: the hip walks x 2 .. 12 at height 99 and z 5; the neck turns 10 .. 50
        // degrees about +y; the left hand holds x 7.
        walk = newClipHandle();
        addPositionKey(walk, "hip", 0, 2, 99, 5);
        addPositionKey(walk, "hip", 1000, 12, 99, 5);
        addRotationKey(walk, "neck", 0, 10, 0, 1, 0);
        addRotationKey(walk, "neck", 1000, 50, 0, 1, 0);
        addPositionKey(walk, "lHand", 0, 7, 50, 1);
        addPositionKey(walk, "lHand", 1000, 7, 50, 1);
    }
    int walk = -1;
};

TEST_F(ClipEdit, ResampleTakesA33msGridAndTheRangeEnd)
{
    const struct
    {
        int32_t from, to;
        std::vector<int32_t> times;
    } cases[] = {
        {200, 300, {0, 33, 66, 100}},
        {0, 66, {0, 33, 66}},
        {500, 500, {0}},
        {0, 32, {32}},    // shorter than a step: the end is the only sample
        {0, 34, {0, 34}}, // one step of 33, then the end replaces it
    };
    for (const auto& c : cases) {
        const int dst = newClipHandle();
        resampleRange(dst, walk, c.from, c.to);
        EXPECT_EQ(timesOf(chunkOf(dst, "hip", kPositionTrack)), c.times) << c.from << ".." << c.to;
        EXPECT_EQ(timesOf(chunkOf(dst, "neck", kRotationVectorTrack)), c.times);
    }
}

TEST_F(ClipEdit, ResampleStartsAtTheHorizontalOrigin)
{
    const int dst = newClipHandle();
    resampleRange(dst, walk, 200, 300);
    // Built list order follows the source: hip first, so the duration is the hip's.
    ASSERT_EQ(clipListHead(dst)->nodeHash, nameHash("hip"));
    EXPECT_EQ(clipDuration(dst), 100);
    const std::vector<Key> hip = keysOf(chunkOf(dst, "hip", kPositionTrack));
    ASSERT_EQ(hip.size(), 4u);
    const float xs[] = {0, 0.33f, 0.66f, 1};
    for (size_t i = 0; i < hip.size(); ++i) {
        EXPECT_NEAR(hip[i].v[0], xs[i], 1e-3) << i;
        EXPECT_EQ(hip[i].v[1], 99) << "height kept";
        EXPECT_EQ(hip[i].v[2], 0) << "z moved to the origin";
    }
    // Every position track moves by the first position met: the hand keeps its offset.
    const std::vector<Key> hand = keysOf(chunkOf(dst, "lHand", kPositionTrack));
    ASSERT_EQ(hand.size(), 2u); // constant: only the first and last key stay
    EXPECT_NEAR(hand[0].v[0], 7 - 4, 1e-4);
    EXPECT_NEAR(hand[0].v[1], 50, 1e-4);
    EXPECT_NEAR(hand[0].v[2], 1 - 5, 1e-4);
    // Rotations are stored as vectors: 18 degrees at 200 ms about +y.
    const std::vector<Key> neck = keysOf(chunkOf(dst, "neck", kRotationVectorTrack));
    ASSERT_EQ(neck.size(), 4u);
    EXPECT_NEAR(neck[0].v[1], 18, 0.01);
    EXPECT_NEAR(neck[3].v[1], 22, 0.01);
}

TEST_F(ClipEdit, ResampleCopiesEveryNamedTrackWithKeysAndTurnsRotationsIntoVectors)
{
    // Hip position, a packed track for the neck, an axis-angle track for the head, an empty
    // rotation track for the chest and a track for a bone with no name.
    ClipBytes b;
    b.header(nameHash("hip"), kPositionTrack, 1, 40).vectorKey(0, F(1), F(99), F(2));
    ClipBytes records;
    absoluteRecord(records, 0, F(30), 0, F(1), 0);
    const uint32_t packedEnd = 40 + 24 + 24 + 14;
    b.header(nameHash("neck"), kPackedRotationTrack, 0, packedEnd);
    b.u32(24 + 14);
    for (int i = 0; i < 5; ++i)
        b.i32(0);
    b.bytes.insert(b.bytes.end(), records.bytes.begin(), records.bytes.end());
    const uint32_t axisEnd = packedEnd + 24 + 36;
    b.header(nameHash("head"), kAxisAngleTrack, 1, axisEnd).axisAngleKey(0, F(20), 0, F(1), 0);
    b.header(nameHash("chest"), kRotationVectorTrack, 0, axisEnd + 24);
    b.header(0xdeadbeef, kRotationVectorTrack, 1, 0).vectorKey(0, 0, F(5), 0);
    addNode(0xdeadbeef, 0);
    const int src = installClip(b);
    ASSERT_GE(src, 0);

    const int dst = newClipHandle();
    resampleRange(dst, src, 0, 100);
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    for (const MvChunk* c = clipListHead(dst); c; c = c->next)
        chunks.push_back({c->nodeHash, c->chunkType});
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {nameHash("hip"), kPositionTrack},
        {nameHash("neck"), kRotationVectorTrack},
        {nameHash("head"), kRotationVectorTrack},
    };
    EXPECT_EQ(chunks, expected);
    const std::vector<Key> neck = keysOf(chunkOf(dst, "neck", kRotationVectorTrack));
    ASSERT_FALSE(neck.empty());
    EXPECT_NEAR(neck[0].v[1], 30, 0.01);
    const std::vector<Key> head = keysOf(chunkOf(dst, "head", kRotationVectorTrack));
    ASSERT_FALSE(head.empty());
    EXPECT_NEAR(head[0].v[1], 20, 0.01);
}

namespace {

// One second of every track type (everytrackclip.h), the hip at height 99.
ClipBytes everyTrackType()
{
    return everyTrackTypeClip(F(99));
}

// The rotation a clip gives a bone at a time, as a vector (angle x axis, degrees); the entry is
// marked first, so a bone the clip does not drive reads the marker.
std::array<float, 3> rotationAt(int handle, const std::string& bone, int32_t t)
{
    MvNodeEntry& e = *findNodeByName(bone);
    e.angle = F(0xde);
    e.axis[0] = kFixedOne;
    e.axis[1] = e.axis[2] = 0;
    sampleClipList(clipListHead(handle), t);
    const float a = fxToFloat(e.angle);
    return {a * fxToFloat(e.axis[0]), a * fxToFloat(e.axis[1]), a * fxToFloat(e.axis[2])};
}

} // namespace

TEST_F(ClipEdit, CropAndJoinKeepTheMotionOfEveryTrackType)
{
    const int src = installClip(everyTrackType());
    ASSERT_GE(src, 0);
    const char* bones[] = {"neck", "head", "lHand"};
    // Degrees: a rotation sampled from vectors passes through a fixed-point length and
    // reciprocal (about 1/1500 of the angle).
    constexpr float kTurnTolerance = 0.05f;

    // Crop 200 .. 800: the new clip at t is the source at 200 + t, on the 33 ms grid.
    MvBlock cropped;
    cropped.mHandle = src;
    cropped.mDuration = 1000;
    cropped.mStart = 200;
    cropped.mLength = 800;
    ASSERT_TRUE(cropClip(&cropped));
    for (const char* bone : bones) {
        EXPECT_NE(chunkOf(cropped.mHandle, bone, kRotationVectorTrack), nullptr) << bone;
        for (int32_t t = 0; t <= 600; t += t == 594 ? 6 : 33) {
            const auto want = rotationAt(src, bone, 200 + t);
            const auto got = rotationAt(cropped.mHandle, bone, t);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], kTurnTolerance) << bone << " at " << t;
        }
    }

    // Join: the cropped span, then the source's first half without a cross-fade; the second
    // part of the new clip is the source again (its first sample falls on the crop's last key
    // and is dropped).
    MvBlock next;
    next.mHandle = src;
    next.mDuration = 1000;
    next.mLength = 500;
    next.mBlendIn = 0;
    next.mFlags = 0;
    appendClip(&cropped, &next);
    EXPECT_EQ(cropped.mLength, 1100);
    for (const char* bone : bones) {
        for (int32_t t = 33; t <= 495; t += 33) {
            const auto want = rotationAt(src, bone, t);
            const auto got = rotationAt(cropped.mHandle, bone, 600 + t);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], kTurnTolerance) << bone << " at " << 600 + t;
        }
    }
}

TEST_F(ClipEdit, CropMakesANewClipOfTheBlocksSpan)
{
    const struct
    {
        float speed;
        int32_t start, length;
        int32_t duration, newLength;
        float firstNeck;
    } cases[] = {
        {1, 200, 500, 300, 300, 18},
        {2, 100, 250, 300, 150, 18},  // clip times 200 .. 500
        {0.5f, 0, 400, 200, 400, 10}, // clip times 0 .. 200
    };
    for (const auto& c : cases) {
        MvBlock block;
        block.mHandle = walk;
        block.mDuration = 1000;
        block.mSpeed = c.speed;
        block.mStart = c.start;
        block.mLength = c.length;
        ASSERT_TRUE(cropClip(&block));
        EXPECT_NE(block.mHandle, walk);
        EXPECT_EQ(block.mStart, 0);
        EXPECT_EQ(block.mDuration, c.duration) << c.speed;
        EXPECT_EQ(block.mLength, c.newLength) << c.speed;
        const std::vector<Key> neck = keysOf(chunkOf(block.mHandle, "neck", kRotationVectorTrack));
        ASSERT_FALSE(neck.empty());
        EXPECT_NEAR(neck[0].v[1], c.firstNeck, 0.01) << c.speed;
        EXPECT_NE(clipList(walk), nullptr) << "the old list stays in the store";
    }
}

TEST_F(ClipEdit, CropWithoutAHandleLeftFails)
{
    MvBlock block;
    block.mHandle = walk;
    block.mDuration = 1000;
    block.mLength = 500;
    while (newClipHandle() >= 0) {
    }
    EXPECT_FALSE(cropClip(&block));
    EXPECT_EQ(block.mHandle, walk);
    EXPECT_EQ(block.mLength, 500);
}

TEST_F(ClipEdit, PackedTracksWithoutAWholeRecordAreNotCopied)
{
    // Sampling writes nothing for such a track, so the neck keeps a stale rotation from
    // elsewhere; copying it would key a rotation the source never had.
    const struct
    {
        const char* what;
        std::vector<uint8_t> stream; // the bytes after the state words
    } cases[] = {
        {"stream ends at the state words", {}},
        {"half an absolute record", {0x00, 0x00, 0x1e, 0x00, 0x00}},
        {"half a delta record", {0x80, 0x1e, 0x00}},
    };
    for (const auto& c : cases) {
        ClipBytes b;
        const uint32_t packedAt = 40;
        b.header(nameHash("hip"), kPositionTrack, 1, packedAt).vectorKey(0, F(1), F(99), F(2));
        b.header(nameHash("neck"), kPackedRotationTrack, 0, 0);
        b.u32(24 + static_cast<uint32_t>(c.stream.size()));
        for (int i = 0; i < 5; ++i)
            b.i32(0);
        b.bytes.insert(b.bytes.end(), c.stream.begin(), c.stream.end());
        const int src = installClip(b);
        ASSERT_GE(src, 0) << c.what;
        node("neck").angle = F(77);
        node("neck").axis[1] = kFixedOne;

        const int resampled = newClipHandle();
        resampleRange(resampled, src, 0, 66);
        EXPECT_NE(chunkOf(resampled, "hip", kPositionTrack), nullptr) << c.what;
        EXPECT_EQ(chunkOf(resampled, "neck", kRotationVectorTrack), nullptr) << c.what;

        const int snap = newClipHandle();
        snapshotKeys(snap, src, 500);
        EXPECT_NE(chunkOf(snap, "hip", kPositionTrack), nullptr) << c.what;
        EXPECT_EQ(chunkOf(snap, "neck", kRotationVectorTrack), nullptr) << c.what;
    }
}

TEST_F(ClipEdit, SnapshotKeysCopiesTheNodeTable)
{
    sampleClipList(clipListHead(walk), 500);
    node("hip").pos[0] = F(-3); // whatever the table holds is what is keyed
    const int dst = newClipHandle();
    snapshotKeys(dst, walk, 1234);
    const std::vector<Key> hip = keysOf(chunkOf(dst, "hip", kPositionTrack));
    ASSERT_EQ(hip.size(), 1u);
    EXPECT_EQ(hip[0].time, 1234);
    EXPECT_EQ(hip[0].v[0], -3);
    EXPECT_EQ(hip[0].v[2], 5);
    const std::vector<Key> neck = keysOf(chunkOf(dst, "neck", kRotationVectorTrack));
    ASSERT_EQ(neck.size(), 1u);
    EXPECT_NEAR(neck[0].v[1], 30, 0.01);
}

class Append : public ClipEdit
{
protected:
    void SetUp() override
    {
        ClipEdit::SetUp();
        // The first block: the walk cropped to its whole second (a built list at the origin:
        // the hip runs x 0 .. 10, neck 10 .. 50).
        first.mHandle = walk;
        first.mDuration = 1000;
        first.mLength = 1000;
        ASSERT_TRUE(cropClip(&first));
        // The next block: 300 ms, the hip x 0 .. 3, the neck held at 60 degrees.
        second.mHandle = newClipHandle();
        addPositionKey(second.mHandle, "hip", 0, 0, 99, 0);
        addPositionKey(second.mHandle, "hip", 300, 3, 99, 0);
        addRotationKey(second.mHandle, "neck", 0, 60, 0, 1, 0);
        addRotationKey(second.mHandle, "neck", 300, 60, 0, 1, 0);
        second.mDuration = 300;
        second.mLength = 300;
        second.mBlendIn = 100;
        second.mFlags = kBlockHor;
    }
    MvBlock first;
    MvBlock second;
};

TEST_F(Append, AppendsTheSpanWithTheBlendBakedIn)
{
    appendClip(&first, &second);
    EXPECT_TRUE(isCurrentBlock(&second));
    EXPECT_EQ(first.mDuration, 1300);
    EXPECT_EQ(first.mLength, 1300);

    const std::vector<Key> hip = keysOf(chunkOf(first.mHandle, "hip", kPositionTrack));
    const std::vector<Key> neck = keysOf(chunkOf(first.mHandle, "neck", kRotationVectorTrack));
    // The crop's grid (0 .. 957 and 1000), then the span every 33 ms and its end at 1300; the
    // first appended sample falls on the old last key (1000) and is dropped.
    std::vector<int32_t> times;
    for (int32_t t = 0; t < 990; t += 33)
        times.push_back(t);
    for (int32_t t = 1000; t <= 1264; t += 33)
        times.push_back(t);
    times.push_back(1300);
    EXPECT_EQ(timesOf(chunkOf(first.mHandle, "hip", kPositionTrack)), times);

    // At 1033: a third of the way from the end pose (x 10, 50 degrees) into the placed start
    // of the next block (x 10.33, 60 degrees); from 1132 on the next block alone.
    const struct
    {
        int32_t time;
        float x;
        float neckAngle;
    } expected[] = {
        {1000, 10, 50},     {1033, 10.109f, 53.25f}, {1099, 10.98f, 59.9f},
        {1132, 11.32f, 60}, {1300, 13, 60},
    };
    for (const auto& e : expected) {
        for (const Key& k : hip) {
            if (k.time == e.time) {
                EXPECT_NEAR(k.v[0], e.x, 2e-3) << e.time;
            }
        }
        for (const Key& k : neck) {
            if (k.time == e.time) {
                EXPECT_NEAR(k.v[1], e.neckAngle, 0.05) << e.time;
            }
        }
    }
    // The held 60 degrees keep only the first and last key of their run.
    ASSERT_FALSE(neck.empty());
    EXPECT_EQ(neck.back().time, 1300);
    EXPECT_LT(neck.size(), hip.size());
}

TEST_F(Append, FacingTurnsTheNextBlockAndItsOffset)
{
    // The first block ends with a quarter turn about +y (heading 90, facing +x): the next block
    // is turned with it, its x travel (the figure's left) runs along -z, and its position offset
    // (1, 0, 0) turns the same way (to -z) before it is added.
    addRotationKey(first.mHandle, "hip", 0, 90, 0, 1, 0);
    addRotationKey(first.mHandle, "hip", 1000, 90, 0, 1, 0);
    second.mFlags = kBlockHor | kBlockFacing;
    second.mPosOffset[0] = 1;
    appendClip(&first, &second);
    const std::vector<Key> hip = keysOf(chunkOf(first.mHandle, "hip", kPositionTrack));
    ASSERT_FALSE(hip.empty());
    const Key& last = hip.back();
    EXPECT_EQ(last.time, 1300);
    EXPECT_NEAR(last.v[0], 10, 2e-3);
    EXPECT_NEAR(last.v[1], 99, 2e-3);
    EXPECT_NEAR(last.v[2], -3 - 1, 2e-3);
}

TEST_F(Append, WithoutHorTheNextBlockStaysAtTheOrigin)
{
    second.mFlags = 0;
    second.mMirror = true; // differs from the first block: played mirrored, x flips
    appendClip(&first, &second);
    const std::vector<Key> hip = keysOf(chunkOf(first.mHandle, "hip", kPositionTrack));
    ASSERT_FALSE(hip.empty());
    EXPECT_NEAR(hip.back().v[0], -3, 2e-3);
}

TEST_F(Append, EmptySpanOnlyRefreshesTheDuration)
{
    second.mStart = 200;
    second.mLength = 100; // a negative span
    appendClip(&first, &second);
    EXPECT_EQ(first.mDuration, 1000);
    EXPECT_EQ(timesOf(chunkOf(first.mHandle, "hip", kPositionTrack)).back(), 1000);
}

} // namespace
