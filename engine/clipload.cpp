// Loading clips: read (file), tie to the node table (store) and prime the cursors with a pass at
// time 0 (sampling), which is why loading sits above the samplers.

#include "clipload.h"

#include "clipfile.h"
#include "clipstore.h"
#include "clipstoreimpl.h"
#include "fixed.h"
#include "sampling.h"

namespace vivengine {

namespace {

bool installAndPrime(int handle, std::unique_ptr<MvClipList> list)
{
    if (!installClipList(handle, std::move(list)))
        return false;
    sampleClipList(clipListHead(handle), 0);
    return true;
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

bool loadClipList(const std::string& path, int handle)
{
    if (handle < 0 || handle >= kClipSlots)
        return false;
    return installAndPrime(handle, readClipFile(path));
}

bool loadClipBytes(const uint8_t* data, size_t size, int handle)
{
    if (handle < 0 || handle >= kClipSlots)
        return false;
    return installAndPrime(handle, readClipBytes(data, size));
}

MvBlock* findOrLoadClip(const std::string& path)
{
    if (MvBlock* cached = findCachedClip(path))
        return cached;
    MvBlock* block = newClip();
    if (!block)
        return nullptr;
    if (!loadClipList(path, block->mHandle)) {
        forgetClip(block);
        return nullptr;
    }
    block->mDuration = clipDuration(block->mHandle);
    block->mPath = path;
    block->mName = displayName(path);
    block->mLength = block->passLength();
    if (path.find("Walk") != std::string::npos) {
        block->mBlendIn = 150;
        block->mInternalBlend = 50;
    }
    return block;
}

} // namespace vivengine
