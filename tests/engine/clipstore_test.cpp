/*
 * Checks how motion clips are built key by key, read from disk, cached by path and saved again. A
 * clip is a block holding settings and a handle, and the handle indexes a table of chunk lists, so
 * a cloned block shares its keys with the source. Most tests take a handle, add keys or load
 * bytes, then look at the raw 16-byte key records or the cache. Handles, lists, nodes and the
 * cache are global state, so each test counts on starting from a reset engine. The last tests
 * cover that reset and the millisecond clock.
 */
#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"
#include "clipstoreimpl.h"
#include "nodetable.h"

#include "cliptestutil.h"
#include "readonlyfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <cmath>
#include <limits>

using namespace vivengine;

namespace {

// Raw file headers carry a bone's hash, while the builders take its name; both must meet on this
// value for a builder to find a chunk read from bytes.
const uint32_t kHip = nameHash("hip");

// Fixture for tests that build lists in memory. They expect the first handle to be
// kFirstClipHandle and the cache to be empty, so state left by an earlier test would break them.
class ClipStore : public EngineTest
{
protected:
    // Key times and x values of a chunk, "t:x" each.
    static std::vector<std::pair<int32_t, int32_t>> keys(const MvChunk* c)
    {
        // A record is four little-endian 32-bit words: time, x, y, z. Only the first two are
        // returned, so a difference in y or z alone does not show. It suits position and
        // rotation-vector chunks, not packed tracks, whose records vary in size.
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t i = 0; i < c->keyCount; ++i)
            out.push_back({readLe32(c->payload + 16 * i), readLe32(c->payload + 16 * i + 4)});
        return out;
    }

    ScratchDir dir;
};

using Keys = std::vector<std::pair<int32_t, int32_t>>;

// Running out is permanent: a second request after the last slot also gives -1 instead of wrapping
// round to slots in use.
TEST_F(ClipStore, HandlesCountUpFromTenAndRunOutCleanly)
{
    EXPECT_EQ(newClipHandle(), kFirstClipHandle);
    EXPECT_EQ(newClipHandle(), kFirstClipHandle + 1);
    for (int h = kFirstClipHandle + 2; h < kClipSlots; ++h)
        ASSERT_EQ(newClipHandle(), h);
    EXPECT_EQ(newClipHandle(), -1);
    EXPECT_EQ(newClipHandle(), -1);

    // Every caller that needs a fresh handle reports failure.
    const int cached = clipCacheSize();
    EXPECT_EQ(newClip(), nullptr);
    // The file really exists, so the null result below cannot be put down to a missing file.
    writeBytes(dir.file("a.mva"), ClipBytes().header(kHip, kPositionTrack, 0, 0).bytes);
    EXPECT_EQ(findOrLoadClip(dir.file("a.mva")), nullptr);
    EXPECT_EQ(clipCacheSize(), cached);
}

TEST_F(ClipStore, SlotsOutsideTheTableHoldNothing)
{
    // -1 is what newClipHandle returns when the slots are used up, and kClipSlots is the first
    // index past the end. A caller that passes a failed handle on must get empty answers from
    // these functions, not an access outside the table.
    for (int h : {-1, kClipSlots, kClipSlots + 5}) {
        SCOPED_TRACE(h);
        setClipList(h, std::make_unique<MvClipList>());
        EXPECT_EQ(clipList(h), nullptr);
        EXPECT_EQ(clipListHead(h), nullptr);
        EXPECT_EQ(findOrAddChunk(h, "hip", kPositionTrack), nullptr);
        addPositionKey(h, "hip", 0, 1, 2, 3); // must not crash
        EXPECT_EQ(clipDuration(h), 0);
        EXPECT_FALSE(loadClipList(dir.file("x.mva"), h));
    }
}

TEST_F(ClipStore, NewClipHasTheDefaultsAndIsCached)
{
    MvBlock* b = newClip();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->mHandle, kFirstClipHandle);
    // The handle is reserved at once, but its slot stays empty until a key is added or a list is
    // set.
    EXPECT_EQ(clipList(b->mHandle), nullptr);
    EXPECT_EQ(b->mFlags, 13u);
    EXPECT_EQ(b->mSpeed, 1.0f);
    EXPECT_EQ(b->mStart, 0);
    EXPECT_EQ(b->mLength, 0);
    EXPECT_EQ(b->mBlendIn, 300);
    EXPECT_EQ(b->mInternalBlend, 100);
    EXPECT_FALSE(b->mMirror);
    EXPECT_EQ(b->mSlide, 0);
    const float placement[7] = {0, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(b->mPlacement[i], placement[i]);
    EXPECT_EQ(clipCacheSize(), 1);
    EXPECT_EQ(clipCacheAt(0), b);
    EXPECT_EQ(clipCacheAt(1), nullptr);

    // The default is read when a clip is made, so it shows in the next newClip.
    setDefaultClipFlags(kBlockFacing);
    EXPECT_EQ(newClip()->mFlags, kBlockFacing);
}

