// The runtime form of read lists and the lane arithmetic behind it: sampling by the form must
// leave exactly what sampling chunk by chunk leaves, eight lanes at a time exactly what one at a
// time gives.

#include "clipfile.h"
#include "clipform.h"
#include "clipload.h"
#include "clipstore.h"
#include "enginestate.h"
#include "fxvec.h"
#include "nodetable.h"
#include "rotlanes.h"
#include "sampling.h"

#include "allocationcounter.h"
#include "posetestutil.h"

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace vivengine;

namespace {

// ---------------------------------------------------------------------------------------------
// Lanes

// Values over every magnitude, with the edges where shifts, wraps and saturation show.
fixed anyValue(std::mt19937_64& rng)
{
    static const fixed edges[] = {
        0,      1,      -1,      2,      -2,       4096,      4097,      65536,
        -65536, F(180), F(-180), F(360), F(32767), INT32_MAX, INT32_MIN, INT32_MIN + 1};
    switch (rng() % 4) {
    case 0:
        return edges[rng() % (sizeof edges / sizeof edges[0])];
    case 1:
        return static_cast<fixed>(rng());
    default:
        return static_cast<fixed>(static_cast<int64_t>(rng() >> (rng() % 64)) - (1ll << 20));
    }
}

struct Columns
{
    explicit Columns(size_t n) : a(n), b(n), c(n), d(n) {}
    std::vector<fixed> a, b, c, d;
};

TEST(Lanes, FinishMatchesTheOneAtATimeForm)
{
    constexpr uint32_t kCount = 4096;
    std::mt19937_64 rng(3);
    Columns r(kCount), keep(kCount), wide(kCount), narrow(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        r.a[i] = anyValue(rng), r.b[i] = anyValue(rng), r.c[i] = anyValue(rng);
        keep.a[i] = anyValue(rng), keep.b[i] = anyValue(rng), keep.c[i] = anyValue(rng),
        keep.d[i] = anyValue(rng);
    }
    const lanes::Keep k{keep.a.data(), keep.b.data(), keep.c.data(), keep.d.data()};
    for (fixed threshold : {0, fx::kSmallAngle}) {
        lanes::finish(r.a.data(), r.b.data(), r.c.data(), kCount, threshold, k, narrow.a.data(),
                      narrow.b.data(), narrow.c.data(), narrow.d.data(), false);
        for (uint32_t i = 0; i < kCount; ++i) {
            fixed angle = 0, axis[3] = {0, 0, 0};
            fx::finish(fx::PendingRotation{&angle,
                                           axis,
                                           {r.a[i], r.b[i], r.c[i]},
                                           threshold,
                                           keep.a[i],
                                           {keep.b[i], keep.c[i], keep.d[i]}});
            ASSERT_EQ(narrow.a[i], angle) << i;
            ASSERT_EQ(narrow.b[i], axis[0]) << i;
            ASSERT_EQ(narrow.d[i], axis[2]) << i;
        }
        if (!lanes::wideAvailable())
            continue;
        lanes::finish(r.a.data(), r.b.data(), r.c.data(), kCount, threshold, k, wide.a.data(),
                      wide.b.data(), wide.c.data(), wide.d.data(), true);
        EXPECT_EQ(wide.a, narrow.a);
        EXPECT_EQ(wide.b, narrow.b);
        EXPECT_EQ(wide.c, narrow.c);
        EXPECT_EQ(wide.d, narrow.d);
    }
}

TEST(Lanes, EveryLengthAndItsReciprocalAlongOneAxis)
{
    if (!lanes::wideAvailable())
        GTEST_SKIP() << "this processor has no eight-lane forms";
    // Vectors (x, 0, 0) for every x below 2^25 reach every length the root can give, and so
    // every reciprocal the eight-lane division must get exactly.
    constexpr uint32_t kBlock = 1 << 16;
    Columns r(kBlock), keep(kBlock), wide(kBlock), narrow(kBlock);
    const lanes::Keep k{keep.a.data(), keep.b.data(), keep.c.data(), keep.d.data()};
    for (uint32_t base = 0; base < (1u << 25); base += kBlock) {
        for (uint32_t i = 0; i < kBlock; ++i)
            r.a[i] = static_cast<fixed>(base + i);
        lanes::finish(r.a.data(), r.b.data(), r.c.data(), kBlock, 0, k, wide.a.data(),
                      wide.b.data(), wide.c.data(), wide.d.data(), true);
        lanes::finish(r.a.data(), r.b.data(), r.c.data(), kBlock, 0, k, narrow.a.data(),
                      narrow.b.data(), narrow.c.data(), narrow.d.data(), false);
        ASSERT_EQ(wide.a, narrow.a) << base;
        ASSERT_EQ(wide.b, narrow.b) << base;
    }
}

TEST(Lanes, LerpAndBlendMatchTheOneAtATimeForms)
{
    if (!lanes::wideAvailable())
        GTEST_SKIP() << "this processor has no eight-lane forms";
    constexpr uint32_t kCount = 4096;
    std::mt19937_64 rng(5);
    Columns from(kCount), to(kCount), wide(kCount), narrow(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        from.a[i] = anyValue(rng), from.b[i] = anyValue(rng), from.c[i] = anyValue(rng),
        from.d[i] = anyValue(rng);
        to.a[i] = anyValue(rng), to.b[i] = anyValue(rng), to.c[i] = anyValue(rng),
        to.d[i] = anyValue(rng);
    }
    for (fixed w : {0, 1, 32768, 65535, -7, anyValue(rng)}) {
        lanes::lerp(from.a.data(), to.a.data(), w, wide.a.data(), kCount, true);
        lanes::lerp(from.a.data(), to.a.data(), w, narrow.a.data(), kCount, false);
        EXPECT_EQ(wide.a, narrow.a) << w;
        lanes::blendVectors(from.a.data(), from.b.data(), from.c.data(), from.d.data(), to.a.data(),
                            to.b.data(), to.c.data(), to.d.data(), w, kCount, wide.b.data(),
                            wide.c.data(), wide.d.data(), true);
        lanes::blendVectors(from.a.data(), from.b.data(), from.c.data(), from.d.data(), to.a.data(),
                            to.b.data(), to.c.data(), to.d.data(), w, kCount, narrow.b.data(),
                            narrow.c.data(), narrow.d.data(), false);
        EXPECT_EQ(wide.b, narrow.b) << w;
        EXPECT_EQ(wide.c, narrow.c) << w;
        EXPECT_EQ(wide.d, narrow.d) << w;
    }
    // Turns that sit exactly between the shorter and the longer equivalent keep their own.
    const fixed angle0[8] = {0, 0, 0, 0, 0, 0, 0, 0}, zero[8] = {};
    const fixed one[8] = {F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1)};
    const fixed angle1[8] = {F(10), F(-10), F(180), F(-180), F(190), 0, F(350), F(-350)};
    fixed x[8], y[8], z[8], nx[8], ny[8], nz[8];
    lanes::blendVectors(angle0, zero, one, zero, angle1, zero, one, zero, 65535, 8, x, y, z, true);
    lanes::blendVectors(angle0, zero, one, zero, angle1, zero, one, zero, 65535, 8, nx, ny, nz,
                        false);
    EXPECT_EQ(std::vector<fixed>(y, y + 8), std::vector<fixed>(ny, ny + 8));
}

