/*
 * Tests reading and writing of clip files, and the counting of records in packed rotation
 * payloads. Reader tests build byte images in memory, hand them to readClipBytes or readClipFile,
 * and check either the linked chunks or the reason given for a refusal. Many of them start from
 * one 244-byte image whose chunk offsets are worked out by hand, so a change to its layout also
 * moves the patch offsets and expected messages in the refusal table. Writer tests build a clip
 * under a handle, save it, and check both the bytes on disk and the list the handle then holds,
 * because a successful save swaps in the list read back from the file. Failed saves must leave the
 * old file and the list in memory as they were.
 */
#include "clipfile.h"
#include "clipstore.h"
#include "nodetable.h"

#include "cliptestutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace vivengine;

namespace {

const uint32_t kHip = nameHash("hip");
const uint32_t kHand = nameHash("lHand");

// Packed track payload: stream end, five state words, one absolute and one delta record.
void appendPackedPayload(ClipBytes& f)
{
    // The stream end counts from the start of the payload and includes the state itself: 24 + 14 +
    // 10 = 48, the payload size the tests expect.
    f.u32(kPackedStateSize + 14 + 10);
    for (int i = 0; i < 5; ++i)
        f.u32(0);
    // Angles and axis parts are 16.16 fixed point, so 30 << 16 is 30 and 65536 is 1.
    absoluteRecord(f, 0, 30 << 16, 0, 65536, 0);     // t 0
    deltaRecord(f, 33, 30 << 16, 0x7fff, 0x8000, 0); // +33 ms
}

// Every chunk type laid back to back:
//   [pos hip, 2 keys][axis-angle lHand, 1 key][rotvec lHand, 0 keys][packed hip][type 7, 8 bytes]
ClipBytes everyChunkType()
{
    ClipBytes f;
    // The fourth argument is the file offset of the next header: 24 header bytes and two 16-byte
    // keys put it at 56.
    f.header(kHip, kPositionTrack, 2, 24 + 32);
    f.vectorKey(0, 1, 2, 3).vectorKey(100, -4, -5, -6);
    // This header lies at 56 and its payload at 80; one 36-byte key ends at 116, where the next
    // header starts.
    f.header(kHand, kAxisAngleTrack, 1, 56 + 24 + 36);
    f.axisAngleKey(0, 30 << 16, 0, 65536, 0);
    // With no keys the payload is empty, so the header at 116 is followed directly by the one at
    // 140.
    f.header(kHand, kRotationVectorTrack, 0, 116 + 24);
    f.header(kHip, kPackedRotationTrack, 0, 140 + 24 + 48);
    appendPackedPayload(f);
    // A next offset of 0 ends the list. The key count 123 does not match the 8 payload bytes on
    // purpose: for a type the reader does not know, the payload's size has to come from where the
    // chunk ends.
    f.header(77, 7, 123, 0);
    f.u32(0xaaaaaaaa).u32(0xbbbbbbbb);
    return f;
}

std::unique_ptr<MvClipList> read(const ClipBytes& f)
{
    return readClipBytes(f.data(), f.size());
}

TEST(ClipFileRead, LinksEveryChunkTypeInPlace)
{
    const ClipBytes f = everyChunkType();
    // Five 24-byte headers make 120, and payloads of 32, 36, 0, 48 and 8 bytes make 124. The patch
    // offsets in the refusal test rely on this sum.
    ASSERT_EQ(f.size(), 244u);
    auto list = read(f);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->chunks.size(), 5u);
    ASSERT_EQ(list->bufferSize, f.size());