// The duration is the time of the last key in the first chunk, provided that chunk is a position
// track. No list or no keys gives 0; a first chunk of another type gives -1.
TEST_F(ClipStore, DurationComesFromALeadingPositionTrack)
{
    const int empty = newClipHandle();
    EXPECT_EQ(clipDuration(empty), 0);

    const int built = newClipHandle();
    addPositionKey(built, "hip", 0, 0, 0, 0);
    addPositionKey(built, "hip", 1234, 1, 0, 0);
    EXPECT_EQ(clipDuration(built), 1234);

    const int noKeys = newClipHandle();
    ASSERT_TRUE(findOrAddChunk(noKeys, "hip", kPositionTrack));
    EXPECT_EQ(clipDuration(noKeys), 0);

    // The last header argument is the distance to the next chunk, 0 for the last one: 24 header
    // bytes plus one 16-byte key make 40. The position key at 900 must not count, because its
    // chunk is second.
    const ClipBytes rotFirst = ClipBytes()
                                   .header(kHip, kRotationVectorTrack, 1, 40)
                                   .vectorKey(500, 0, 0, 0)
                                   .header(kHip, kPositionTrack, 1, 0)
                                   .vectorKey(900, 0, 0, 0);
    const int read = newClipHandle();
    setClipList(read, readClipBytes(rotFirst.data(), rotFirst.size()));
    EXPECT_EQ(clipDuration(read), -1);
}

// Asking for a rotation track in an empty slot makes two chunks, the position track first. Without
// that leading track clipDuration would answer -1 for a clip whose first key is a rotation.
TEST_F(ClipStore, BuiltListStartsWithAPositionTrackOfTheFirstBone)
{
    const int h = newClipHandle();
    MvChunk* rot = findOrAddChunk(h, "lHand", kRotationVectorTrack);
    ASSERT_TRUE(rot);
    const MvClipList* list = clipList(h);
    ASSERT_EQ(list->chunks.size(), 2u);
    const MvChunk* head = list->head();
    EXPECT_EQ(head->chunkType, kPositionTrack);
    EXPECT_EQ(head->nodeHash, nameHash("lHand"));
    // The chunks are reachable both through the vector and through the next pointers, so an added
    // chunk has to be linked in the same order as it is stored.
    EXPECT_EQ(head->next, rot);
    EXPECT_EQ(rot->chunkType, kRotationVectorTrack);
    EXPECT_EQ(rot->nodeRef, findNodeByName("lHand"));
    EXPECT_EQ(rot->keyCapacity, kBuiltChunkKeys);
    EXPECT_EQ(rot->keyCount, 0u);
    EXPECT_EQ(rot->cursor, 0u);
    EXPECT_EQ(rot->next, nullptr);

    // Found again, not made twice; other types are not built.
    EXPECT_EQ(findOrAddChunk(h, "lHand", kRotationVectorTrack), rot);
    EXPECT_EQ(findOrAddChunk(h, "lHand", kPositionTrack), head);
    EXPECT_EQ(findOrAddChunk(h, "lHand", kAxisAngleTrack), nullptr);
    EXPECT_EQ(findOrAddChunk(h, "lHand", kPackedRotationTrack), nullptr);
    EXPECT_EQ(list->chunks.size(), 2u);

    // A new name becomes a named entry with flags 0.
    const int before = nodeCount();
    MvChunk* tail = findOrAddChunk(h, "tail", kPositionTrack);
    ASSERT_TRUE(tail);
    EXPECT_EQ(nodeCount(), before + 1);
    ASSERT_TRUE(tail->nodeRef);
    EXPECT_EQ(tail->nodeRef->name, "tail");
    EXPECT_EQ(tail->nodeRef->flags, 0u);
    EXPECT_EQ(rot->next, tail);
}

