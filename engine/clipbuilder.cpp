// Building clips key by key: the lists recorded from host keys and made by resampling.

#include "clipstore.h"

#include "bytes.h"
#include "fixed.h"
#include "nodetable.h"

#include <cmath>
#include <cstring>

namespace vivengine {

namespace {

MvChunkPtr makeBuiltChunk(MvClipList& list, const std::string& name, uint32_t type)
{
    MvChunkPtr chunk(new MvChunk);
    chunk->nodeHash = nameHash(name);
    chunk->chunkType = type;
    chunk->refHash = chunk->nodeHash;
    chunk->nodeRef = findOrAddNamedNode(name); // none when the node table is full
    chunk->keyCapacity = kBuiltChunkKeys;
    chunk->payloadBytes = kBuiltChunkKeys * kVectorKeySize;
    list.builtStorage.push_back(std::make_unique<uint8_t[]>(chunk->payloadBytes));
    chunk->payload = list.builtStorage.back().get();
    return chunk;
}

void appendChunk(MvClipList& list, MvChunkPtr chunk)
{
    if (!list.chunks.empty())
        list.chunks.back()->next = chunk.get();
    list.chunks.push_back(std::move(chunk));
}

// The shared tail of both key builders: strict time order and thinning of constant runs.
void addVectorKey(MvChunk* chunk, int32_t time, const fixed v[3])
{
    // A chunk without room (full, or a read chunk whose keys sit in a file buffer) takes no key.
    if (!chunk || chunk->keyCount >= chunk->keyCapacity)
        return;
    uint8_t* keys = chunk->payload;
    const uint32_t n = chunk->keyCount;
    if (n >= 1 && bytes::i32(keys + (n - 1) * kVectorKeySize) >= time)
        return;
    uint8_t* slot = keys + n * kVectorKeySize;
    bytes::put(slot, static_cast<uint32_t>(time));
    for (int c = 0; c < 3; ++c)
        bytes::put(slot + 4 + 4 * c, static_cast<uint32_t>(v[c]));
    if (n >= 2) {
        const uint8_t* last = keys + (n - 1) * kVectorKeySize;
        const uint8_t* before = keys + (n - 2) * kVectorKeySize;
        if (std::memcmp(slot + 4, last + 4, 12) == 0 &&
            std::memcmp(last + 4, before + 4, 12) == 0) {
            bytes::put(keys + (n - 1) * kVectorKeySize, static_cast<uint32_t>(time));
            return;
        }
    }
    chunk->keyCount = n + 1;
}

} // namespace

MvChunk* findOrAddChunk(int handle, const std::string& name, uint32_t type)
{
    if (type != kPositionTrack && type != kRotationVectorTrack)
        return nullptr;
    if (handle < 0 || handle >= kClipSlots)
        return nullptr;
    MvClipList* list = clipList(handle);
    if (!list || list->chunks.empty()) {
        // A built list always starts with a position track, so clipDuration can read it.
        auto fresh = std::make_unique<MvClipList>();
        appendChunk(*fresh, makeBuiltChunk(*fresh, name, kPositionTrack));
        setClipList(handle, std::move(fresh));
        list = clipList(handle);
    }
    const uint32_t hash = nameHash(name);
    for (auto& chunk : list->chunks)
        if (chunk->nodeHash == hash && chunk->chunkType == type)
            return chunk.get();
    appendChunk(*list, makeBuiltChunk(*list, name, type));
    return list->chunks.back().get();
}

void addPositionKey(int handle, const std::string& name, int32_t time, float x, float y, float z)
{
    const fixed v[3] = {fxFromFloat(x), fxFromFloat(y), fxFromFloat(z)};
    addVectorKey(findOrAddChunk(handle, name, kPositionTrack), time, v);
}

void addRotationKey(int handle, const std::string& name, int32_t time, float angle, float ax,
                    float ay, float az)
{
    MvChunk* chunk = findOrAddChunk(handle, name, kRotationVectorTrack);
    if (!std::isfinite(angle))
        return;
    // Adding 360 stops changing a float far from zero; bring such angles near first.
    if (std::fabs(angle) > 1.0e6f)
        angle = std::fmod(angle, 360.0f);
    while (angle < -180.0f)
        angle += 360.0f;
    while (angle > 180.0f)
        angle -= 360.0f;
    const fixed v[3] = {fxFromFloat(angle * ax), fxFromFloat(angle * ay), fxFromFloat(angle * az)};
    addVectorKey(chunk, time, v);
}

} // namespace vivengine
