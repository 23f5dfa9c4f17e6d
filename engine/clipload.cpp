// Loading clips: read (file), tie to the node table (store) and prime the cursors with a pass at
// time 0 (sampling), which is why loading sits above the samplers.

#include "clipload.h"

#include "clipfile.h"
#include "clipstore.h"
#include "clipstoreimpl.h"
#include "enginestate.h"
#include "fixed.h"
#include "sampling.h"

namespace vivengine {

namespace {

// A null list, as from a failed read, still goes into the slot, so a false return means the
// handle's former list is gone too.
bool installAndPrime(int handle, std::unique_ptr<MvClipList> list)
{
    if (!installClipList(handle, std::move(list)))
        return false;
    // The install has to come first: it sets each chunk's nodeRef and makes the list reachable
    // through its handle.
    sampleClipList(clipListHead(handle), 0);
    return true;
}

// File name without its folders (either separator), cut before its first dot.
std::string displayName(const std::string& path)
{
    // For example, "clips/Run.fast.bin" gives "Run", and a name that starts with a dot gives an
    // empty string.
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

namespace {

bool validHandle(int handle)
{
    return handle >= 0 && handle < kClipSlots;
}

// A cache hit returns the existing block, reloading its list first if that was released; a miss
// makes a new block and handle. Null means the load failed or no handle was left.
MvBlock* lookUpOrLoad(const std::string& path, bool share)
{
    MvEngineState& s = engineState();
    if (MvBlock* cached = findCachedClip(path)) {
        if (validHandle(cached->mHandle)) {
            uint8_t& use = s.clipUse[size_t(cached->mHandle)];
            if (use == MvEngineState::Released) {
                // The list returns to the same handle, so the block stays valid. On failure the
                // slot stays marked Released and the next lookup tries again.
                if (!loadClipList(path, cached->mHandle))
                    return nullptr;
                use = MvEngineState::Browsed;
            }
            // Use is only ever raised here: browsing a Shared clip leaves it Shared.
            if (share)
                use = MvEngineState::Shared;
        }
        return cached;
    }
    MvBlock* block = newClip();
    if (!block)
        return nullptr;
    if (!loadClipList(path, block->mHandle)) {
        // The block goes but its handle is spent, as newClipHandle only counts up.
        forgetClip(block);
        return nullptr;
    }
    block->mDuration = clipDuration(block->mHandle);
    block->mPath = path;
    block->mName = displayName(path);
    block->mLength = block->passLength();
    // Matches anywhere in the path, folders included, and is case-sensitive.
    if (path.find("Walk") != std::string::npos) {
        block->mBlendIn = 150;
        block->mInternalBlend = 50;
    }
    // Replaces the Shared mark newClip set, so a browsed clip can be released later.
    s.clipUse[size_t(block->mHandle)] = share ? MvEngineState::Shared : MvEngineState::Browsed;
    return block;
}

} // namespace

MvBlock* findOrLoadClip(const std::string& path)
{
    return lookUpOrLoad(path, true);
}

MvBlock* browseClip(const std::string& path)
{
    return lookUpOrLoad(path, false);
}

void markClipShared(const MvBlock* block)
{
    if (block && validHandle(block->mHandle))
        engineState().clipUse[size_t(block->mHandle)] = MvEngineState::Shared;
}

// Frees only the list; the block stays cached with its handle, duration and path, which lets
// lookUpOrLoad bring the list back.
bool releaseClipBytes(MvBlock* block)
{
    MvEngineState& s = engineState();
    if (!block || !validHandle(block->mHandle))
        return false;
    const int handle = block->mHandle;
    uint8_t& use = s.clipUse[size_t(handle)];
    const MvPlayerState& player = s.player;
    // A list that is shared, or that the player has current or cued, must stay in memory.
    if (use != MvEngineState::Browsed || player.currentListHandle == handle ||
        player.currentHandle == handle || player.cuedHandle == handle ||
        player.currentBlock == block || !clipList(handle))
        return false;
    setClipList(handle, nullptr);
    use = MvEngineState::Released;
    return true;
}

} // namespace vivengine