// A key is taken only if its time is later than the last one. When it also repeats the value of
// the last two keys, it takes the place of the later one: keys at 0 and 33 followed by an equal
// one at 66 leave 0 and 66. Interpolation across the run is unchanged, and a pair of equal keys is
// kept because both are ends.
TEST_F(ClipStore, PositionKeysNeedRisingTimesAndConstantRunsKeepTheirEnds)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int32_t, float>> added; // time, x (y = z = 0)
        Keys kept;                                    // time, fixed x
    };
    // Kept values are 16.16 fixed point, so 1 is stored as 65536 and -1.5 as -98304.
    const Case cases[] = {
        {"three equal keys", {{0, 1}, {33, 1}, {66, 1}}, {{0, 65536}, {66, 65536}}},
        {"four equal keys", {{0, 1}, {33, 1}, {66, 1}, {99, 1}}, {{0, 65536}, {99, 65536}}},
        {"two equal keys stay", {{0, 1}, {33, 1}}, {{0, 65536}, {33, 65536}}},
        {"change after a run",
         {{0, 1}, {33, 1}, {66, 1}, {99, 2}},
         {{0, 65536}, {66, 65536}, {99, 131072}}},
        {"equal pair around a change",
         {{0, 1}, {33, 2}, {66, 2}},
         {{0, 65536}, {33, 131072}, {66, 131072}}},
        {"same time dropped", {{0, 1}, {33, 2}, {33, 5}}, {{0, 65536}, {33, 131072}}},
        {"earlier time dropped", {{50, 1}, {10, 2}}, {{50, 65536}}},
        {"negative times", {{-20, -1.5f}, {0, 0}}, {{-20, -98304}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh handle per case keeps the keys of one case from thinning or blocking those of
        // the next.
        const int h = newClipHandle();
        for (const auto& [t, x] : c.added)
            addPositionKey(h, "hip", t, x, 0, 0);
        EXPECT_EQ(keys(clipListHead(h)), c.kept);
    }
}

// Conversion must handle values that do not fit: 1e20 and -1e20 stop at the int32 limits and NaN
// becomes 0. A plain cast of such floats would be undefined behaviour.
TEST_F(ClipStore, PositionsAreTruncatedTowardZeroAndSaturate)
{
    const int h = newClipHandle();
    addPositionKey(h, "hip", 0, 99.24f, -0.00001f, 1e20f);
    addPositionKey(h, "hip", 1, -1e20f, std::nanf(""), 0.0f);
    const uint8_t* p = clipListHead(h)->payload;
    // 99.24f times 65536 is 6503792.5, which truncates to 6503792; rounding up would be off by
    // one. The small negative y, about -0.66 after scaling, becomes 0 and not -1.
    EXPECT_EQ(readLe32(p + 4), static_cast<int32_t>(static_cast<double>(99.24f) * 65536.0));
    EXPECT_EQ(readLe32(p + 8), 0);
    EXPECT_EQ(readLe32(p + 12), INT32_MAX);
    // The second record starts at byte 16, so its x is at 20 and its y at 24.
    EXPECT_EQ(readLe32(p + 20), INT32_MIN);
    EXPECT_EQ(readLe32(p + 24), 0);
}

// The stored vector is the axis times the angle in degrees, after whole turns are taken off to
// bring the angle between -180 and 180.
TEST_F(ClipStore, RotationKeysAreVectorsWithTheAngleInAHalfTurn)
{
    struct Case
    {
        float angle, ax, ay, az;
        fixed x, y, z;
    };
    // 270 becomes -90 and -190 becomes 170, while 180 and -180 each keep their sign. 900 is two
    // turns plus 180. The last two angles lie at the edge of the int32 range: 2147483648 is
    // 5965232 turns plus 128, so the reduction cannot pass through a 32-bit integer.
    const Case cases[] = {
        {270, 0, 1, 0, 0, -90 * 65536, 0},
        {-190, 1, 0, 0, 170 * 65536, 0, 0},
        {180, 0, 0, 1, 0, 0, 180 * 65536},
        {-180, 0, 0, 1, 0, 0, -180 * 65536},
        {900, 0, 1, 0, 0, 180 * 65536, 0},
        {30, 0.6f, 0.8f, 0, static_cast<fixed>(30.0f * 0.6f * 65536.0),
         static_cast<fixed>(30.0f * 0.8f * 65536.0), 0},
        {2147483648.0f, 0, 1, 0, 0, 128 * 65536, 0},
        {-2147483648.0f, 0, 1, 0, 0, -128 * 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const int h = newClipHandle();
        addRotationKey(h, "hip", 10, c.angle, c.ax, c.ay, c.az);
        // The builder puts a position track in front, so the rotation track is the second chunk.
        const MvChunk* rot = clipListHead(h)->next;
        ASSERT_TRUE(rot);
        ASSERT_EQ(rot->keyCount, 1u);
        EXPECT_EQ(readLe32(rot->payload), 10);
        EXPECT_EQ(readLe32(rot->payload + 4), c.x);
        EXPECT_EQ(readLe32(rot->payload + 8), c.y);
        EXPECT_EQ(readLe32(rot->payload + 12), c.z);
    }
    // An angle that is no number is no key.
    const int h = newClipHandle();
    addRotationKey(h, "hip", 0, std::numeric_limits<float>::infinity(), 0, 1, 0);
    // findOrAddChunk makes the chunk if it is absent, so the count is 0 whether or not the refused
    // key had already created it.
    EXPECT_EQ(findOrAddChunk(h, "hip", kRotationVectorTrack)->keyCount, 0u);

    // Thinning applies to rotations alike.
    const int t = newClipHandle();
    for (int32_t time : {0, 33, 66})
        addRotationKey(t, "hip", time, 10, 0, 1, 0);
    // The rotation is about y, so the x that keys() reports is 0 and the times alone show that the
    // middle key went.
    EXPECT_EQ(keys(clipListHead(t)->next), (Keys{{0, 0}, {66, 0}}));
}

// Keys beyond a chunk's capacity are dropped without a sign to the caller, and what was stored
// stays as it was.
TEST_F(ClipStore, FullChunksAndReadChunksTakeNoMoreKeys)
{
    const int h = newClipHandle();
    // The x value changes with each key so that thinning never frees a place and the chunk really
    // fills up.
    for (int32_t i = 0; i < int32_t(kBuiltChunkKeys) + 10; ++i)
        addPositionKey(h, "hip", i, float(i), 0, 0);
    const MvChunk* head = clipListHead(h);
    EXPECT_EQ(head->keyCount, kBuiltChunkKeys);
    EXPECT_EQ(readLe32(head->payload + 16 * (kBuiltChunkKeys - 1)), int32_t(kBuiltChunkKeys) - 1);

    // A read chunk's keys sit in the file buffer, with no room after them.
    const ClipBytes f = ClipBytes()
                            .header(kHip, kPositionTrack, 1, 40)
                            .vectorKey(0, 0, 0, 0)
                            .header(kHip, kRotationVectorTrack, 0, 0);
    const int r = newClipHandle();
    setClipList(r, readClipBytes(f.data(), f.size()));
    // The time is later than 0 and the value differs, so lack of room is the only reason left to
    // refuse this key. Writing it would overwrite the rotation header that follows in the buffer.
    addPositionKey(r, "hip", 100, 1, 2, 3);
    addRotationKey(r, "hip", 100, 10, 0, 1, 0);
    EXPECT_EQ(clipListHead(r)->keyCount, 1u);
    EXPECT_EQ(clipListHead(r)->next->keyCount, 0u);
    // New bones still get built chunks at the end of the list.
    addPositionKey(r, "lHand", 5, 1, 1, 1);
    ASSERT_EQ(clipList(r)->chunks.size(), 3u);
    EXPECT_EQ(clipList(r)->chunks[2]->keyCount, 1u);
    EXPECT_EQ(clipListHead(r)->next->next, clipList(r)->chunks[2].get());
}

// The rotation key reuses the hip position track already at the head, which is why there are two
// chunks and not three.
TEST_F(ClipStore, BlockBuildersUseTheBlocksHandle)
{
    MvBlock* b = newClip();
    b->addPositionKey("hip", 0, 1, 2, 3);
    b->addRotationKey("hip", 0, 45, 0, 1, 0);
    ASSERT_TRUE(clipList(b->mHandle));
    EXPECT_EQ(clipList(b->mHandle)->chunks.size(), 2u);
}

TEST_F(ClipStore, ChunksOfAFullNodeTableHaveNoNode)
{
    // The hash is derived from the growing count, so each entry gets a different one and the table
    // fills to its limit.
    while (nodeCount() < kMaxNodes)
        addNode(nodeCount() + 100000, 0);
    const int h = newClipHandle();
    MvChunk* c = findOrAddChunk(h, "newBone", kRotationVectorTrack);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nodeRef, nullptr);
    // With no node to compare, the chunk has to be found again by the hash of the name; the count
    // on the same pointer proves that no second chunk was made.
    addRotationKey(h, "newBone", 0, 10, 0, 1, 0);
    EXPECT_EQ(c->keyCount, 1u);
}

// Adds a small two-chunk clip file to the fixture, so that loading, caching and saving can run
// against real files.
class ClipLoad : public ClipStore
{
protected:
    // hip position keys at 0 and 100 ms, then a packed track of an unknown bone.
    std::string writeClip(const std::string& name)
    {
        ClipBytes f;
        // 56 is the 24-byte header plus two 16-byte keys. The vector values are raw fixed-point
        // integers, not whole units.
        f.header(kHip, kPositionTrack, 2, 56).vectorKey(0, 1, 2, 3).vectorKey(100, 4, 5, 6);
        // A packed track states its own size in bytes: 24 for this leading part (the size and five
        // zero words), then records of 14 and 10.
        f.header(0xabcdef, kPackedRotationTrack, 0, 0).u32(24 + 14 + 10);
        for (int i = 0; i < 5; ++i)
            f.u32(0);
        // The first record has a two-byte time of 0 and four three-byte values, 14 bytes in all.
        f.be(0, 2).be(30 << 16, 3).be(0, 3).be(65536, 3).be(0, 3);
        // The second is shorter: a one-byte time with the high bit set, one three-byte value and
        // three two-byte values, 10 bytes in all.
        f.be(0x80 | 33, 1).be(30 << 16, 3).be(0, 2).be(0, 2).be(0, 2);
        const std::string path = dir.file(name);
        // Several tests use names with folders in them, which have to exist before the file can be
        // written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeBytes(path, f.bytes);
        return path;
    }
};

// Loading does more than read: it ties each chunk to a node by hash, adds a nameless node for an
// unknown hash, and runs one pass at time 0, which writes into the node table.
TEST_F(ClipLoad, ResolvesNodesAddsUnknownHashesAndPrimesCursors)
{
    const std::string path = writeClip("a.mva");
    const int count = nodeCount();
    const int h = newClipHandle();
    ASSERT_TRUE(loadClipList(path, h));
    const MvClipList* list = clipList(h);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->head()->nodeRef, nodeEntry(kHipNode));
    ASSERT_EQ(nodeCount(), count + 1);
    // Nodes are appended, so the count taken before the load is the index of the new entry.
    const MvNodeEntry* added = nodeEntry(count);
    EXPECT_EQ(list->chunks[1]->nodeRef, added);
    EXPECT_EQ(added->nameHash, 0xabcdefu);
    EXPECT_FALSE(added->hasName);
    EXPECT_EQ(added->flags & kNodeRoot, 0u);

    // The pass at time 0: the hip holds the first key, the packed track has consumed its first
    // record and stopped before the one at 33 ms.
    EXPECT_EQ(nodeEntry(kHipNode)->pos[0], 1);
    EXPECT_EQ(nodeEntry(kHipNode)->flags & (kNodeHasPosition | kNodeUpdated),
              kNodeHasPosition | kNodeUpdated);
    // The cursor is a byte offset from the start of the payload, so it includes the 24-byte
    // leading part as well as the first record.
    EXPECT_EQ(list->chunks[1]->cursor, 24u + 14u);

    // Loading again finds the entry made the first time.
    const int again = newClipHandle();
    ASSERT_TRUE(loadClipList(path, again));
    EXPECT_EQ(nodeCount(), count + 1);
    EXPECT_EQ(clipList(again)->chunks[1]->nodeRef, added);
}

