#pragma once
// Clip files (".mva") and their in-memory chunk lists.
//
// File layout (all numbers little-endian 32-bit unless noted):
//   A clip file is a sequence of chunks; the first starts at offset 0. Each chunk is a 24-byte
//   header followed by its payload.
//     0  nodeHash    u32  nameHash of the bone the chunk drives
//     4  chunkType   u32  1 position, 2 axis-angle, 3 rotation vector, 5 packed rotation;
//                         anything else is carried along and never sampled
//     8  keyCount    u32  keys of types 1, 2, 3 (unused by type 5)
//    12  cursor      u32  0 in files; the sampler's resume position in memory
//    16  nodeRef     u32  in files the same hash as nodeHash
//    20  nextOffset  u32  file offset of the next chunk header, 0 for the last chunk
//   Payloads:
//     type 1: keyCount x 16 bytes: time (i32 ms), x, y, z (fixed)
//     type 3: keyCount x 16 bytes: time (i32 ms), rx, ry, rz (fixed; unit axis * degrees)
//     type 2: keyCount x 36 bytes: time, angle (fixed deg), axis x, y, z (fixed), 16 unused bytes
//     type 5: u32 stream end E (from payload start), five i32 decoder state words
//             (time, angle, axis x, y, z of the last key passed), then records up to E:
//             absolute (top bit 0), 14 bytes: time u15 BE | angle u24 BE | ax, ay, az s24 BE
//             delta (top bit 1), 10 bytes: time step (low 7 bits) | angle u24 BE (absolute) |
//                                          dax, day, daz s16 BE steps in 1/65536
//
// In memory a chunk list is an MvClipList: either the whole file in one buffer (read lists) or
// chunks built one by one with room for kBuiltChunkKeys keys each (built lists). The header
// fields live in MvChunk; payload bytes stay in file layout, so key records are read in place.
// A read list also gets a runtime form, which sampling uses to find its keys laid out for speed:
// of a read list's chunks only the cursor and the node reference are changed in place (and the
// last chunk's next, when the builders append a chunk); the rest stays as it was read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vivengine {

struct MvNodeEntry;
struct MvClipForm;

enum MvChunkType : uint32_t {
    kPositionTrack = 1,
    kAxisAngleTrack = 2,
    kRotationVectorTrack = 3,
    kPackedRotationTrack = 5,
};

constexpr uint32_t kChunkHeaderSize = 24;
constexpr uint32_t kVectorKeySize = 16;      // types 1 and 3
constexpr uint32_t kAxisAngleKeySize = 36;   // type 2
constexpr uint32_t kPackedStateSize = 24;    // type 5: stream end + five state words
constexpr uint32_t kBuiltChunkKeys = 6000;   // room in every chunk a built list creates
constexpr size_t kClipPathBufferSize = 1024; // paths (with ".mva") must fit, terminator included

struct MvChunk
{
    uint32_t nodeHash = 0;
    uint32_t chunkType = 0;
    uint32_t keyCount = 0;
    uint32_t cursor = 0;            // key index (types 1-3) or byte offset (type 5)
    MvNodeEntry* nodeRef = nullptr; // resolved node-table entry, or none
    uint32_t refHash = 0;           // the hash a file holds at offset 16, resolved into nodeRef
    MvChunk* next = nullptr;
    uint8_t* payload = nullptr; // payload bytes in file layout (writable: cursors, state)
    // Bytes at payload that may be read and written: read chunks hold their track's length
    // (keys x 16 or x 36, the stream end E of type 5, for other types the bytes up to the next
    // header or the end of the file); built chunks hold keyCapacity x 16.
    uint32_t payloadBytes = 0;
    uint32_t keyCapacity = 0; // built chunks: kBuiltChunkKeys; read chunks: 0
    // A read list's head: the list's runtime form, by which sampling finds the list's keys laid
    // out for speed (a cache of what the chunks hold, checked against them as it is used).
    MvClipForm* form = nullptr;
};

// Releases a chunk made on its own (those of built lists); a read list's chunks sit side by side
// in one block that the list releases as a whole.
struct MvChunkRelease
{
    bool own = true;
    void operator()(MvChunk* chunk) const
    {
        if (own)
            delete chunk;
    }
};
using MvChunkPtr = std::unique_ptr<MvChunk, MvChunkRelease>;

// Whole records in a packed rotation track's payload after its state (absolute and delta
// records by their own sizes); 0 for a chunk of another type or one too short for its state.
uint32_t packedRecordCount(const MvChunk& chunk);

// One clip's chunks. Owns the file buffer of a read list or the key storage of a built list, and
// a read list's runtime form.
class MvClipList
{
public:
    MvClipList();
    ~MvClipList();
    MvClipList(const MvClipList&) = delete;
    MvClipList& operator=(const MvClipList&) = delete;

    MvChunk* head() { return chunks.empty() ? nullptr : chunks.front().get(); }
    const MvChunk* head() const { return chunks.empty() ? nullptr : chunks.front().get(); }

    std::unique_ptr<MvChunk[]> chunkBlock; // read lists: every chunk, in list order
    std::vector<MvChunkPtr> chunks;        // list order
    std::unique_ptr<uint8_t[]> buffer;     // read lists: the whole file
    size_t bufferSize = 0;
    std::vector<std::unique_ptr<uint8_t[]>> builtStorage; // built lists: one block per chunk
    std::unique_ptr<MvClipForm> form;                     // read lists (see head()->form)
    // What the interface works out from the clip once (its foot contacts), kept with the list
    // so it goes when the list is replaced or released.
    std::shared_ptr<const void> analysis;
};

// Little-endian 32-bit access to payload bytes (no alignment assumed).
int32_t readLe32(const uint8_t* p);
void writeLe32(uint8_t* p, int32_t v);

// Links and checks a clip held in memory (the bytes are copied into the list's buffer). Never
// reads outside [data, data + size). Rejects: files shorter than one header or over 4 GiB; a
// first chunk that is no track (type 1, 2, 3 or 5); bytes after the last chunk's payload; a
// nextOffset that does not lie after its own header's offset or leaves no room for a whole
// header; payloads of types 1, 2, 3, the packed state words and a stream end outside the file
// (or before the first record); a cursor outside its track (a key index of types 1-3 that is
// no key, a type-5 offset that is neither 0 nor within 24..E). Node references are left empty
// (the caller resolves them); refHash holds the word at offset 16. On rejection *why (when
// given) names the check that failed and the chunk it failed on.
std::unique_ptr<MvClipList> readClipBytes(const uint8_t* data, size_t size,
                                          std::string* why = nullptr);

// Reads a whole clip file; nothing when it cannot be read or is rejected, with *why (when
// given) saying which: no such file, a folder, empty, unreadable, or the check that failed. The
// chunk headers are checked in place before the file is read whole, so a file they do not
// account for is refused without a buffer of its size.
std::unique_ptr<MvClipList> readClipFile(const std::string& path, std::string* why = nullptr);

// The path the writer uses: ".mva" appended unless the path already holds it anywhere
// (case-sensitive). Empty when the result does not fit kClipPathBufferSize with its terminator.
std::string clipFilePath(const std::string& path);

// Lays a chunk list out as the writer does: chunks back to back in list order, cursor 0, the
// node reference word holding nodeHash. Payloads: keys x 16 (types 1, 3), keys x 36 (type 2),
// the stream end E (type 5), the carried bytes (other types), never more than the chunk holds.
// False when the file would pass 4 GiB.
bool clipListBytes(const MvChunk* head, std::vector<uint8_t>& out);

} // namespace vivengine