// Rotations of the sizes clips hold (turns up to two full ones about unit axes), where the
// eight-lane forms take their quick ways (single-float roots and reciprocals, 32-bit distances),
// and values at the edges of those ways: sums of squares about 2^31, the smallest lengths,
// vectors and angles about the blend's limits of 2^27 and 2^30, angles whose full turn away
// wraps.
struct UsualTurns
{
    explicit UsualTurns(uint32_t count) : angle(count), x(count), y(count), z(count) {}
    std::vector<fixed> angle, x, y, z;
};

UsualTurns usualTurns(uint32_t count, std::mt19937_64& rng)
{
    UsualTurns t(count);
    std::uniform_real_distribution<double> unit(-1, 1), turn(-720, 720);
    for (uint32_t i = 0; i < count; ++i) {
        double ax = unit(rng), ay = unit(rng), az = unit(rng);
        const double len = std::sqrt(ax * ax + ay * ay + az * az) + 1e-9;
        ax /= len, ay /= len, az /= len;
        double angle = turn(rng);
        // One lane of each eight at an edge, a different edge from one eight to the next (the
        // quick ways are taken for eight lanes at a time or not at all).
        const uint32_t edge = i % 8 == (i / 8) % 8 ? i % 8 : 7;
        switch (edge) {
        case 0: // about the largest lengths the 32-bit sums hold: 2^24.5
            angle = (rng() % 2 ? 1 : -1) * (362.038 + unit(rng) * 0.01);
            break;
        case 1: // tiny: the smallest lengths
            angle = unit(rng) * 0.01;
            break;
        case 2: // about the blend's limits
            angle = (rng() % 2 ? 1 : -1) * (2048 + unit(rng) * 2);
            break;
        case 3:
            angle = (rng() % 2 ? 1 : -1) * (16384 + unit(rng) * 2);
            break;
        case 5: // long turns either way about one axis: distances from the one to the other
            // about 2^31, the turn 360 away on either side of it
            ax = ay = az = 1 / std::sqrt(3.0);
            angle = (rng() % 2 ? 1 : -1) * (9369 + unit(rng) * 30);
            break;
        default:
            break;
        }
        t.angle[i] = F(angle);
        t.x[i] = F(ax), t.y[i] = F(ay), t.z[i] = F(az);
        if (edge == 4) {
            // Far past a full turn about an axis of almost nothing: small vectors, but the angle
            // 360 away wraps.
            const fixed within = static_cast<fixed>(rng() % F(400));
            t.angle[i] = rng() % 2 ? INT32_MAX - within : INT32_MIN + within;
            t.x[i] = static_cast<fixed>(rng() % 9) - 4;
            t.y[i] = static_cast<fixed>(rng() % 9) - 4;
            t.z[i] = static_cast<fixed>(rng() % 9) - 4;
        }
    }
    return t;
}