// A failed load does not leave the previous list behind; a caller that wants to keep it must load
// into another handle.
TEST_F(ClipLoad, FailureEmptiesTheSlot)
{
    const int h = newClipHandle();
    addPositionKey(h, "hip", 0, 0, 0, 0);
    EXPECT_FALSE(loadClipList(dir.file("missing.mva"), h));
    EXPECT_EQ(clipList(h), nullptr);
}

// A full node table is no reason to fail the load: the chunk is kept with a null nodeRef, which
// code walking the list has to expect.
TEST_F(ClipLoad, UnknownHashInAFullTableStaysUnresolved)
{
    const std::string path = writeClip("a.mva");
    while (nodeCount() < kMaxNodes)
        addNode(nodeCount() + 100000, 0);
    const int h = newClipHandle();
    ASSERT_TRUE(loadClipList(path, h));
    EXPECT_EQ(clipList(h)->chunks[1]->nodeRef, nullptr);
    EXPECT_EQ(clipList(h)->head()->nodeRef, nodeEntry(kHipNode));
}

TEST_F(ClipLoad, SamePathGivesTheSameBlockAndReadsOnce)
{
    const std::string path = writeClip("Runs/run.fast.mva");
    MvBlock* b = findOrLoadClip(path);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->mPath, path);
    EXPECT_EQ(b->mName, "run");
    EXPECT_EQ(b->mDuration, 100);
    EXPECT_EQ(b->mLength, 100);
    EXPECT_EQ(b->mHandle, kFirstClipHandle);
    EXPECT_EQ(clipCacheSize(), 1);

    // With the file gone, only a cache hit can still return a block, so the next two lookups tell
    // a hit from a fresh read.
    std::filesystem::remove(path);
    EXPECT_EQ(findOrLoadClip(path), b);
    EXPECT_EQ(clipCacheSize(), 1);
    // The comparison is exact: another spelling of the path is another clip.
    EXPECT_EQ(findOrLoadClip(dir.file("Runs/./run.fast.mva")), nullptr);
    EXPECT_EQ(clipCacheSize(), 1);
}

