#include "clipstore.h"

#include "fixed.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::array<std::unique_ptr<MvClipList>, kClipSlots> gSlots;
int gNextHandle = kFirstClipHandle;
uint32_t gDefaultFlags = kBlockHor | kBlockFacing | kBlockIHor;

// Every block the store ever made for the cache stays alive here until reset, so a block that
// saveClip displaces from the cache is still valid for whoever holds it (a library tile).
std::vector<std::unique_ptr<MvBlock>> gOwnedBlocks;
std::vector<MvBlock*> gCache;

bool validHandle(int handle)
{
    return handle >= 0 && handle < kClipSlots;
}

bool ownsBlock(const MvBlock* block)
{
    for (const auto& b : gOwnedBlocks)
        if (b.get() == block)
            return true;
    return false;
}

void dropOwnedBlock(const MvBlock* block)
{
    gCache.erase(std::remove(gCache.begin(), gCache.end(), block), gCache.end());
    gOwnedBlocks.erase(std::remove_if(gOwnedBlocks.begin(), gOwnedBlocks.end(),
                                      [block](const auto& b) { return b.get() == block; }),
                       gOwnedBlocks.end());
}

// File name without its folders (either separator), cut before its first dot.
std::string displayName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

MvClipList* clipList(int handle)
{
    return validHandle(handle) ? gSlots[handle].get() : nullptr;
}

MvChunk* clipListHead(int handle)
{
    MvClipList* list = clipList(handle);
    return list ? list->head() : nullptr;
}

void setClipList(int handle, std::unique_ptr<MvClipList> list)
{
    if (validHandle(handle))
        gSlots[handle] = std::move(list);
}

int newClipHandle()
{
    // Handles are never reused; once the counter reaches the end of the table there are none.
    if (gNextHandle >= kClipSlots)
        return -1;
    const int handle = gNextHandle++;
    gSlots[handle].reset();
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
    return readLe32(head->payload + size_t(head->keyCount - 1) * kVectorKeySize);
}

void setDefaultClipFlags(uint32_t flags)
{
    gDefaultFlags = flags;
}

MvBlock* newClip()
{
    const int handle = newClipHandle();
    if (handle < 0)
        return nullptr;
    auto block = std::make_unique<MvBlock>();
    block->mFlags = gDefaultFlags;
    block->mHandle = handle;
    MvBlock* raw = block.get();
    gOwnedBlocks.push_back(std::move(block));
    gCache.push_back(raw);
    return raw;
}

namespace {

// Ties a read list to the node table, primes its cursors and puts it into the slot.
bool installReadList(std::unique_ptr<MvClipList> list, int handle)
{
    if (!list) {
        gSlots[handle].reset();
        return false;
    }
    for (auto& chunk : list->chunks) {
        MvNodeEntry* entry = findNode(chunk->refHash);
        if (!entry)
            entry = nodeEntry(addNode(chunk->refHash, 0)); // none when the table is full
        chunk->nodeRef = entry;
    }
    sampleClipList(list->head(), 0);
    gSlots[handle] = std::move(list);
    return true;
}

} // namespace

bool loadClipList(const std::string& path, int handle)
{
    if (!validHandle(handle))
        return false;
    return installReadList(readClipFile(path), handle);
}

bool loadClipBytes(const uint8_t* data, size_t size, int handle)
{
    if (!validHandle(handle))
        return false;
    return installReadList(readClipBytes(data, size), handle);
}

MvBlock* findOrLoadClip(const std::string& path)
{
    for (MvBlock* b : gCache)
        if (b->mPath == path)
            return b;
    MvBlock* block = newClip();
    if (!block)
        return nullptr;
    if (!loadClipList(path, block->mHandle)) {
        dropOwnedBlock(block);
        return nullptr;
    }
    block->mDuration = clipDuration(block->mHandle);
    block->mPath = path;
    block->mName = displayName(path);
    block->mLength = truncToInt(static_cast<float>(block->mDuration) / block->mSpeed);
    if (path.find("Walk") != std::string::npos) {
        block->mBlendIn = 150;
        block->mInternalBlend = 50;
    }
    return block;
}

bool saveClip(MvBlock* block, std::string* error)
{
    if (!block) {
        if (error)
            *error = "no clip";
        return false;
    }
    const bool written = writeClipFile(block->mHandle, block->mPath, error);
    for (MvBlock*& cached : gCache) {
        if (cached->mPath != block->mPath)
            continue;
        if (cached != block) {
            if (ownsBlock(block)) {
                cached = block;
            } else {
                // A timeline's block may be deleted by the timeline; the cache keeps its own copy.
                gOwnedBlocks.push_back(cloneClip(*block));
                cached = gOwnedBlocks.back().get();
            }
        }
        break;
    }
    return written;
}

std::unique_ptr<MvBlock> cloneClip(const MvBlock& block)
{
    return std::make_unique<MvBlock>(block);
}

int clipCacheSize()
{
    return static_cast<int>(gCache.size());
}

MvBlock* clipCacheAt(int index)
{
    if (index < 0 || index >= clipCacheSize())
        return nullptr;
    return gCache[index];
}

void releaseAllClipLists()
{
    for (auto& slot : gSlots)
        slot.reset();
}

void resetEngineForTests()
{
    // The player refers to lists, so it goes first.
    resetPlayerForTests();
    releaseAllClipLists();
    gNextHandle = kFirstClipHandle;
    gDefaultFlags = kBlockHor | kBlockFacing | kBlockIHor;
    gCache.clear();
    gOwnedBlocks.clear();
    resetNodeTableForTests();
    setElapsedClockForTests(nullptr);
    setElapsedOrigin();
}