    struct Expect
    {
        uint32_t hash, type, keys;
        size_t payloadOffset;
        uint32_t payloadBytes;
    };
    // Payload offsets are the header offsets 0, 56, 116, 140 and 212, plus 24 each.
    const Expect expect[] = {
        {kHip, kPositionTrack, 2, 24, 32},
        {kHand, kAxisAngleTrack, 1, 80, 36},
        {kHand, kRotationVectorTrack, 0, 140, 0},
        {kHip, kPackedRotationTrack, 0, 164, 48},
        {77, 7, 123, 236, 8},
    };
    const MvChunk* c = list->head();
    for (const Expect& e : expect) {
        SCOPED_TRACE(e.type);
        // Stops the test before a list that is too short is dereferenced; the check after the loop
        // catches one that is too long.
        ASSERT_TRUE(c);
        EXPECT_EQ(c->nodeHash, e.hash);
        // The file's node reference word holds the bone's hash. Reading keeps it as refHash and
        // leaves nodeRef null, since readClipBytes does not look bones up in the node table.
        EXPECT_EQ(c->refHash, e.hash);
        EXPECT_EQ(c->chunkType, e.type);
        EXPECT_EQ(c->keyCount, e.keys);
        EXPECT_EQ(c->cursor, 0u);
        EXPECT_EQ(c->nodeRef, nullptr);
        EXPECT_EQ(c->keyCapacity, 0u);
        // Payloads point into the list's own buffer instead of being copied, so they live only as
        // long as the list does.
        EXPECT_EQ(c->payload, list->buffer.get() + e.payloadOffset);
        EXPECT_EQ(c->payloadBytes, e.payloadBytes);
        c = c->next;
    }
    EXPECT_EQ(c, nullptr);
    // Payload bytes stay in file layout.
    const MvChunk* pos = list->head();
    // Bytes 16 to 19 are the second key's time and the next four its first component, which also
    // shows that readLe32 gives signed values.
    EXPECT_EQ(readLe32(pos->payload + 16), 100);
    EXPECT_EQ(readLe32(pos->payload + 20), -4);
}

TEST(ClipFileRead, FollowsNextOffsetsThatSkipBytes)
{
    // Chunks need not be back to back: the second header sits after 8 stray bytes, the third
    // is reached from the second.
    ClipBytes f;
    f.header(kHip, kPositionTrack, 1, 24 + 16 + 8).vectorKey(5, 6, 7, 8);
    f.u32(0xdeadbeef).u32(0xdeadbeef);
    f.header(kHand, kRotationVectorTrack, 1, 48 + 24 + 16).vectorKey(0, 0, 0, 0);
    f.header(kHand, kPositionTrack, 0, 0);
    auto list = read(f);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->chunks.size(), 3u);
    // The second header lies at 24 + 16 + 8 = 48, so its payload starts at 72. A reader that
    // ignored the next offset would look for a header at 40, in the stray bytes.
    EXPECT_EQ(list->head()->next->payload, list->buffer.get() + 72);
    EXPECT_EQ(list->head()->next->next->keyCount, 0u);
}