// The search is case sensitive and covers folders as well as the file name: "Walk" and
// "slowWalking" match, "walk" and "WALK" do not. A match halves the usual 300 and 100 to 150 and
// 50.
TEST_F(ClipLoad, WalkAnywhereInThePathShortensTheBlends)
{
    struct Case
    {
        const char* name;
        int32_t blendIn, internalBlend;
    };
    const Case cases[] = {
        {"Walk/turn.mva", 150, 50},  {"moves/slowWalking.mva", 150, 50},
        {"walk/turn.mva", 300, 100}, {"WALK/turn.mva", 300, 100},
        {"moves/run.mva", 300, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MvBlock* b = findOrLoadClip(writeClip(c.name));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->mBlendIn, c.blendIn);
        EXPECT_EQ(b->mInternalBlend, c.internalBlend);
    }
}

// Dots in folder names do not count: "a.b/clip.mva" gives "clip", not "a".
TEST_F(ClipLoad, NamesAreCutAtTheFirstDotOfTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.b/clip.mva", "clip"},
        {"plain", "plain"},
        {"two.dots.mva", "two"},
    };
    for (const auto& [name, shown] : cases) {
        MvBlock* b = findOrLoadClip(writeClip(name));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->mName, shown);
    }
}

// The -1 of clipDuration is copied into both the duration and the length, so code using a loaded
// block's length must allow for a negative value.
TEST_F(ClipLoad, RotationFirstClipHasDurationMinusOne)
{
    ClipBytes f = ClipBytes().header(kHip, kRotationVectorTrack, 1, 0).vectorKey(40, 0, 65536, 0);
    writeBytes(dir.file("r.mva"), f.bytes);
    MvBlock* b = findOrLoadClip(dir.file("r.mva"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->mDuration, -1);
    EXPECT_EQ(b->mLength, -1);
}

TEST_F(ClipLoad, UnreadableFileLeavesNoBlockInTheCache)
{
    // The header promises five keys and none follow, so the file exists but its contents end too
    // early.
    writeBytes(dir.file("bad.mva"), ClipBytes().header(kHip, kPositionTrack, 5, 0).bytes);
    EXPECT_EQ(findOrLoadClip(dir.file("bad.mva")), nullptr);
    EXPECT_EQ(findOrLoadClip(dir.file("none.mva")), nullptr);
    EXPECT_EQ(clipCacheSize(), 0);
    // A later good file at the path loads.
    writeClip("bad.mva");
    // A failure is not remembered for the path; the next request reads the disk again.
    EXPECT_TRUE(findOrLoadClip(dir.file("bad.mva")));
}

// Saving a block that is not itself in the cache puts a copy of it in the entry with the same
// path. The caller keeps ownership of the saved block, and the copy shares its handle.
TEST_F(ClipLoad, SaveWritesTheFileAndPointsTheCacheAtTheNewList)
{
    const std::string path = writeClip("clip.mva");
    MvBlock* cached = findOrLoadClip(path);
    ASSERT_TRUE(cached);

    // A timeline copy gets a new built clip (as cropping does) and is saved over the file.
    std::unique_ptr<MvBlock> placed = cloneClip(*cached);
    // The clone still has the library clip's handle. Without a new one the keys below would be
    // aimed at the list read from the file, which has no room for them.
    placed->mHandle = newClipHandle();
    placed->addPositionKey("hip", 0, 0, 0, 0);
    placed->addPositionKey("hip", 500, 1, 0, 0);
    ASSERT_TRUE(saveClip(placed.get()));

    ASSERT_EQ(clipCacheSize(), 1);
    MvBlock* now = clipCacheAt(0);
    EXPECT_NE(now, placed.get()); // the cache keeps its own copy
    EXPECT_NE(now, cached);
    EXPECT_EQ(now->mHandle, placed->mHandle);
    EXPECT_EQ(findOrLoadClip(path), now);
    EXPECT_EQ(clipDuration(now->mHandle), 500);
    // A built list has no file buffer, so a buffer here shows that the slot now holds the list as
    // read from the saved file.
    EXPECT_TRUE(clipList(now->mHandle)->buffer); // replaced by the file read back
    // Destroying the caller's block must not disturb the cached copy.
    placed.reset();
    EXPECT_EQ(findOrLoadClip(path)->mHandle, now->mHandle);
    // The block that was displaced is still a valid object for whoever holds it.
    EXPECT_EQ(cached->mPath, path);

    // A cached block saved under its own path leaves the cache as it is.
    ASSERT_TRUE(saveClip(now));
    EXPECT_EQ(clipCacheAt(0), now);
    EXPECT_EQ(clipCacheSize(), 1);
}

TEST_F(ClipLoad, ASaveRemovesTheTemporariesAKilledSaveLeftButNoOthers)
{
    // A program killed while it saved left ".vivclipN.tmp" beside the clip; every such file
    // stayed for good. A minute old, it is ours and stale; a fresh one may be another program's
    // save under way; a file of another name is no one's temporary.
    const std::string path = writeClip("clips/clip.mva");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // To be removed, a file needs the exact prefix, a number, the ".tmp" ending and enough age.
    // The entries that stay each miss one of these: too fresh, X for a number, no leading dot, or
    // a further extension.
    const struct
    {
        const char* name;
        bool old;
        bool stays;
    } files[] = {
        {".vivclip3.tmp", true, false}, {".vivclip12.tmp", true, false},
        {".vivclip4.tmp", false, true}, {".vivclipX.tmp", true, true},
        {"vivclip5.tmp", true, true},   {".vivclip6.tmp.mva", true, true},
    };
    for (const auto& f : files) {
        writeBytes((folder / f.name).string(), {1, 2, 3});
        if (f.old)
            std::filesystem::last_write_time(folder / f.name, hourAgo);
    }
    std::unique_ptr<MvBlock> placed = cloneClip(*findOrLoadClip(path));
    placed->mHandle = newClipHandle();
    placed->addPositionKey("hip", 0, 0, 0, 0);
    ASSERT_TRUE(saveClip(placed.get()));
    for (const auto& f : files)
        EXPECT_EQ(std::filesystem::exists(folder / f.name), f.stays) << f.name;
}

// Both blocks are cached here, under one path. The saved block itself moves into the first entry,
// with no copy made, so lookups by path return it from then on.
TEST_F(ClipLoad, SaveOfACachedBlockTakesTheFirstEntryOfItsPath)
{
    const std::string path = writeClip("clip.mva");
    MvBlock* first = findOrLoadClip(path);
    MvBlock* built = newClip();
    built->mPath = path;
    built->addPositionKey("hip", 0, 0, 0, 0);
    built->addPositionKey("hip", 70, 0, 0, 0);
    ASSERT_TRUE(saveClip(built));
    EXPECT_EQ(clipCacheAt(0), built);
    EXPECT_EQ(findOrLoadClip(path), built);
    // The displaced block must remain readable, since callers may still hold the pointer.
    EXPECT_EQ(first->mHandle, kFirstClipHandle);
}

TEST_F(ClipLoad, SaveUnderANewPathLeavesTheCacheAlone)
{
    // newClip accounts for the single cache entry checked below; the clone is owned by the test
    // and stays outside the cache.
    std::unique_ptr<MvBlock> placed = cloneClip(*newClip());
    placed->mPath = dir.file("fresh");
    placed->addPositionKey("hip", 0, 0, 0, 0);
    ASSERT_TRUE(saveClip(placed.get()));
    // A path without an extension gets ".mva" added when the file is written.
    EXPECT_TRUE(std::filesystem::exists(dir.file("fresh.mva")));
    EXPECT_EQ(clipCacheSize(), 1);
    EXPECT_NE(clipCacheAt(0), placed.get());

    // Saving does not create missing folders, so this path fails, as does a null block.
    placed->mPath = dir.file("no/folder/x");
    EXPECT_FALSE(saveClip(placed.get()));
    EXPECT_FALSE(saveClip(nullptr));
}

// A save must write the file before it touches the cache. In the other order, a refused write
// would leave the cache showing keys that the file on disk does not have.
TEST_F(ClipLoad, AFailedSaveLeavesTheCacheNamingTheFileOnDisk)
{
    // A timeline's new clip saved over a library clip in a folder nobody may write into.
    const std::string path = writeClip("library/clip.mva");
    MvBlock* cached = findOrLoadClip(path);
    ASSERT_TRUE(cached);
    const std::vector<uint8_t> before = readBytes(path);
    std::unique_ptr<MvBlock> placed = cloneClip(*cached);
    placed->mHandle = newClipHandle();
    placed->addPositionKey("hip", 0, 0, 0, 0);
    placed->addPositionKey("hip", 900, 1, 0, 0);
    {
        // A superuser, for one, may write despite the folder's mode, and then the failure cannot
        // be provoked and the test is skipped.
        ReadOnlyFolder readOnly(dir.file("library"));
        if (!readOnly.works())
            GTEST_SKIP() << "this system lets the test write into a read-only folder";
        std::string why;
        EXPECT_FALSE(saveClip(placed.get(), &why));
        EXPECT_EQ(why, "Permission denied");
    }
    EXPECT_EQ(clipCacheSize(), 1);
    EXPECT_EQ(clipCacheAt(0), cached);
    EXPECT_EQ(findOrLoadClip(path), cached);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(clipDuration(placed->mHandle), 900) << "the new clip stays in memory";
    // The clip is the only entry in the folder, so the failed save left no temporary behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("library")), {}), 1);
}

// Lookups by path among many clips: every clip is found as the first cached block of its path,
// also a new clip that got its path after the cache held it, one saved over another's path, and
// after a clip whose file could not be read was forgotten.
TEST_F(ClipLoad, LookupsByPathFindTheFirstBlockOfEachPath)
{
    std::vector<std::string> paths;
    std::vector<MvBlock*> blocks;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(writeClip("many/clip" + std::to_string(i) + ".mva"));
        blocks.push_back(findOrLoadClip(paths.back()));
        ASSERT_NE(blocks.back(), nullptr);
        // Six failed loads fall between the good ones, at 0, 50 and so on up to 250, so forgetting
        // a clip is tried while others are already cached.
        if (i % 50 == 0) {
            EXPECT_EQ(findOrLoadClip(dir.file("many/missing.mva")), nullptr);
        }
    }
    EXPECT_EQ(clipCacheSize(), 300);
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(findCachedClip(paths[i]), blocks[i]) << i;
    EXPECT_EQ(findCachedClip(dir.file("many/missing.mva")), nullptr);

    // A clip from keys: made first, named after.
    MvBlock* made = newClip();
    EXPECT_EQ(findCachedClip("made.mva"), nullptr);
    // The path is a public field set directly, with no call to tell the store. A lookup must
    // therefore notice the change itself; an index filled only when clips are added would miss
    // this one.
    made->mPath = "made.mva";
    EXPECT_EQ(findCachedClip("made.mva"), made);

    // Saved under a clip's path: the first block of that path is the saved one now.
    MvBlock* over = newClip();
    over->mPath = paths[7];
    over->addPositionKey("hip", 0, 0, 0, 0);
    over->addPositionKey("hip", 500, 1, 0, 0);
    ASSERT_TRUE(saveClip(over));
    EXPECT_EQ(findCachedClip(paths[7]), over);
    // The saved block takes over entry 7 in place. Later entries must keep their blocks, which the
    // loop below checks.
    EXPECT_EQ(clipCacheAt(7), over);
    for (size_t i = 8; i < paths.size(); ++i)
        EXPECT_EQ(findCachedClip(paths[i]), blocks[i]) << i;
}