TEST(Lanes, UsualTurnsMatchTheOneAtATimeFormsEveryWay)
{
    if (!lanes::wideAvailable())
        GTEST_SKIP() << "this processor has no eight-lane forms";
    constexpr uint32_t kCount = 1 << 14;
    std::mt19937_64 rng(11);
    const UsualTurns from = usualTurns(kCount, rng), to = usualTurns(kCount, rng);
    // Rotation vectors of the same sizes, and vectors whose sums of squares lie at every
    // distance from a square root's steps (one large component, one that moves the sum by a few).
    Columns r(kCount), keep(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        if (i % 2) {
            r.a[i] = fxMul(from.x[i], from.angle[i]);
            r.b[i] = fxMul(from.y[i], from.angle[i]);
            r.c[i] = fxMul(from.z[i], from.angle[i]);
        } else {
            r.a[i] = static_cast<fixed>(rng() % (1u << 25)) * (rng() % 2 ? 1 : -1);
            r.b[i] = static_cast<fixed>(rng() % (1u << 13));
            r.c[i] = 0;
        }
        keep.a[i] = to.angle[i], keep.b[i] = to.x[i], keep.c[i] = to.y[i], keep.d[i] = to.z[i];
    }
    const lanes::Keep k{keep.a.data(), keep.b.data(), keep.c.data(), keep.d.data()};
    for (fixed threshold : {0, fx::kSmallAngle}) {
        Columns wide(kCount), narrow(kCount);
        std::vector<std::array<fixed, 4>> rows(kCount), narrowRows(kCount);
        lanes::finish(r.a.data(), r.b.data(), r.c.data(), kCount, threshold, k, wide.a.data(),
                      wide.b.data(), wide.c.data(), wide.d.data(), true);
        lanes::finish(r.a.data(), r.b.data(), r.c.data(), kCount, threshold, k, narrow.a.data(),
                      narrow.b.data(), narrow.c.data(), narrow.d.data(), false);
        EXPECT_EQ(wide.a, narrow.a);
        EXPECT_EQ(wide.b, narrow.b);
        EXPECT_EQ(wide.c, narrow.c);
        EXPECT_EQ(wide.d, narrow.d);
        auto rowsOf = [](std::vector<std::array<fixed, 4>>& v) {
            return reinterpret_cast<fixed(*)[4]>(v.data());
        };
        lanes::finishRows(r.a.data(), r.b.data(), r.c.data(), kCount, threshold, k, rowsOf(rows),
                          true);
        for (uint32_t i = 0; i < kCount; ++i)
            ASSERT_EQ(rows[i], (std::array<fixed, 4>{narrow.a[i], narrow.b[i], narrow.c[i],
                                                     narrow.d[i]}))
                << i;
        // The blend, into rows, and its row gather.
        for (fixed w : {1, 32768, 65535}) {
            lanes::blendRows(from.angle.data(), from.x.data(), from.y.data(), from.z.data(),
                             to.angle.data(), to.x.data(), to.y.data(), to.z.data(), w, kCount,
                             threshold, rowsOf(rows), true);
            lanes::blendRows(from.angle.data(), from.x.data(), from.y.data(), from.z.data(),
                             to.angle.data(), to.x.data(), to.y.data(), to.z.data(), w, kCount,
                             threshold, rowsOf(narrowRows), false);
            ASSERT_EQ(rows, narrowRows) << w;
            Columns gathered(kCount), gatheredNarrow(kCount);
            lanes::gatherRows(rows.data(), sizeof rows[0], kCount, gathered.a.data(),
                              gathered.b.data(), gathered.c.data(), gathered.d.data(), true);
            lanes::gatherRows(rows.data(), sizeof rows[0], kCount, gatheredNarrow.a.data(),
                              gatheredNarrow.b.data(), gatheredNarrow.c.data(),
                              gatheredNarrow.d.data(), false);
            EXPECT_EQ(gathered.a, gatheredNarrow.a);
            EXPECT_EQ(gathered.d, gatheredNarrow.d);
            for (uint32_t i = 0; i < kCount; i += 97)
                ASSERT_EQ(gathered.c[i], rows[i][2]) << i;
        }
    }
    // The blend's vectors alone, against the one-at-a-time form.
    Columns wide(kCount), narrow(kCount);
    lanes::blendVectors(from.angle.data(), from.x.data(), from.y.data(), from.z.data(),
                        to.angle.data(), to.x.data(), to.y.data(), to.z.data(), 40000, kCount,
                        wide.a.data(), wide.b.data(), wide.c.data(), true);
    lanes::blendVectors(from.angle.data(), from.x.data(), from.y.data(), from.z.data(),
                        to.angle.data(), to.x.data(), to.y.data(), to.z.data(), 40000, kCount,
                        narrow.a.data(), narrow.b.data(), narrow.c.data(), false);
    EXPECT_EQ(wide.a, narrow.a);
    EXPECT_EQ(wide.b, narrow.b);
    EXPECT_EQ(wide.c, narrow.c);
}

