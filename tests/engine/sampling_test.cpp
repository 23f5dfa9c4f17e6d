#include "clipstore.h"
#include "nodetable.h"
#include "sampling.h"

#include "posetestutil.h"

#include <cstring>

using namespace vivengine;

namespace {

// Builds a one-chunk clip of vector keys (type 1 or 3) for a bone.
ClipBytes vectorClip(const std::string& bone, uint32_t type,
                     std::initializer_list<std::array<int32_t, 4>> keys)
{
    ClipBytes b;
    b.header(nameHash(bone), type, static_cast<uint32_t>(keys.size()), 0);
    for (const auto& k : keys)
        b.vectorKey(k[0], k[1], k[2], k[3]);
    return b;
}

ClipBytes axisAngleClip(const std::string& bone, std::initializer_list<std::array<int32_t, 5>> keys)
{
    ClipBytes b;
    b.header(nameHash(bone), kAxisAngleTrack, static_cast<uint32_t>(keys.size()), 0);
    for (const auto& k : keys)
        b.axisAngleKey(k[0], k[1], k[2], k[3], k[4]);
    return b;
}

using Sampling = EngineTest;

// ---------------------------------------------------------------------------------------------
// Position tracks

TEST_F(Sampling, PositionTrackInterpolatesAndHoldsItsEnds)
{
    //   x: 0 ---- 10 ---- 10 ---- 4
    //   t: 0     100     200     300
    const int h = installClip(vectorClip("hip", kPositionTrack,
                                         {{0, 0, F(99), 0},
                                          {100, F(10), F(99), F(-20)},
                                          {200, F(10), F(99), F(-20)},
                                          {300, F(4), F(100), 0}}));
    ASSERT_GE(h, 0);
    const struct
    {
        int32_t time;
        fixed x, y, z;
    } cases[] = {
        {-50, 0, F(99), 0}, // before the first key: the first key (u >= 0)
        {0, 0, F(99), 0},
        {50, F(5), F(99), F(-10)},
        {33, 216260, F(99), -432520}, // u = 33 * 65536 / 100 = 21626
        {100, F(10), F(99), F(-20)},
        {250, F(7), F(99.5), F(-10)},
        {300, F(4), F(100), 0},
        {5000, F(4), F(100), 0}, // after the last key: the last key
    };
    for (const auto& c : cases) {
        clearNodePassFlags();
        sampleClipList(clipListHead(h), c.time);
        const MvNodeEntry& hip = node("hip");
        EXPECT_EQ(hip.pos[0], c.x) << c.time;
        EXPECT_EQ(hip.pos[1], c.y) << c.time;
        EXPECT_EQ(hip.pos[2], c.z) << c.time;
        EXPECT_EQ(hip.flags, kNodeHasPosition | kNodeUpdated) << c.time;
        EXPECT_EQ(clipListHead(h)->cursor, 0u) << "positions never move the cursor";
    }
}

TEST_F(Sampling, OneKeyTrackGivesThatKeyAtAnyTime)
{
    const int h = installClip(vectorClip("hip", kPositionTrack, {{500, F(1), F(2), F(3)}}));
    for (int32_t t : {-1000, 0, 500, 90000}) {
        sampleClipList(clipListHead(h), t);
        EXPECT_EQ(node("hip").pos[0], F(1));
        EXPECT_EQ(node("hip").pos[2], F(3));
    }
}

TEST_F(Sampling, TrackWithoutKeysWritesNothing)
{
    for (uint32_t type : {1u, 2u, 3u}) {
        ClipBytes b;
        b.header(nameHash("neck"), type, 0, 0);
        const int h = installClip(b);
        ASSERT_GE(h, 0) << type;
        MvNodeEntry& neck = node("neck");
        neck.flags = 0;
        neck.angle = 0x0dededed;
        neck.pos[0] = 0x0dededed;
        sampleClipList(clipListHead(h), 10);
        EXPECT_EQ(neck.flags, 0u) << type;
        EXPECT_EQ(neck.angle, 0x0dededed) << type;
        EXPECT_EQ(neck.pos[0], 0x0dededed) << type;
    }
}

TEST_F(Sampling, ChunksWithoutNodeOrOfOtherTypesAreSkipped)
{
    ClipBytes b;
    b.header(nameHash("head"), kPositionTrack, 1, 40).vectorKey(0, F(4), F(5), F(6));
    b.header(nameHash("neck"), 7, 1, 0).vectorKey(0, F(1), F(2), F(3)); // unknown type
    const int h = installClip(b);
    ASSERT_GE(h, 0);
    clipListHead(h)->nodeRef = nullptr; // the bone "head" could not be entered
    sampleClipList(clipListHead(h), 0);
    EXPECT_EQ(node("neck").flags, 0u);
    EXPECT_EQ(node("head").flags, 0u);
}

// ---------------------------------------------------------------------------------------------
// Rotation-vector tracks

TEST_F(Sampling, RotationVectorInterpolatesThroughTheFixedLength)
{
    const int h = installClip(
        vectorClip("neck", kRotationVectorTrack, {{100, 0, F(10), 0}, {200, 0, F(50), 0}}));
    const struct
    {
        int32_t time;
        Rot expected;
    } cases[] = {
        // A 30-degree sample about +y: length 30 exactly, reciprocal 2184, axis y 65520.
        {150, {F(30), 0, 65520, 0}},
        {200, {F(50), 0, 65500, 0}},
        {9999, {F(50), 0, 65500, 0}},
        // Before the first key the first segment is extrapolated (u < 0): through nothing at
        // 75 ms to the other side.
        {50, {F(10), 0, -65530, 0}},
        {0, {F(30), 0, -65520, 0}},
        {75, {0, 0, 65536, 0}},
    };
    for (const auto& c : cases) {
        sampleClipList(clipListHead(h), c.time);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.time;
        EXPECT_EQ(node("neck").flags, kNodeHasRotation | kNodeUpdated);
    }
}

TEST_F(Sampling, ThirtyDegreeKeyAloneKeepsTheFixedPointRules)
{
    // A key sampled alone still runs the length, reciprocal and multiply: an exact 30-degree
    // vector gives axis y 65520, and a vector truncated just below 30 degrees (as a float
    // product like 30 * 0.99999994 gives) comes out at 65519. Neither is 65536.
    const struct
    {
        fixed ry;
        Rot expected;
    } cases[] = {
        {F(30), {F(30), 0, 65520, 0}},
        {F(30) - 1, {F(30) - 4, 0, 65519, 0}},
        {F(-30), {F(30), 0, -65520, 0}},
    };
    for (const auto& c : cases) {
        const int h = installClip(vectorClip("neck", kRotationVectorTrack, {{0, 0, c.ry, 0}}));
        sampleClipList(clipListHead(h), 0);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.ry;
    }
}

TEST_F(Sampling, OppositeNearHalfTurnsInterpolateThroughTheHalfTurn)
{
    // 170 and -170 degrees about +y: the equivalent of the second key at +190 degrees is nearer,
    // so the sample passes through 180, never through 0.
    const int h = installClip(
        vectorClip("neck", kRotationVectorTrack, {{0, 0, F(170), 0}, {100, 0, F(-170), 0}}));
    const struct
    {
        int32_t time;
        Rot expected;
    } cases[] = {
        {0, {F(170), 0, 65450, 0}},     {25, {11464712, 0, 65426, 0}}, // 174.9
        {50, {11788308, 0, 65474, 0}},                                 // 179.9
        {75, {12111902, 0, 65423, 0}},                                 // 184.8
        {100, {12435498, 0, 65463, 0}}, // 189.75: the chosen equivalent, not -170
    };
    for (const auto& c : cases) {
        sampleClipList(clipListHead(h), c.time);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.time;
    }
}

TEST_F(Sampling, FarKeyTakesItsLongerTurnWhenThatIsNearer)
{
    // 350 then 10 degrees about +y: L1 340 > 180. |r1| = 655360, reciprocal 6553, unit y 65530;
    // ra = unit x (10 - 360) = -22935500 (L1 45873100), rb = unit x (10 + 360) = 24246100
    // (L1 1308500), r1 itself 22282240: rb is taken, so the turn goes on past 360.
    const int h = installClip(
        vectorClip("neck", kRotationVectorTrack, {{0, 0, F(350), 0}, {100, 0, F(10), 0}}));
    const struct
    {
        int32_t time;
        Rot expected;
    } cases[] = {
        {50, {23591848, 0, 65516, 0}},  // r = 22937600 + (24246100 - 22937600) / 2 = 23591850
        {100, {24246098, 0, 65484, 0}}, // u = 1: rb itself, about 370 degrees, not 10
    };
    for (const auto& c : cases) {
        sampleClipList(clipListHead(h), c.time);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.time;
    }
}

TEST_F(Sampling, RotationVectorNearZeroGivesAngleZeroAboutY)
{
    const struct
    {
        fixed a, b;
        int32_t time;
        Rot expected;
    } cases[] = {
        {F(10), F(-10), 50, {0, 0, 65536, 0}}, // exactly zero
        {3, -1, 50, {0, 0, 65536, 0}},         // 1/65536: halving leaves nothing to square
        // 0.01 degree: the fixed root of one square step is 256, so the length is 512 and
        // the "axis" comes out longer than one. That is the arithmetic; nothing normalises it.
        {655, 655, 0, {512, 0, 83840, 0}},
    };
    for (const auto& c : cases) {
        const int h = installClip(
            vectorClip("neck", kRotationVectorTrack, {{0, 0, c.a, 0}, {100, 0, c.b, 0}}));
        sampleClipList(clipListHead(h), c.time);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.a << " " << c.b;
    }
}

TEST_F(Sampling, RotationCursorFollowsForwardAndRestartsBackward)
{
    // Keys every 100 ms; the cursor ends on the key before the sample.
    ClipBytes b;
    b.header(nameHash("neck"), kRotationVectorTrack, 6, 0);
    for (int i = 0; i < 6; ++i)
        b.vectorKey(i * 100, 0, F(10 * i + 5), 0);
    const int h = installClip(b);
    MvChunk* c = clipListHead(h);
    const struct
    {
        int32_t time;
        uint32_t cursor;
    } walk[] = {{0, 0}, {150, 1}, {420, 4}, {500, 4}, {501, 5}, {9000, 5}, {120, 1}, {-10, 0}};
    for (const auto& w : walk) {
        sampleClipList(c, w.time);
        EXPECT_EQ(c->cursor, w.cursor) << w.time;
        const Rot resumed = rotationOf(node("neck"));
        // Same result as a search from the start.
        const uint32_t keep = c->cursor;
        c->cursor = 0;
        sampleClipList(c, w.time);
        EXPECT_EQ(rotationOf(node("neck")), resumed) << w.time;
        c->cursor = keep;
    }
}

TEST_F(Sampling, CursorOutsideTheKeysIsNotTrusted)
{
    const int h = installClip(
        vectorClip("neck", kRotationVectorTrack, {{0, 0, F(10), 0}, {100, 0, F(20), 0}}));
    MvChunk* c = clipListHead(h);
    c->cursor = 0xdededede;
    sampleClipList(c, 50);
    EXPECT_EQ(node("neck").angle, F(15));
    EXPECT_EQ(c->cursor, 0u);
}

TEST_F(Sampling, EqualKeyTimesGiveTheEarlierKey)
{
    // Keys 0 | 50 | 50 | 100 with the cursor resting on the first 50.
    const int h = installClip(
        vectorClip("neck", kRotationVectorTrack,
                   {{0, 0, F(10), 0}, {50, 0, F(20), 0}, {50, 0, F(40), 0}, {100, 0, F(60), 0}}));
    MvChunk* c = clipListHead(h);
    c->cursor = 1;
    sampleClipList(c, 50);
    EXPECT_EQ(node("neck").angle, F(20));
    sampleClipList(c, 75);
    EXPECT_EQ(node("neck").angle, F(50));
    EXPECT_EQ(c->cursor, 2u);
}

// ---------------------------------------------------------------------------------------------
// Axis-angle tracks

TEST_F(Sampling, AxisAngleTrackClampsAndPicksTheNearerTurn)
{
    const struct
    {
        std::array<int32_t, 5> k0, k1;
        int32_t time;
        Rot expected;
    } cases[] = {
        // Clamped before the first key and after the last; the key still passes the length rule.
        {{100, F(20), 0, F(1), 0}, {200, F(40), 0, F(1), 0}, 0, {F(20), 0, 65520, 0}},
        {{100, F(20), 0, F(1), 0}, {200, F(40), 0, F(1), 0}, 150, {F(30), 0, 65520, 0}},
        {{100, F(20), 0, F(1), 0}, {200, F(40), 0, F(1), 0}, 900, {F(40), 0, 65520, 0}},
        // 170 about +y, then -170 about +y: the +190 equivalent is nearer.
        {{0, F(170), 0, F(1), 0}, {100, F(-170), 0, F(1), 0}, 50, {F(180), 0, 65520, 0}},
        // The same second key written as +170 about -y: the -190 equivalent about -y.
        {{0, F(170), 0, F(1), 0}, {100, F(170), 0, F(-1), 0}, 50, {F(180), 0, 65520, 0}},
    };
    for (const auto& c : cases) {
        const int h = installClip(axisAngleClip("neck", {c.k0, c.k1}));
        sampleClipList(clipListHead(h), c.time);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.time << " " << c.k1[1];
        EXPECT_EQ(node("neck").flags, kNodeHasRotation | kNodeUpdated);
    }
}

TEST_F(Sampling, AxisAngleNearZeroKeepsTheEarlierKey)
{
    // 1 degree, then -1 degree: the midpoint is nothing, so the first key stands unchanged
    // (its axis as written, not renormalised).
    const int h =
        installClip(axisAngleClip("neck", {{0, F(1), 0, 65530, 0}, {100, F(-1), 0, 65530, 0}}));
    sampleClipList(clipListHead(h), 50);
    EXPECT_EQ(rotationOf(node("neck")), (Rot{F(1), 0, 65530, 0}));
}

// ---------------------------------------------------------------------------------------------
// Packed rotation tracks

struct PackedState
{
    int32_t time, angle, ax, ay, az;
    bool operator==(const PackedState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

PackedState stateOf(const MvChunk* c)
{
    const uint8_t* p = c->payload;
    return {readLe32(p + 4), readLe32(p + 8), readLe32(p + 12), readLe32(p + 16), readLe32(p + 20)};
}

std::ostream& operator<<(std::ostream& os, const PackedState& s)
{
    return os << s.time << ": " << s.angle << " | " << s.ax << ", " << s.ay << ", " << s.az;
}

// 0 ms: 10 degrees about +y; 100 ms: 20 degrees; 200 ms: 40 degrees with the axis tipped by
// delta steps; 300 ms: absolute 60 degrees about +x.
ClipBytes packedWalk()
{
    ClipBytes r;
    absoluteRecord(r, 0, F(10), 0, F(1), 0);
    deltaRecord(r, 100, F(20), 0, 0, 0);
    deltaRecord(r, 100, F(40), 1000, -1000, 0);
    absoluteRecord(r, 300, F(60), F(1), 0, 0);
    return packedClip("neck", r);
}

TEST_F(Sampling, PackedTrackDecodesAndInterpolates)
{
    const int h = installClip(packedWalk());
    ASSERT_GE(h, 0);
    MvChunk* c = clipListHead(h);
    const struct
    {
        int32_t time;
        Rot rotation;
        PackedState state; // the last key passed
        uint32_t cursor;   // offset of the first record not consumed
    } cases[] = {
        {0, {F(10), 0, 65530, 0}, {0, F(10), 0, F(1), 0}, 38},
        {50, {F(15), 0, 65535, 0}, {0, F(10), 0, F(1), 0}, 38},
        {100, {F(20), 0, 65520, 0}, {100, F(20), 0, F(1), 0}, 48},
        {150, {1946182, 673, 65506, 0}, {100, F(20), 0, F(1), 0}, 48},
        {299, {3893284, 65524, 434, 0}, {200, F(40), 1000, F(1) - 1000, 0}, 58},
        {300, {F(60), 65520, 0, 0}, {300, F(60), F(1), 0, 0}, 72},
        {800, {F(60), 65520, 0, 0}, {300, F(60), F(1), 0, 0}, 72}, // past the stream end
    };
    for (const auto& k : cases) {
        sampleClipList(c, k.time);
        EXPECT_EQ(rotationOf(node("neck")), k.rotation) << k.time;
        EXPECT_EQ(stateOf(c), k.state) << k.time;
        EXPECT_EQ(c->cursor, k.cursor) << k.time;
    }
}

TEST_F(Sampling, PackedTrackTakesTheNearerTurnOfTheNextKey)
{
    // Halfway (u = 32768) between two records. The next key's other turn is its angle - 360
    // when the angle is positive, + 360 when it is 0; it is taken when nearer in L1.
    const struct
    {
        const char* what;
        fixed prevAngle, prevAy, nextAngle, nextAy;
        Rot expected;
    } cases[] = {
        // r0 = 170 y, r1 = -170 y (L1 340), other turn -190 about -y = +190 y (L1 20):
        // r = 180 y, length F(180), reciprocal 364, axis 65520.
        {"positive angle: minus 360", F(170), F(1), F(170), -F(1), {F(180), 0, 65520, 0}},
        // r0 = 200 y, r1 = 0 (L1 200), other turn 0 + 360 = 360 y (L1 160): r = 280 y.
        {"angle 0: plus 360", F(200), F(1), 0, F(1), {F(280), 0, 65520, 0}},
    };
    for (const auto& c : cases) {
        ClipBytes r;
        absoluteRecord(r, 0, c.prevAngle, 0, c.prevAy, 0);
        absoluteRecord(r, 100, c.nextAngle, 0, c.nextAy, 0);
        const int h = installClip(packedClip("neck", r));
        ASSERT_GE(h, 0) << c.what;
        sampleClipList(clipListHead(h), 50);
        EXPECT_EQ(rotationOf(node("neck")), c.expected) << c.what;
    }
}

TEST_F(Sampling, PackedTrackRestartsWhenSampledEarlier)
{
    const int first = installClip(packedWalk());
    const int fresh = installClip(packedWalk());
    sampleClipList(clipListHead(first), 100);
    sampleClipList(clipListHead(first), 250);
    sampleClipList(clipListHead(first), 50);
    const Rot restarted = rotationOf(node("neck"));
    sampleClipList(clipListHead(fresh), 50);
    EXPECT_EQ(restarted, rotationOf(node("neck")));
    EXPECT_EQ(stateOf(clipListHead(first)), stateOf(clipListHead(fresh)));
    EXPECT_EQ(clipListHead(first)->cursor, clipListHead(fresh)->cursor);
}

TEST_F(Sampling, PackedDeltaStepsAtTheSixteenBitLimits)
{
    // Axis x from 0 by +32767, +32767, -32768, -32768, -32768; y from 8388607 (the largest
    // 24-bit value) by -32768; z from -8388608 by +32767.
    ClipBytes r;
    absoluteRecord(r, 10, F(1), 0, 0x7fffff, -0x800000);
    deltaRecord(r, 127, F(2), 32767, -32768, 32767);
    deltaRecord(r, 127, F(3), 32767, 0, 0);
    deltaRecord(r, 1, F(4), -32768, 0, 0);
    deltaRecord(r, 1, F(5), -32768, 0, 0);
    deltaRecord(r, 1, F(6), -32768, 0, 0);
    const int h = installClip(packedClip("neck", r));
    MvChunk* c = clipListHead(h);
    const PackedState expected[] = {
        {10, F(1), 0, 0x7fffff, -0x800000},
        {137, F(2), 32767, 0x7fffff - 32768, -0x800000 + 32767},
        {264, F(3), 65534, 0x7fffff - 32768, -0x800000 + 32767},
        {265, F(4), 32766, 0x7fffff - 32768, -0x800000 + 32767},
        {266, F(5), -2, 0x7fffff - 32768, -0x800000 + 32767},
        {267, F(6), -32770, 0x7fffff - 32768, -0x800000 + 32767},
    };
    for (const auto& e : expected) {
        sampleClipList(c, e.time);
        EXPECT_EQ(stateOf(c), e) << e.time;
    }
}

TEST_F(Sampling, PackedTrackBeforeItsFirstRecordStartsFromNothing)
{
    ClipBytes r;
    absoluteRecord(r, 100, F(40), 0, F(1), 0);
    const int h = installClip(packedClip("neck", r));
    sampleClipList(clipListHead(h), 50);
    EXPECT_EQ(rotationOf(node("neck")), (Rot{F(20), 0, 65520, 0}));
    // At 0 ms the sample is the all-zero previous key itself.
    sampleClipList(clipListHead(h), 0);
    EXPECT_EQ(rotationOf(node("neck")), (Rot{0, 0, 0, 0}));
    EXPECT_EQ(clipListHead(h)->cursor, 24u);
}

TEST_F(Sampling, PackedNearZeroKeepsThePreviousKey)
{
    // 1 degree about +y, then 1 degree about -y: halfway there is nothing, so the previous
    // record stands as decoded (its axis not renormalised).
    ClipBytes r;
    absoluteRecord(r, 0, F(1), 0, F(1), 0);
    absoluteRecord(r, 100, F(1), 0, -F(1), 0);
    const int h = installClip(packedClip("neck", r));
    sampleClipList(clipListHead(h), 50);
    EXPECT_EQ(rotationOf(node("neck")), (Rot{F(1), 0, F(1), 0}));
    // 0.8 degrees is above 1/16 degree: angle and axis from the vector (the coarse fixed root
    // of a small length leaves the axis a little long).
    sampleClipList(clipListHead(h), 10);
    EXPECT_EQ(rotationOf(node("neck")), (Rot{52428, 0, 65538, 0}));
}

TEST_F(Sampling, PackedRecordsStopAtTheStreamEndAndTheBuffer)
{
    // A stream whose end cuts the second record short, and a stream end far past the payload
    // of a chunk held in memory: decoding stops at the last whole record in both.
    ClipBytes r;
    absoluteRecord(r, 0, F(10), 0, F(1), 0);
    deltaRecord(r, 100, F(90), 0, 0, 0);
    ClipBytes b = packedClip("neck", r);
    b.patch(kChunkHeaderSize, kPackedStateSize + 14 + 9); // one byte short of the delta record
    b.bytes.pop_back();                                   // which the file ends before, too
    const int h = installClip(b);
    ASSERT_GE(h, 0);
    sampleClipList(clipListHead(h), 500);
    EXPECT_EQ(node("neck").angle, F(10));
    EXPECT_EQ(clipListHead(h)->cursor, 38u);

    std::vector<uint8_t> payload(kPackedStateSize + 14 + 5, 0xde); // record cut by the buffer
    writeLe32(payload.data(), 100000);
    for (int i = 1; i < 6; ++i)
        writeLe32(payload.data() + 4 * i, 0);
    std::memcpy(payload.data() + 24, r.data(), 14 + 5);
    MvChunk chunk;
    chunk.chunkType = kPackedRotationTrack;
    chunk.nodeRef = &node("neck");
    chunk.payload = payload.data();
    chunk.payloadBytes = static_cast<uint32_t>(payload.size());
    sampleClipList(&chunk, 500);
    EXPECT_EQ(node("neck").angle, F(10));
    EXPECT_EQ(chunk.cursor, 38u);

    // No whole record at all: a track without keys.
    node("neck").flags = 0;
    chunk.payloadBytes = kPackedStateSize + 13;
    chunk.cursor = 0;
    sampleClipList(&chunk, 500);
    EXPECT_EQ(node("neck").flags, 0u);
}

// ---------------------------------------------------------------------------------------------
// Reading one bone

TEST_F(Sampling, NodeReadsNeedThisPassesFlags)
{
    ClipBytes b;
    b.header(nameHash("hip"), kPositionTrack, 1, 40).vectorKey(0, F(1), F(2), F(3));
    b.header(nameHash("hip"), kRotationVectorTrack, 1, 0).vectorKey(0, 0, F(30), 0);
    const int h = installClip(b);
    sampleClipList(clipListHead(h), 0);
    float pos[3] = {-1, -1, -1}, angle = -1, axis[3] = {-1, -1, -1};
    ASSERT_TRUE(getNodePosition("hip", pos));
    EXPECT_FLOAT_EQ(pos[0], 1);
    EXPECT_FLOAT_EQ(pos[2], 3);
    ASSERT_TRUE(getNodeRotation("hip", &angle, axis));
    EXPECT_FLOAT_EQ(angle, 30);
    EXPECT_FLOAT_EQ(axis[1], 65520 / 65536.0f);
    EXPECT_FALSE(getNodeRotation("neck", &angle, axis)); // not driven

    // Not updated in this pass: invalid, but the entry's values still come back (a caller that
    // places the hip regardless gets the last pose, not whatever its variables held).
    clearNodePassFlags();
    float stalePos[3] = {-1, -1, -1}, staleAngle = -1, staleAxis[3] = {-1, -1, -1};
    EXPECT_FALSE(getNodePosition("hip", stalePos));
    EXPECT_FLOAT_EQ(stalePos[0], 1);
    EXPECT_FLOAT_EQ(stalePos[1], 2);
    EXPECT_FLOAT_EQ(stalePos[2], 3);
    EXPECT_FALSE(getNodeRotation("hip", &staleAngle, staleAxis));
    EXPECT_FLOAT_EQ(staleAngle, 30);
    EXPECT_FLOAT_EQ(staleAxis[1], 65520 / 65536.0f);

    // A name that is not in the table gives no values at all.
    float none[3] = {-1, -1, -1}, noAngle = -1;
    EXPECT_FALSE(getNodePosition("noSuchBone", none));
    EXPECT_FALSE(getNodeRotation("noSuchBone", &noAngle, none));
    EXPECT_EQ(none[0], -1);
    EXPECT_EQ(none[1], -1);
    EXPECT_EQ(none[2], -1);
    EXPECT_EQ(noAngle, -1);
}

// ---------------------------------------------------------------------------------------------
// Mirroring

TEST_F(Sampling, MirrorExchangesSidesAndReflectsThroughX)
{
    MvNodeEntry& hip = node("hip");
    hip.pos[0] = F(3), hip.pos[1] = F(99), hip.pos[2] = F(-2);
    hip.angle = F(20), hip.axis[0] = F(0.6), hip.axis[1] = F(0.8), hip.axis[2] = 0;
    node("lHand").angle = F(10);
    node("lHand").axis[0] = 1, node("lHand").axis[1] = 2, node("lHand").axis[2] = 3;
    node("rHand").angle = F(50);
    node("rHand").axis[0] = 4, node("rHand").axis[1] = 5, node("rHand").axis[2] = 6;
    node("lHand").pos[0] = F(7);
    node("rHand").pos[0] = F(8);
    const int stray = addNode(0x12345678, 0); // no name: reflected, never exchanged
    nodeEntry(stray)->axis[1] = 9;
    const int lonely = addNamedNode("lTail", 0); // no "rTail"
    nodeEntry(lonely)->angle = F(33);

    mirrorPose();

    EXPECT_EQ(hip.pos[0], F(-3));
    EXPECT_EQ(hip.pos[1], F(99));
    EXPECT_EQ(hip.pos[2], F(-2));
    EXPECT_EQ(rotationOf(hip), (Rot{F(20), F(0.6), -F(0.8), 0}));
    EXPECT_EQ(rotationOf(node("lHand")), (Rot{F(50), 4, -5, -6}));
    EXPECT_EQ(rotationOf(node("rHand")), (Rot{F(10), 1, -2, -3}));
    EXPECT_EQ(node("lHand").pos[0], F(-7)); // positions stay with their entries
    EXPECT_EQ(node("rHand").pos[0], F(-8));
    EXPECT_EQ(nodeEntry(stray)->axis[1], -9);
    EXPECT_EQ(nodeEntry(lonely)->angle, F(33));
}

TEST_F(Sampling, MirroredOneSidedClipDrivesTheOtherSide)
{
    // Only lHand is keyed; rHand holds a stale rotation from an earlier pass.
    const int h = installClip(vectorClip("lHand", kRotationVectorTrack, {{0, F(40), 0, 0}}));
    ASSERT_GE(h, 0);
    node("rHand").angle = F(77);
    node("rHand").axis[1] = kFixedOne;
    clearNodePassFlags();
    sampleClipList(clipListHead(h), 0);
    mirrorPose();

    float angle = 0, axis[3] = {0, 0, 0};
    EXPECT_FALSE(getNodeRotation("lHand", &angle, axis)) << "the stale rotation is not offered";
    ASSERT_TRUE(getNodeRotation("rHand", &angle, axis));
    EXPECT_FLOAT_EQ(angle, 40);
    EXPECT_NEAR(axis[0], 1, 1e-3);

    // Both sides driven: both stay valid, rotations exchanged.
    ClipBytes both;
    both.header(nameHash("lHand"), kRotationVectorTrack, 1, 40).vectorKey(0, F(40), 0, 0);
    both.header(nameHash("rHand"), kRotationVectorTrack, 1, 0).vectorKey(0, 0, F(20), 0);
    const int h2 = installClip(both);
    ASSERT_GE(h2, 0);
    clearNodePassFlags();
    sampleClipList(clipListHead(h2), 0);
    mirrorPose();
    ASSERT_TRUE(getNodeRotation("lHand", &angle, axis));
    EXPECT_FLOAT_EQ(angle, 20);
    EXPECT_NEAR(axis[1], -1, 1e-3);
    ASSERT_TRUE(getNodeRotation("rHand", &angle, axis));
    EXPECT_FLOAT_EQ(angle, 40);
}

// ---------------------------------------------------------------------------------------------
// Placement

struct PlacementCase
{
    const char* what;
    fixed hipPos[3];
    Rot hipRot;
    fixed placement[7];
    float pos[3];
    float angle;
    float axis[3];
};

TEST_F(Sampling, PlacementMovesAndTurnsTheHip)
{
    const PlacementCase cases[] = {
        {"translation only keeps the rotation",
         {F(1), F(99), F(2)},
         {F(30), 0, F(1), 0},
         {F(10), 0, F(-5), 0, 0, F(1), 0},
         {11, 99, -3},
         30,
         {0, 1, 0}},
        {"quarter turn about y",
         {F(1), F(99), 0},
         {0, 0, F(1), 0},
         {F(100), 0, 0, F(90), 0, F(1), 0},
         {100, 99, -1},
         90,
         {0, 1, 0}},
        {"turns compose",
         {0, 0, 0},
         {F(30), 0, F(1), 0},
         {0, 0, 0, F(45), 0, F(1), 0},
         {0, 0, 0},
         75,
         {0, 1, 0}},
        {"the axis is normalised and the angle wrapped",
         {F(1), 0, 0},
         {0, 0, F(1), 0},
         {0, 0, 0, F(450), 0, F(3), 0},
         {0, 0, -1},
         90,
         {0, 1, 0}},
        {"a half turn takes its axis from the diagonal",
         {0, 0, 0},
         {F(90), 0, F(1), 0},
         {0, 0, 0, F(90), 0, F(1), 0},
         {0, 0, 0},
         180,
         {0, 1, 0}},
        {"turning back to nothing gives angle 0 about +y",
         {0, 0, 0},
         {F(40), F(1), 0, 0},
         {0, 0, 0, F(-40), F(1), 0, 0},
         {0, 0, 0},
         0,
         {0, 1, 0}},
        // R H with R a quarter turn about +y and H one about +x: the quaternion product
        // (c + s j)(c + s i) with c = s = 1/sqrt2 is (1 + i + j - k) / 2, a third of a turn
        // (120 degrees) about (1, 1, -1) / sqrt3. The other order, H R, would give (1, 1, 1).
        // The hip's position (1, 2, 3) turns by R alone: (3, 2, -1), plus P.
        {"the placement turns outside the hip's own rotation",
         {F(1), F(2), F(3)},
         {F(90), F(1), 0, 0},
         {F(10), 0, 0, F(90), 0, F(1), 0},
         {13, 2, -1},
         120,
         {0.57735f, 0.57735f, -0.57735f}},
        {"a zero axis has nothing to turn about",
         {F(1), F(2), F(3)},
         {0, 0, F(1), 0},
         {0, 0, 0, F(90), 0, 0, 0},
         {1, 2, 3},
         0,
         {0, 1, 0}},
    };
    for (const auto& c : cases) {
        MvNodeEntry& hip = node("hip");
        for (int i = 0; i < 3; ++i)
            hip.pos[i] = c.hipPos[i];
        hip.angle = c.hipRot.angle;
        hip.axis[0] = c.hipRot.ax, hip.axis[1] = c.hipRot.ay, hip.axis[2] = c.hipRot.az;
        applyPlacement(c.placement);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(fxToFloat(hip.pos[i]), c.pos[i], 1e-4) << c.what;
        EXPECT_NEAR(fxToFloat(hip.angle), c.angle, 1e-3) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(fxToFloat(hip.axis[i]), c.axis[i], 1e-4) << c.what;
    }
}

TEST_F(Sampling, PlacementPassesThroughSingleFloats)
{
    // 300 + 1/65536 needs 25 significant bits: through a float it rounds to 300.
    MvNodeEntry& hip = node("hip");
    hip.pos[0] = F(300) + 1;
    hip.pos[1] = F(-0.75);
    const fixed none[7] = {0, 0, 0, 0, 0, F(1), 0};
    applyPlacement(none);
    EXPECT_EQ(hip.pos[0], F(300));
    EXPECT_EQ(hip.pos[1], F(-0.75));
}

// ---------------------------------------------------------------------------------------------
// Whole-clip samples and the heading

ClipBytes hipClip(std::initializer_list<std::array<int32_t, 4>> positions,
                  std::initializer_list<std::array<int32_t, 4>> rotations)
{
    ClipBytes b;
    const uint32_t second = kChunkHeaderSize + 16 * static_cast<uint32_t>(positions.size());
    b.header(nameHash("hip"), kPositionTrack, static_cast<uint32_t>(positions.size()), second);
    for (const auto& k : positions)
        b.vectorKey(k[0], k[1], k[2], k[3]);
    b.header(nameHash("hip"), kRotationVectorTrack, static_cast<uint32_t>(rotations.size()), 0);
    for (const auto& k : rotations)
        b.vectorKey(k[0], k[1], k[2], k[3]);
    return b;
}

TEST_F(Sampling, HeadingFollowsTheApproximateArctangentAndSnapsTo45)
{
    // The hip key (0, turn, 0) comes out of the sampler as angle |r| about r * (2^32 / |r|)
    // (15 degrees: 983040 about y 65535). Then s, c of the angle; x = (1 - c)(ax az) + s ay,
    // z = (1 - c)(az az) + c; length 4 sqrt((x>>2)^2 + (z>>2)^2); h = atan2Deg(1, 0) -
    // atan2Deg(z / len, x / len) with the fixed approximation (atan2Deg(1, 0) = 5898141).
    // 15 degrees: x 16960, z 63302 -> h 1246297 (19.017), snapped to 0.
    const struct
    {
        double turn;      // degrees about +y
        fixed rawHeading; // before the snap
        float heading;
    } cases[] = {
        {0, 0, 0},
        {15, 1246297, 0},     // 19.017
        {19, 1510546, 45},    // 23.049
        {71, 4387309, 45},    // 66.945
        {72, 4451366, 90},    // 67.922
        {-18, -1446260, -45}, // -22.068 (axis -y)
        {90, 5898027, 90},
        {180, 11796283, 180},
        // 90 minus an arctangent in -180..180: headings run -90..270.
        {-135, 14743979, 225},
    };
    const float none[7] = {0, 0, 0, 0, 0, 1, 0};
    const float noLoop[3] = {0, 0, 0};
    for (const auto& c : cases) {
        const int h = installClip(hipClip({{0, 0, F(99), 0}}, {{0, 0, F(c.turn), 0}}));
        const MvHipSample s = sampleClip(h, 0, none, noLoop, false);
        const MvNodeEntry& hip = node("hip");
        EXPECT_EQ(rawHeading(hip.angle, hip.axis), c.rawHeading) << c.turn;
        EXPECT_EQ(s.heading, c.heading) << c.turn;
        EXPECT_EQ(s.headingAxis[1], 1.0f);
    }
}

TEST_F(Sampling, HeadingSnapFloorsTheDegreesOnBothSides)
{
    const struct
    {
        double raw;
        int32_t snapped;
    } cases[] = {
        {22.4, 0},    {22.5, 45},   {67.4, 45},   {67.6, 90},   {-21.4, 0},
        {-21.6, -45}, {-22.4, -45}, {-66.4, -45}, {-66.6, -90}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapHeading45(F(c.raw)), c.snapped) << c.raw;
}

TEST_F(Sampling, HeadingOfAnUprightForwardVectorIsZero)
{
    // A quarter turn about x sends +z straight down: nothing left on the ground plane.
    const fixed axis[3] = {F(1), 0, 0};
    EXPECT_EQ(rawHeading(F(90), axis), 0);
}

TEST_F(Sampling, SampleClipAppliesLoopOffsetThenPlacement)
{
    // Hip at (1, 99, 2); loop (10, 0, 0); placement (100, 0, 0) turned 90 about +y:
    // P + R (L + h) = (100, 0, 0) + R (11, 99, 2) = (102, 99, -11).
    const int h = installClip(hipClip({{0, F(1), F(99), F(2)}}, {{0, 0, 0, 0}}));
    const float placement[7] = {100, 0, 0, 90, 0, 1, 0};
    const float loop[3] = {10, 0, 0};
    MvHipSample s = sampleClip(h, 0, placement, loop, false);
    EXPECT_NEAR(s.pos[0], 102, 1e-3);
    EXPECT_NEAR(s.pos[1], 99, 1e-3);
    EXPECT_NEAR(s.pos[2], -11, 1e-3);
    EXPECT_EQ(s.heading, 90);

    // Mirrored first: the hip x flips before it is placed.
    s = sampleClip(h, 0, placement, loop, true);
    EXPECT_NEAR(s.pos[0], 102, 1e-3);
    EXPECT_NEAR(s.pos[2], -9, 1e-3);
}

TEST_F(Sampling, FarPlacementsGoOnBeyondTheTablesRangeInsteadOfFlipping)
{
    // 327 m of walking: hip x 30000 placed a further 5000 along x is past the 32-bit range. The
    // table's own value stays at the far end instead of coming out at -32768 on the other side,
    // and the position read back goes on to 35000; so does a loop offset or a placement that
    // carries it there.
    MvNodeEntry& hip = node("hip");
    const fixed far[7] = {F(5000), 0, F(-5000), 0, 0, F(1), 0};
    hip.pos[0] = F(30000);
    hip.pos[2] = F(-30000);
    applyPlacement(far);
    EXPECT_EQ(hip.pos[0], INT32_MAX);
    EXPECT_EQ(hip.pos[2], INT32_MIN);
    hip.flags |= kNodeHasPosition | kNodeUpdated;
    float pos[3];
    ASSERT_TRUE(getNodePosition("hip", pos));
    EXPECT_EQ(pos[0], 35000);
    EXPECT_EQ(pos[2], -35000);
    // Placed again (a loop offset, then the block's placement) it keeps going.
    applyPlacement(far);
    ASSERT_TRUE(getNodePosition("hip", pos));
    EXPECT_EQ(pos[0], 40000);

    const int h = installClip(hipClip({{0, F(30000), F(99), 0}}, {{0, 0, 0, 0}}));
    const float none[7] = {0, 0, 0, 0, 0, 1, 0};
    const float loop[3] = {4000, 0, 0};
    EXPECT_EQ(sampleClip(h, 0, none, loop, false).pos[0], 34000);
    const float placement[7] = {40000, 0, 0, 0, 0, 1, 0}; // beyond the range as a float
    const float noLoop[3] = {0, 0, 0};
    EXPECT_EQ(sampleClip(h, 0, placement, noLoop, false).pos[0], 70000);
    // Turned back, it comes home exactly: nothing was lost on the way out.
    const float back[7] = {-40000, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(sampleClip(h, 0, back, noLoop, false).pos[0], -10000);
    // Mirrored, the far side mirrors too.
    const float farLoop[3] = {-70000, 0, 0};
    EXPECT_EQ(sampleClip(h, 0, none, farLoop, true).pos[0], -100000);
}

// ---------------------------------------------------------------------------------------------
// Block ends

class BlockEnd : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // One pass of 1000 ms walks the hip from x = 0 to x = 10.
        handle = installClip(hipClip({{0, 0, F(99), 0}, {1000, F(10), F(99), 0}}, {{0, 0, 0, 0}}));
        block.mHandle = handle;
        block.mDuration = 1000;
        block.mCycleOffset[0] = 5;
    }
    int handle = -1;
    MvBlock block;
};

TEST_F(BlockEnd, OutPointsNearAPassEndCountAsThatEnd)
{
    const struct
    {
        float speed;
        int32_t length;
        float x;
    } cases[] = {
        {1, 1000, 10},                    // one pass
        {1, 2030, 15},                    // two passes + 30 ms: end of the second, one loop offset
        {1, 2061, 10.61f},                // 61 ms into the third pass, two loop offsets
        {1, 2100, 11},     {1, 1059, 10}, // 59 ms after the first pass: its end, no loop offset
        {1, 40, 0.4f},                    // inside the first pass
        {2, 1030, 15},    // 500 ms passes on the timeline; clip time 2060 holds the last key
        {0.5f, 2030, 10}, // 2000 ms passes: the first pass's end, clip time 1015
    };
    for (const auto& c : cases) {
        block.mSpeed = c.speed;
        block.mLength = c.length;
        const MvHipSample s = block.sampleBlockEnd(true);
        EXPECT_NEAR(s.pos[0], c.x, 1e-3) << c.speed << " " << c.length;
    }
}

TEST_F(BlockEnd, ZeroLengthPassIsSampledAtItsStart)
{
    // A pass that rounds below 1 ms (or a speed that makes it meaningless) is never divided by:
    // the block gives its start pose without loop offset.
    const std::pair<int32_t, float> cases[] = {{0, 1}, {1, 4}, {1000, 0}, {-1, 1}};
    for (const auto& [duration, speed] : cases) {
        block.mDuration = duration;
        block.mSpeed = speed;
        block.mLength = 2500;
        const MvHipSample s = block.sampleBlockEnd(true);
        EXPECT_EQ(s.pos[0], 0) << duration << " " << speed;
        EXPECT_NEAR(s.pos[1], 99, 1e-4);
    }
}

TEST_F(BlockEnd, PlacementIsUsedUnlessAskedNotTo)
{
    block.mLength = 1000;
    block.mPlacement[0] = 100;
    block.mPlacement[3] = 90; // about +y: x 10 turns to z -10
    EXPECT_NEAR(block.sampleBlockEnd(true).pos[0], 10, 1e-4);
    MvHipSample s = block.sampleBlockEnd(false);
    EXPECT_NEAR(s.pos[0], 100, 1e-4);
    EXPECT_NEAR(s.pos[2], -10, 1e-4);
    EXPECT_EQ(s.heading, 90);

    // The pass end ignores the out-point and the loop offset.
    block.mLength = 2500;
    s = block.samplePassEnd(false);
    EXPECT_NEAR(s.pos[0], 100, 1e-4);
    EXPECT_NEAR(s.pos[2], -10, 1e-4);
    EXPECT_NEAR(block.samplePassEnd(true).pos[0], 10, 1e-4);
}

} // namespace