// Nearly every field gets a value of its own, so a field left out or copied from its neighbour
// shows up. A field added to the block needs a line in both halves.
TEST_F(ClipStore, CloneCopiesEveryFieldAndSharesTheHandle)
{
    MvBlock* b = newClip();
    b->mPath = "p";
    b->mName = "n";
    b->mFlags = 5;
    b->mSpeed = 2;
    b->mStart = 3;
    b->mLength = 4;
    b->mBlendIn = 6;
    b->mInternalBlend = 7;
    b->mPosOffset[2] = 8;
    b->mFacingOffset = 9;
    b->mMirror = true;
    b->mSlide = 10;
    b->mPlacement[6] = 11;
    b->mDuration = 12;
    b->mCycleOffset[1] = 13;
    std::unique_ptr<MvBlock> c = cloneClip(*b);
    EXPECT_EQ(c->mPath, "p");
    EXPECT_EQ(c->mName, "n");
    EXPECT_EQ(c->mFlags, 5u);
    EXPECT_EQ(c->mSpeed, 2);
    EXPECT_EQ(c->mStart, 3);
    EXPECT_EQ(c->mLength, 4);
    EXPECT_EQ(c->mBlendIn, 6);
    EXPECT_EQ(c->mInternalBlend, 7);
    EXPECT_EQ(c->mPosOffset[2], 8);
    EXPECT_EQ(c->mFacingOffset, 9);
    EXPECT_TRUE(c->mMirror);
    EXPECT_EQ(c->mSlide, 10);
    EXPECT_EQ(c->mPlacement[6], 11);
    EXPECT_EQ(c->mDuration, 12);
    EXPECT_EQ(c->mCycleOffset[1], 13);
    // The handle is copied, not the list behind it: keys added through either block reach the same
    // chunks.
    EXPECT_EQ(c->mHandle, b->mHandle);
    EXPECT_EQ(clipCacheSize(), 1);
}