// ---------------------------------------------------------------------------------------------
// Sampling by the form

// A clip of every kind of chunk a form meets: groups of tracks on shared times (with keys a half
// turn apart, keys of one time, a track whose times go back), tracks on times of their own, a
// bone driven twice, axis-angle and packed tracks between the groups, cursors left in the file,
// and more consecutive tracks than one group holds.
ClipBytes mixedClip()
{
    ClipBytes b;
    std::vector<size_t> headers;
    auto header = [&](const std::string& bone, uint32_t type, uint32_t keys, uint32_t cursor) {
        headers.push_back(b.size());
        b.header(nameHash(bone), type, keys, 0, cursor);
    };
    const int32_t shared[] = {0, 33, 66, 100, 100, 133, 500, 501, 900};
    constexpr uint32_t kShared = sizeof shared / sizeof shared[0];

    header("hip", kPositionTrack, kShared, 0);
    for (uint32_t k = 0; k < kShared; ++k)
        b.vectorKey(shared[k], F(k * 3.5), F(99 - k), F(-2.0 * k));
    const char* group[] = {"abdomen", "chest", "neck", "head", "chest", "rHand", "neck", "lHand"};
    for (int lane = 0; lane < 8; ++lane) {
        const char* bone = group[lane];
        header(bone, kRotationVectorTrack, kShared, bone[0] == 'c' ? 4 : 0);
        for (uint32_t k = 0; k < kShared; ++k) {
            const double turn = (k % 2 ? 170 : -170) + lane;
            b.vectorKey(shared[k], F(0.1 * k), F(k == 6 ? 0 : turn), F(-0.3 * k));
        }
    }
    header("rShldr", kAxisAngleTrack, 2, 0);
    b.axisAngleKey(0, F(30), 0, F(1), 0).axisAngleKey(400, F(-170), 0, F(1), 0);
    const int32_t backward[] = {0, 300, 200, 200, 600, 100};
    for (const char* bone : {"lShldr", "lForeArm", "lCollar", "rCollar"}) {
        header(bone, kRotationVectorTrack, 6, 2);
        for (uint32_t k = 0; k < 6; ++k)
            b.vectorKey(backward[k], F(20.0 * k), F(5), F(k % 3 ? 90 : -90));
    }
    header("rForeArm", kRotationVectorTrack, 3, 0);
    b.vectorKey(-50, 0, F(40), 0).vectorKey(250, 0, F(-40), 0).vectorKey(260, F(1), 0, 0);
    header("rThigh", kPackedRotationTrack, 0, 0);
    const size_t packedAt = b.size();
    for (int i = 0; i < 6; ++i)
        b.u32(0);
    absoluteRecord(b, 0, F(10), 0, F(1), 0);
    deltaRecord(b, 100, F(40), 1000, -1000, 0);
    absoluteRecord(b, 400, F(90), F(1), 0, 0);
    b.patch(packedAt, static_cast<uint32_t>(b.size() - packedAt));
    // 70 tracks of unknown bones on one time column: two groups.
    for (int i = 0; i < 70; ++i) {
        header("extra" + std::to_string(i), kRotationVectorTrack, 3, i % 5 == 0 ? 1 : 0);
        b.vectorKey(0, F(i), F(1), 0).vectorKey(200, F(-i), F(2), F(i)).vectorKey(400, 0, F(3), 0);
    }
    header("lToe", kPositionTrack, 1, 0);
    b.vectorKey(70, F(1), F(2), F(3));
    for (size_t i = 0; i + 1 < headers.size(); ++i)
        b.patch(headers[i] + 20, static_cast<uint32_t>(headers[i + 1]));
    return b;
}