// Lower limits the reader must still take. A key count of 1000 on an unknown type is not turned
// into a byte size, a next header may end exactly at the file's end (24 + 24 = 48), and with two
// keys a cursor of 1 is still on a key.
TEST(ClipFileRead, AcceptsSmallestLists)
{
    struct Case
    {
        const char* what;
        ClipBytes bytes;
    };
    Case cases[] = {
        {"one header, no keys", ClipBytes().header(kHip, kPositionTrack, 0, 0)},
        {"one key ending at the end of the file",
         ClipBytes().header(kHip, kPositionTrack, 1, 0).vectorKey(0, 1, 2, 3)},
        {"zero-key axis-angle track", ClipBytes().header(kHip, kAxisAngleTrack, 0, 0)},
        {"unknown type with a key count and no payload",
         ClipBytes().header(kHip, kPositionTrack, 0, 24).header(kHip, 9, 1000, 0)},
        {"next header exactly at the end",
         ClipBytes().header(kHip, kPositionTrack, 0, 24).header(kHip, kRotationVectorTrack, 0, 0)},
        {"empty packed stream", ClipBytes()
                                    .header(kHip, kPackedRotationTrack, 0, 0)
                                    .u32(24)
                                    .u32(0)
                                    .u32(0)
                                    .u32(0)
                                    .u32(0)
                                    .u32(0)},
        {"cursor on the last key", ClipBytes()
                                       .header(kHip, kPositionTrack, 2, 0, 1)
                                       .vectorKey(0, 0, 0, 0)
                                       .vectorKey(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(read(c.bytes));
    }
}

TEST(ClipFileRead, RejectsBytesThatPointOutside)
{
    const ClipBytes good = everyChunkType();
    struct Case
    {
        const char* what;
        ClipBytes bytes;
        const char* why; // the reader's reason
    };
    // Works on a fresh copy for each case, so one case's damage does not carry over into the next.
    auto patched = [&](size_t offset, uint32_t v) {
        ClipBytes f = good;
        f.patch(offset, v);
        return f;
    };
    ClipBytes truncated = good;
    // One byte less than a header, the largest size that must be refused for that reason.
    truncated.bytes.resize(23);
    const char* const kNoRoom =
        "chunk 1 (at byte 0): the next chunk's offset 245 leaves no room for a chunk header in "
        "the 244-byte file";
    // The numbers sit just past a limit. A next header at 221 would end at 245 in a 244-byte file.
    // 14 position keys need 24 + 14 * 16 = 248 bytes, while 13 would fit. 0x10000001 keys of 16
    // bytes come to 16 in 32-bit arithmetic, so the size check must not wrap. A packed stream end
    // of 81 reaches 164 + 81 = 245, and one of 23 falls inside the 24 state bytes.
    Case cases[] = {
        {"empty file", ClipBytes(), "it is shorter than one chunk header (0 of 24 bytes)"},
        {"shorter than one header", truncated,
         "it is shorter than one chunk header (23 of 24 bytes)"},
        {"next offset past the end", patched(20, 245), kNoRoom},
        {"next offset negative as a signed word", patched(20, 0x80000000u),
         "chunk 1 (at byte 0): the next chunk's offset 2147483648 leaves no room"},
        {"next offset without room for a header", patched(20, 244 - 23),
         "offset 221 leaves no room"},
        {"next offset pointing at its own header", patched(56 + 20, 56),
         "chunk 2 (at byte 56): the next chunk's offset 56 does not lie after it"},
        {"next offset pointing back", patched(116 + 20, 56),
         "chunk 3 (at byte 116): the next chunk's offset 56 does not lie after it"},
        {"position keys past the end", patched(8, 14),
         "chunk 1 (at byte 0): its 14 position keys run past the end of the file"},
        {"key count whose byte size wraps 32 bits", patched(8, 0x10000001u),
         "its 268435457 position keys run past the end"},
        {"axis-angle keys past the end", patched(56 + 8, 5),
         "chunk 2 (at byte 56): its 5 axis-angle keys run past the end of the file"},
        {"rotation-vector keys past the end", ClipBytes().header(kHip, kRotationVectorTrack, 1, 0),
         "its 1 rotation-vector keys run past the end"},
        {"packed state words past the end",
         ClipBytes().header(kHip, kPackedRotationTrack, 0, 0).u32(24).u32(0),
         "chunk 1 (at byte 0): the packed rotation track's state or stream end lies outside"},
        {"packed stream end past the end", patched(164, 81),
         "chunk 4 (at byte 140): the packed rotation track's state or stream end lies outside"},
        {"packed stream end inside its state words", patched(164, 23),
         "the packed rotation track's state or stream end lies outside the file"},
        {"position cursor past the last key", patched(12, 2),
         "chunk 1 (at byte 0): its stored cursor 2 lies outside its position track"},
        {"packed cursor past the stream end", patched(140 + 12, 49),
         "chunk 4 (at byte 140): its stored cursor 49 lies outside its packed rotation track"},
        {"packed cursor inside the state words", patched(140 + 12, 4),
         "its stored cursor 4 lies outside"},
        {"a header of zeros", ClipBytes().header(0, 0, 0, 0),
         "chunk 1 (at byte 0): its type 0 is no track, and a clip starts with one"},
        {"a first chunk of an unknown type", ClipBytes().header(kHip, 7, 0, 24).header(kHip, 1, 0, 0),
         "its type 7 is no track"},
        {"bytes after a packed stream's end",
         ClipBytes().header(kHip, kPackedRotationTrack, 0, 0).u32(24).u32(0).u32(0).u32(0).u32(
             0).u32(0).u32(0).u32(0),
         "8 bytes follow its last chunk (chunk 1 (at byte 0), which ends at byte 48)"},
        {"bytes after a last position track", ClipBytes().header(kHip, 1, 0, 0).u32(0),
         "4 bytes follow its last chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusal must not depend on the caller asking for a reason, so the bytes are read both
        // without and with one.
        EXPECT_FALSE(read(c.bytes));
        std::string why;
        EXPECT_FALSE(readClipBytes(c.bytes.data(), c.bytes.size(), &why));
        // Cases may give just part of the message, hence a search and not an equality; the full
        // text is printed when it is missing.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(ClipFileRead, ReadsFilesAndRefusesWhatIsNoClip)
{
    ScratchDir dir;
    const ClipBytes f = everyChunkType();
    writeBytes(dir.file("a.mva"), f.bytes);
    auto list = readClipFile(dir.file("a.mva"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->chunks.size(), 5u);
    // The buffer holds the file's bytes unchanged; linking the chunks does not write into it.
    EXPECT_EQ(std::memcmp(list->buffer.get(), f.data(), f.size()), 0);

    writeBytes(dir.file("short.mva"), std::vector<uint8_t>(10, 0));
    writeBytes(dir.file("empty.mva"), {});
    const std::pair<std::string, std::string> refused[] = {
        {dir.file("missing.mva"), "there is no such file"},
        {dir.path.string(), "it is a folder"},
        {dir.file("empty.mva"), "the file is empty"},
        {dir.file("short.mva"), "it is shorter than one chunk header (10 of 24 bytes)"},
    };
    for (const auto& [path, reason] : refused) {
        EXPECT_FALSE(readClipFile(path));
        std::string why;
        EXPECT_FALSE(readClipFile(path, &why));
        // These reasons are compared whole, so the path must not be part of the text.
        EXPECT_EQ(why, reason);
    }
}

// Peak resident memory of this process, in bytes.
long peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in units of 1024 bytes. It is a high-water mark that never falls, so
    // a difference between two calls shows growth beyond the earlier peak, not current use.
    return usage.ru_maxrss * 1024L;
}

TEST(ClipFileRead, AFileItsChunksDoNotAccountForIsRefusedWithoutReadingItWhole)
{
    // A gigabyte of zeros once read as a clip of one carried chunk, and a small clip with a
    // gigabyte after it was read whole before anything was checked. Both are sparse files
    // here: they take no disk, but reading one whole would take its size in memory.
    ScratchDir dir;
    // A valid clip of 24 + 16 = 40 bytes. Its last chunk ends at 40, so after the file is extended
    // exactly 2^30 bytes follow it, the count in the expected reason.
    const ClipBytes small = ClipBytes().header(kHip, kPositionTrack, 1, 0).vectorKey(0, 1, 2, 3);
    writeBytes(dir.file("tail.mva"), small.bytes);
    writeBytes(dir.file("zeros.mva"), {});
    const off_t gib = off_t(1) << 30;
    ASSERT_EQ(truncate(dir.file("zeros.mva").c_str(), gib), 0);
    ASSERT_EQ(truncate(dir.file("tail.mva").c_str(), gib + off_t(small.size())), 0);
    const std::pair<std::string, std::string> refused[] = {
        {dir.file("zeros.mva"), "its type 0 is no track, and a clip starts with one"},
        {dir.file("tail.mva"), "1073741824 bytes follow its last chunk"},
    };
    for (const auto& [path, reason] : refused) {
        SCOPED_TRACE(path);
        const long before = peakResidentBytes();
        std::string why;
        EXPECT_FALSE(readClipFile(path, &why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        // 64 MiB leaves room for ordinary allocations and is still far below the 1 GiB that
        // reading either file whole would add.
        EXPECT_LT(peakResidentBytes() - before, 64L << 20);
    }
}

TEST(ClipFilePath, AddsTheExtensionUnlessPresentAndRefusesLongPaths)
{
    const std::string long1019(1019, 'a');
    struct Case
    {
        std::string in, out;
    };
    // The extension counts as present wherever ".mva" occurs in the path, even in a folder's name
    // or before another suffix, and its case matters. The limit applies to the finished path: 1019
    // + 4 = 1023 bytes pass, 1020 + 4 do not.
    const Case cases[] = {
        {"clip", "clip.mva"},
        {"clip.mva", "clip.mva"},
        {"clip.mva.bak", "clip.mva.bak"},
        {"dir.mva/clip", "dir.mva/clip"},
        {"clip.MVA", "clip.MVA.mva"},
        {long1019, long1019 + ".mva"}, // 1023 bytes and the terminator
        {long1019 + "a", ""},          // one byte too many
        {std::string(1019, 'b') + ".mva", std::string(1019, 'b') + ".mva"},
        {std::string(1020, 'b') + ".mva", ""},
    };
    for (const Case& c : cases) {
        // Shortened so that a failure does not print a name of a thousand characters.
        SCOPED_TRACE(c.in.substr(0, 20));
        EXPECT_EQ(clipFilePath(c.in), c.out);
    }
}

// Gives the write tests a scratch folder and a small clip of three chunks, one for each pair of
// bone and track kind, in the order in which their first keys are added.
class ClipFileWrite : public EngineTest
{
protected:
    // hip position (3 keys), hip rotation (2 keys), a bone the table does not know (1 key).
    int buildClip()
    {
        const int h = newClipHandle();
        addPositionKey(h, "hip", 0, 1.5f, 99.24f, -2.0f);
        addPositionKey(h, "hip", 33, 1.75f, 99.0f, -2.0f);
        addPositionKey(h, "hip", 66, 2.0f, 98.5f, -1.0f);
        addRotationKey(h, "hip", 0, 30.0f, 0.0f, 1.0f, 0.0f);
        addRotationKey(h, "hip", 66, -45.0f, 1.0f, 0.0f, 0.0f);
        addRotationKey(h, "tail", 10, 5.0f, 0.0f, 0.0f, 1.0f);
        return h;
    }

    ScratchDir dir;
};

// A chunk's lasting content, copied by value so that it can be compared after a save has replaced
// the list it came from. Cursor and node reference are left out because saving resets the one and
// resolves the other anew.
struct ChunkImage
{
    uint32_t hash, type, keys;
    std::vector<uint8_t> payload;
    bool operator==(const ChunkImage& o) const
    {
        return hash == o.hash && type == o.type && keys == o.keys && payload == o.payload;
    }
};

// Takes 16 bytes per key, which fits position and rotation-vector tracks, the kinds buildClip
// makes. Axis-angle keys take 36 bytes and packed tracks carry a key count of 0 here, so their
// payloads would not be captured.
std::vector<ChunkImage> imageOf(const MvChunk* c)
{
    std::vector<ChunkImage> out;
    for (; c; c = c->next)
        out.push_back({c->nodeHash, c->chunkType, c->keyCount,
                       std::vector<uint8_t>(c->payload, c->payload + c->keyCount * 16)});
    return out;
}

TEST_F(ClipFileWrite, RoundTripKeepsChunksWithCursorZeroAndResolvedNodes)
{
    const int h = buildClip();
    // On the one-key "tail" track a cursor of 1 is already past the last key. Written out as it
    // stands, it would make the reader refuse the file, so the writer has to store 0.
    for (MvChunk* c = clipListHead(h); c; c = c->next)
        c->cursor = 1; // as a sampler leaves it
    const auto before = imageOf(clipListHead(h));
    ASSERT_EQ(before.size(), 3u);
    // Adding keys for "tail" has put it into the node table, which is why its chunk can be
    // resolved after the read-back.
    const MvNodeEntry* tail = findNodeByName("tail");
    ASSERT_TRUE(tail);

    ASSERT_TRUE(writeClipFile(h, dir.file("walk")));
    // Fetched again after the save, as the handle now owns another list and chunk pointers taken
    // earlier must not be used.
    const MvClipList* back = clipList(h);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->buffer); // now the list read from the file
    EXPECT_EQ(imageOf(back->head()), before);
    for (const MvChunk* c = back->head(); c; c = c->next) {
        EXPECT_EQ(c->cursor, 0u);
        EXPECT_EQ(c->nodeRef, findNode(c->nodeHash));
    }
    EXPECT_EQ(back->head()->nodeRef, nodeEntry(kHipNode));
    EXPECT_EQ(back->chunks[2]->nodeRef, tail);

    // Back to back, header fields as written: cursor 0, node ref = hash, next = end of payload.
    const std::vector<uint8_t> bytes = readBytes(dir.file("walk.mva"));
    ASSERT_EQ(bytes.size(), 3 * 24 + (3 + 2 + 1) * 16u);
    // Three position keys end the first chunk at 24 + 48 = 72, two rotation keys end the second at
    // 72 + 24 + 32 = 128, and 0 marks the last. The loop below uses the same values to step from
    // header to header.
    const uint32_t nexts[] = {24 + 48, 72 + 24 + 32, 0};
    size_t offset = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(uint32_t(readLe32(&bytes[offset + 12])), 0u);
        EXPECT_EQ(uint32_t(readLe32(&bytes[offset + 16])), before[i].hash);
        EXPECT_EQ(uint32_t(readLe32(&bytes[offset + 20])), nexts[i]);
        offset = nexts[i];
    }
}

TEST_F(ClipFileWrite, UnknownHashOnReadBackStaysUnresolved)
{
    const int h = newClipHandle();
    addPositionKey(h, "hip", 0, 0, 0, 0);
    // A chunk whose bone is not in the table: the read-back adds no entry for it.
    MvChunk* odd = findOrAddChunk(h, "hip", kRotationVectorTrack);
    // Changed after the chunk was made under a known bone, so the file carries a hash that the
    // table has no entry for.
    odd->nodeHash = 0x12345678;
    const int count = nodeCount();
    ASSERT_TRUE(writeClipFile(h, dir.file("odd.mva")));
    ASSERT_TRUE(clipList(h));
    EXPECT_EQ(clipList(h)->chunks[1]->nodeRef, nullptr);
    EXPECT_EQ(nodeCount(), count);
}

TEST_F(ClipFileWrite, CarriesReadTracksOfEveryType)
{
    const ClipBytes f = everyChunkType();
    // Puts the list into slot 10 as read, without going through the key-adding functions, which
    // would not produce axis-angle, packed or unknown chunks here.
    setClipList(10, readClipBytes(f.data(), f.size()));
    ASSERT_TRUE(writeClipFile(10, dir.file("all.mva")));
    // The bytes can match exactly because the source is already in the form the writer produces:
    // back to back, cursors 0, reference equal to hash. The type 7 chunk keeps its 8 bytes despite
    // its key count of 123, so the writer must go by payloadBytes.
    EXPECT_EQ(readBytes(dir.file("all.mva")), f.bytes);
}

TEST_F(ClipFileWrite, RefusesLongPathsAndKeepsTheList)
{
    const int h = buildClip();
    const MvClipList* list = clipList(h);
    EXPECT_FALSE(writeClipFile(h, dir.file(std::string(1100, 'x'))));
    // The same pointer as before shows that the list was neither replaced nor rebuilt.
    EXPECT_EQ(clipList(h), list);
}

TEST_F(ClipFileWrite, FailedWriteKeepsTheFileThatWasThereAndTheClipInMemory)
{
    // 40 bytes, with its single key at time 7, so it differs from the new clip in both content and
    // duration.
    const ClipBytes old = ClipBytes().header(kHip, kPositionTrack, 1, 0).vectorKey(7, 7, 7, 7);
    writeBytes(dir.file("keep.mva"), old.bytes);
    const int h = buildClip(); // 168 bytes to write
    const MvClipList* list = clipList(h);
    const auto before = imageOf(clipListHead(h));

    // Files may not grow past 100 bytes while writing: the write fails part way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return EFBIG instead, so this has to come before the limit is lowered.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone; a process may raise that again up to the hard limit without
    // special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = writeClipFile(h, dir.file("keep.mva"), &error);
    // Limit and signal handler are put back before the checks, so that neither the checks nor
    // later tests run under the 100-byte cap.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(readBytes(dir.file("keep.mva")), old.bytes);
    // The clip in memory is the one that could not be saved, not the old file.
    EXPECT_EQ(clipList(h), list);
    EXPECT_EQ(imageOf(clipListHead(h)), before);
    // 66 is the time of the last hip keys; the old file's clip would give 7.
    EXPECT_EQ(clipDuration(h), 66);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        (void)e, ++files;
    // The one file is keep.mva itself.
    EXPECT_EQ(files, 1);
}

TEST_F(ClipFileWrite, UncreatableFileKeepsTheClipAndSaysWhy)
{
    const int h = buildClip();
    const MvClipList* list = clipList(h);
    std::string error;
    EXPECT_FALSE(writeClipFile(h, dir.file("no/such/folder/clip"), &error));
    // The missing parent folders make creation fail with ENOENT, and the caller gets the system's
    // text for that error.
    EXPECT_EQ(error, std::strerror(ENOENT));
    EXPECT_EQ(clipList(h), list);
    EXPECT_EQ(clipDuration(h), 66);
}

// Records follow the packed state: absolute ones (top bit 0) take 14 bytes, delta ones 10; a
// record cut off by the payload's end is not counted, and other chunk types count none.
TEST(PackedRecordCount, CountsWholeRecordsOfEitherSizeAfterTheState)
{
    struct Case
    {
        const char* what;
        uint32_t type;
        std::vector<uint8_t> records; // after the 24 state bytes
        uint32_t expected;
    };
    // A record's kind is read from the top bit of its first byte. In the second case byte 14
    // starts the delta record, so 14 + 10 bytes give 2. In the third the delta takes 10 bytes and
    // the 13 left are one short of an absolute record, which gives 1.
    const Case cases[] = {
        {"no records", kPackedRotationTrack, {}, 0},
        {"absolute, delta", kPackedRotationTrack, [] {
             std::vector<uint8_t> r(14 + 10, 0);
             r[14] = 0x80;
             return r;
         }(), 2},
        {"delta, then an absolute cut short", kPackedRotationTrack, [] {
             std::vector<uint8_t> r(10 + 13, 0);
             r[0] = 0x80;
             return r;
         }(), 1},
        {"another track type", kAxisAngleTrack, std::vector<uint8_t>(14, 0), 0},
    };
    for (const Case& c : cases) {
        // The state stays all zero, including its stream end word, so the count has to come from
        // payloadBytes and not from the stored end.
        std::vector<uint8_t> payload(kPackedStateSize, 0);
        payload.insert(payload.end(), c.records.begin(), c.records.end());
        MvChunk chunk;
        chunk.chunkType = c.type;
        // The chunk just points at the vector's bytes, so the payload must be complete before this
        // and must not be resized afterwards.
        chunk.payload = payload.data();
        chunk.payloadBytes = static_cast<uint32_t>(payload.size());
        EXPECT_EQ(packedRecordCount(chunk), c.expected) << c.what;
    }
    // A payload too short for the state holds no records.
    uint8_t state[kPackedStateSize - 1] = {};
    MvChunk shortChunk;
    shortChunk.chunkType = kPackedRotationTrack;
    shortChunk.payload = state;
    shortChunk.payloadBytes = sizeof state;
    EXPECT_EQ(packedRecordCount(shortChunk), 0u);
}

} // namespace