TEST_F(ClipStore, ReleaseEmptiesEverySlot)
{
    const int a = newClipHandle();
    const int b = newClipHandle();
    addPositionKey(a, "hip", 0, 0, 0, 0);
    addPositionKey(b, "hip", 0, 0, 0, 0);
    releaseAllClipLists();
    EXPECT_EQ(clipList(a), nullptr);
    EXPECT_EQ(clipList(b), nullptr);
    // Handles keep counting: released slots are not handed out again.
    EXPECT_EQ(newClipHandle(), b + 1);
}

TEST_F(ClipStore, ResetReturnsToTheStartState)
{
    newClip();
    addPositionKey(newClipHandle(), "hip", 0, 0, 0, 0);
    resetEngineForTests();
    EXPECT_EQ(nodeCount(), 0);
    EXPECT_EQ(clipCacheSize(), 0);
    // newClip took the first handle and the bare newClipHandle the second, so this is the slot
    // that received the key.
    EXPECT_EQ(clipList(kFirstClipHandle + 1), nullptr);
    EXPECT_EQ(newClipHandle(), kFirstClipHandle);
}

// A global, because the clock is set as a plain function that takes no argument and so has no
// other way to receive the time.
int64_t gFakeNs = 0;
int64_t fakeNow()
{
    return gFakeNs;
}