// Everything sampling leaves: the node table's driven values and flags, each chunk's cursor and
// the packed tracks' state words.
struct Outcome
{
    std::vector<int32_t> values;
    bool operator==(const Outcome& o) const { return values == o.values; }
};

Outcome sampleInto(int handle, int32_t time)
{
    for (int i = 0; i < nodeCount(); ++i) {
        MvNodeEntry* e = nodeEntry(i);
        e->flags = 0;
        e->angle = e->axis[0] = e->axis[1] = e->axis[2] = 0x0dededed;
        e->pos[0] = e->pos[1] = e->pos[2] = 0x0dededed;
    }
    sampleClipList(clipListHead(handle), time);
    Outcome out;
    for (int i = 0; i < nodeCount(); ++i) {
        const MvNodeEntry* e = nodeEntry(i);
        out.values.insert(out.values.end(),
                          {static_cast<int32_t>(e->flags), e->pos[0], e->pos[1], e->pos[2],
                           e->angle, e->axis[0], e->axis[1], e->axis[2]});
    }
    for (const MvChunk* c = clipListHead(handle); c; c = c->next) {
        out.values.push_back(static_cast<int32_t>(c->cursor));
        if (c->chunkType == kPackedRotationTrack)
            for (int w = 0; w < 6; ++w)
                out.values.push_back(readLe32(c->payload + 4 * w));
    }
    return out;
}

