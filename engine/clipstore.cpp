// The clip list table, the clip cache and saving a clip.

#include "clipstore.h"

#include "bytes.h"
#include "clipstoreimpl.h"
#include "enginestate.h"
#include "filewrite.h"
#include "fixed.h"
#include "nodetable.h"

#include <algorithm>
#include <vector>

namespace vivengine {

namespace {

bool validHandle(int handle)
{
    return handle >= 0 && handle < kClipSlots;
}

bool ownsBlock(const MvBlock* block)
{
    for (const auto& b : engineState().ownedBlocks)
        if (b.get() == block)
            return true;
    return false;
}

} // namespace

MvClipList* clipList(int handle)
{
    return validHandle(handle) ? engineState().slots[handle].get() : nullptr;
}

MvChunk* clipListHead(int handle)
{
    MvClipList* list = clipList(handle);
    return list ? list->head() : nullptr;
}

void setClipList(int handle, std::unique_ptr<MvClipList> list)
{
    if (validHandle(handle))
        engineState().slots[handle] = std::move(list);
}

int newClipHandle()
{
    MvEngineState& s = engineState();
    // Handles are never reused; once the counter reaches the end of the table there are none.
    if (s.nextHandle >= kClipSlots)
        return -1;
    const int handle = s.nextHandle++;
    s.slots[handle].reset();
    return handle;
}

int32_t clipDuration(int handle)
{
    const MvChunk* head = clipListHead(handle);
    if (!head)
        return 0;
    if (head->chunkType != kPositionTrack)
        return -1;
    if (head->keyCount == 0)
        return 0;
    return bytes::i32(head->payload + size_t(head->keyCount - 1) * kVectorKeySize);
}

void setDefaultClipFlags(uint32_t flags)
{
    engineState().defaultFlags = flags;
}

MvBlock* newClip()
{
    const int handle = newClipHandle();
    if (handle < 0)
        return nullptr;
    MvEngineState& s = engineState();
    auto block = std::make_unique<MvBlock>();
    block->mFlags = s.defaultFlags;
    block->mHandle = handle;
    // A clip made here is someone's (a builder's, a timeline's): its list is never released.
    s.clipUse[size_t(handle)] = MvEngineState::Shared;
    MvBlock* raw = block.get();
    s.ownedBlocks.push_back(std::move(block));
    s.cache.push_back(raw);
    return raw;
}

namespace {

void forgetCacheIndex(MvEngineState& s)
{
    s.cacheIndex.clear();
    s.cacheIndexed = 0;
    s.cacheUnnamed.clear();
}

void indexCached(MvEngineState& s, size_t i)
{
    const std::string& path = s.cache[i]->mPath;
    if (path.empty()) {
        s.cacheUnnamed.push_back(i);
        return;
    }
    auto [it, added] = s.cacheIndex.emplace(path, i);
    if (!added && i < it->second)
        it->second = i;
}

} // namespace

void forgetClip(MvBlock* block)
{
    MvEngineState& s = engineState();
    // The last block (a new clip whose file could not be read) leaves the index as it is;
    // any other moves the blocks after it, and the index is made again when next needed.
    if (!s.cache.empty() && s.cache.back() == block &&
        std::count(s.cache.begin(), s.cache.end(), block) == 1) {
        const size_t last = s.cache.size() - 1;
        s.cacheUnnamed.erase(std::remove(s.cacheUnnamed.begin(), s.cacheUnnamed.end(), last),
                             s.cacheUnnamed.end());
        const auto it = s.cacheIndex.find(block->mPath);
        if (it != s.cacheIndex.end() && it->second == last)
            s.cacheIndex.erase(it);
        s.cacheIndexed = std::min(s.cacheIndexed, last);
    } else {
        forgetCacheIndex(s);
    }
    s.cache.erase(std::remove(s.cache.begin(), s.cache.end(), block), s.cache.end());
    s.ownedBlocks.erase(std::remove_if(s.ownedBlocks.begin(), s.ownedBlocks.end(),
                                       [block](const auto& b) { return b.get() == block; }),
                        s.ownedBlocks.end());
}

bool installClipList(int handle, std::unique_ptr<MvClipList> list)
{
    if (!validHandle(handle))
        return false;
    if (list) {
        for (auto& chunk : list->chunks) {
            MvNodeEntry* entry = findNode(chunk->refHash);
            if (!entry)
                entry = nodeEntry(addNode(chunk->refHash, 0)); // none when the table is full
            chunk->nodeRef = entry;
        }
    }
    const bool installed = list != nullptr;
    engineState().slots[handle] = std::move(list);
    return installed;
}

bool writeClipFile(int handle, const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const std::string target = clipFilePath(path);
    if (target.empty())
        return fail("path too long");
    std::vector<uint8_t> bytes;
    if (!clipListBytes(clipListHead(handle), bytes))
        return fail("the clip would pass 4 GiB");
    std::string why;
    if (!writeFileReplacing(target, bytes, &engineState().temporarySerial, &why))
        return fail(why);

    // Read back the file as the rest of the system will see it. Should that fail (the file was
    // replaced meanwhile), the list in memory, which is what was written, stays.
    std::unique_ptr<MvClipList> back = readClipFile(target);
    if (back) {
        for (auto& chunk : back->chunks)
            chunk->nodeRef = findNode(chunk->refHash);
        setClipList(handle, std::move(back));
    }
    return true;
}

bool saveClip(MvBlock* block, std::string* error)
{
    if (!block) {
        if (error)
            *error = "no clip";
        return false;
    }
    // The cache names what is on disk: a clip that could not be written does not replace it.
    if (!writeClipFile(block->mHandle, block->mPath, error))
        return false;
    MvEngineState& s = engineState();
    for (MvBlock*& cached : s.cache) {
        if (cached->mPath != block->mPath)
            continue;
        if (cached != block) {
            if (ownsBlock(block)) {
                cached = block;
            } else {
                // A timeline's block may be deleted by the timeline; the cache keeps its own copy.
                s.ownedBlocks.push_back(cloneClip(*block));
                cached = s.ownedBlocks.back().get();
            }
        }
        break;
    }
    return true;
}

std::unique_ptr<MvBlock> cloneClip(const MvBlock& block)
{
    return std::make_unique<MvBlock>(block);
}

int clipCacheSize()
{
    return static_cast<int>(engineState().cache.size());
}

MvBlock* clipCacheAt(int index)
{
    if (index < 0 || index >= clipCacheSize())
        return nullptr;
    return engineState().cache[index];
}

MvBlock* findCachedClip(const std::string& path)
{
    MvEngineState& s = engineState();
    for (; s.cacheIndexed < s.cache.size(); ++s.cacheIndexed)
        indexCached(s, s.cacheIndexed);
    if (!s.cacheUnnamed.empty()) {
        std::vector<size_t> unnamed;
        unnamed.swap(s.cacheUnnamed);
        for (size_t i : unnamed)
            indexCached(s, i);
    }
    const auto it = s.cacheIndex.find(path);
    if (it != s.cacheIndex.end() && s.cache[it->second]->mPath == path)
        return s.cache[it->second];
    if (it == s.cacheIndex.end())
        return nullptr;
    // A cached block's path changed after all: look the slow way and index afresh.
    forgetCacheIndex(s);
    for (MvBlock* b : s.cache)
        if (b->mPath == path)
            return b;
    return nullptr;
}

void releaseAllClipLists()
{
    for (auto& slot : engineState().slots)
        slot.reset();
}

} // namespace vivengine