TEST_F(ClipStore, ElapsedMsCountsWholeMillisecondsFromTheOrigin)
{
    // An origin that is not a whole millisecond shows that the difference is divided, not the two
    // readings separately: 999,999 ns later is still 0 ms.
    gFakeNs = 5'000'000'000'123;
    setElapsedClock(fakeNow);
    setElapsedOrigin();
    EXPECT_EQ(elapsedMs(), 0);
    // The division truncates toward zero, so -1.5 ms gives -1. Two billion milliseconds still fit
    // in the int32 result, though the nanoseconds behind them need 64 bits.
    const std::pair<int64_t, int32_t> cases[] = {
        {999'999, 0},
        {1'000'000, 1},
        {1'999'999, 1},
        {1'500'000'000, 1500},
        {2'000'000'000'000'000, 2'000'000'000},
        {-1'500'000, -1},
    };
    for (const auto& [advance, ms] : cases) {
        gFakeNs = 5'000'000'000'123 + advance;
        EXPECT_EQ(elapsedMs(), ms);
    }
    // Passing null brings back the real clock. The origin has to be taken again afterwards, since
    // the old one came from the fake clock and has no relation to real time.
    setElapsedClock(nullptr);
    setElapsedOrigin();
    const int32_t a = elapsedMs();
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1000);
}

} // namespace