class ClipForm : public EngineTest
{
protected:
    // The clip twice: once with its form, once without, so it is sampled chunk by chunk.
    void SetUp() override
    {
        EngineTest::SetUp();
        const ClipBytes b = mixedClip();
        withForm = newClipHandle();
        plain = newClipHandle();
        ASSERT_TRUE(loadClipBytes(b.data(), b.size(), withForm));
        ASSERT_TRUE(loadClipBytes(b.data(), b.size(), plain));
        ASSERT_NE(clipListHead(withForm)->form, nullptr);
        clipListHead(plain)->form = nullptr;
    }

    // Both ways at the same times, compared after every sample.
    void expectAlike(const std::vector<int32_t>& times)
    {
        for (int32_t t : times) {
            const Outcome a = sampleInto(withForm, t);
            const Outcome b = sampleInto(plain, t);
            ASSERT_TRUE(a == b) << "at " << t;
        }
    }

    static std::vector<int32_t> walkTimes()
    {
        std::vector<int32_t> times;
        for (int32_t t = -40; t < 1000; t += 33)
            times.push_back(t);
        // Back again, onto keys, between keys of one time, far outside.
        for (int32_t t : {100, 99, 100, 101, 0, 500, 501, 200, 200, 260, 133, 66, 900, 901,
                          INT32_MIN, INT32_MAX, -1, 33, 600})
            times.push_back(t);
        return times;
    }

    int withForm = -1;
    int plain = -1;
};

TEST_F(ClipForm, SamplesAsChunkByChunkDoesBothWide)
{
    for (bool wide : {false, true}) {
        if (wide && !lanes::wideAvailable())
            continue;
        engineState().wideLanes = wide;
        expectAlike(walkTimes());
    }
}

TEST_F(ClipForm, FollowsCursorsAndNodesChangedFromOutside)
{
    expectAlike({0, 120});
    // The same cursors put into both lists, some on the key the next time lies on, some past
    // the keys; one bone taken away.
    int i = 0;
    for (MvChunk *a = clipListHead(withForm), *b = clipListHead(plain); a && b;
         a = a->next, b = b->next, ++i) {
        if (a->chunkType == kRotationVectorTrack || a->chunkType == kPositionTrack) {
            const uint32_t cursor = i % 3 == 0 ? 5 : (i % 3 == 1 ? 4 : 0xdededede);
            a->cursor = b->cursor = cursor;
        }
        if (i == 3)
            a->nodeRef = b->nodeRef = nullptr;
    }
    expectAlike({133, 100, 500, 66});
}

TEST_F(ClipForm, AListThatGrewIsSampledAsItIs)
{
    expectAlike({0, 250});
    // Keys for a bone the clip had not: a built chunk joins both lists.
    for (int h : {withForm, plain}) {
        addRotationKey(h, "rToe", 0, 45, 0, 1, 0);
        addRotationKey(h, "rToe", 300, 90, 0, 1, 0);
    }
    expectAlike({150, 400, 0});
    EXPECT_EQ(rotationOf(node("rToe")), (Rot{F(45), 0, 65520, 0}));
}

TEST_F(ClipForm, SamplingAllocatesNothing)
{
    const long before = allocationCount();
    for (int32_t t = 0; t < 1000; t += 33)
        sampleClipList(clipListHead(withForm), t);
    sampleClipList(clipListHead(withForm), 10);
    EXPECT_EQ(allocationCount(), before);
}

} // namespace
