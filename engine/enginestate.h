#pragma once
// Everything the clip engine keeps process-wide, in one struct: the node table, the clip lists
// and their handles, the clip cache, the player with its fade source, the millisecond clock
// and the clip writer's temporary names. One instance, used from one thread only; the test reset
// assigns it a fresh one, so nothing escapes the reset.
//
// The large tables live on the heap, sized once and never reallocated: chunks hold pointers into
// the node table, and a fresh state is cheap to make on the stack.

#include "clipfile.h"
#include "clipstore.h"
#include "fixed.h"
#include "nodetable.h"
#include "rotlanes.h"
#include "sampling.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vivengine {

// The clip player's playback (player.h). Clip lists are referred to by handle, so a list
// replaced or released in the store is never read through a stale pointer.
struct MvPlayerState
{
    int32_t clock = 0;
    int currentListHandle = -1; // the list being played
    int currentHandle = -1;     // the handle last started, with a list or not
    int32_t clipStart = 0;
    int32_t startOffset = 0;
    int32_t passLength = 0;
    int32_t blendIn = 350;
    int32_t internalBlend = 350;
    // Placements and loop offsets in 64 bits, so a long walk goes on beyond +-32768 units.
    MvWidePlacement placement;
    wide loopOffset[3] = {0, 0, 0};
    MvWidePlacement prevPlacement;
    wide prevLoopOffset[3] = {0, 0, 0};
    bool mirror = false;
    bool prevMirror = false;
    bool fading = false; // a fade source is set
    int32_t fadeStart = 0;
    int32_t fadeLength = 350;
    int cuedHandle = -1;
    int32_t cuedTime = 0;
    const MvBlock* currentBlock = nullptr;
};

// The player's fade source: a rotation for every node entry, as columns so that a blend runs
// over contiguous values, and the hip's position. (The fade target is the node table itself.)
struct MvPoseSnapshot
{
    MvPoseSnapshot() : angle(kMaxNodes), ax(kMaxNodes), ay(kMaxNodes), az(kMaxNodes) {}
    std::vector<fixed> angle, ax, ay, az;
    wide hip[3] = {0, 0, 0};
};

int64_t steadyClockNs();

struct MvEngineState
{
    MvEngineState();

    // The node table: kMaxNodes entries, of which the first nodeCount are in use.
    std::vector<MvNodeEntry> nodes;
    int nodeCount = 0;

    // The clip list table (kClipSlots slots by handle) and its handle counter.
    std::vector<std::unique_ptr<MvClipList>> slots;
    // For each handle: whether its clip was handed out beyond browsing, or its list released
    // (clipload.h).
    enum ClipUse : uint8_t { Browsed = 0, Shared = 1, Released = 2 };
    std::vector<uint8_t> clipUse;
    int nextHandle = kFirstClipHandle;
    uint32_t defaultFlags = kBlockHor | kBlockFacing | kBlockIHor;

    // Every block the store made for the cache stays alive here, so that a block saveClip
    // displaces from the cache is still valid for whoever holds it (a library tile).
    std::vector<std::unique_ptr<MvBlock>> ownedBlocks;
    std::vector<MvBlock*> cache;
    // The cache by path, for findCachedClip: each path indexed with the position of the first
    // block that has it. Blocks from cacheIndexed on are not indexed yet; cacheUnnamed holds
    // the positions of indexed blocks that had no path yet (a new clip gets its path after the
    // cache holds it). A cached block's path, once set, is taken to stay.
    std::unordered_map<std::string, size_t> cacheIndex;
    size_t cacheIndexed = 0;
    std::vector<size_t> cacheUnnamed;

    MvPlayerState player;
    MvPoseSnapshot fadeSource;

    // elapsedMs: the clock (a seam for tests) and its origin, in nanoseconds.
    int64_t (*nowNs)() = steadyClockNs;
    int64_t originNs = steadyClockNs();

    // Numbers the clip writer's temporary file names.
    unsigned temporarySerial = 0;

    // Whether rotations go eight lanes at a time where they can (tests compare both ways).
    bool wideLanes = lanes::wideAvailable();
};

// The one instance.
MvEngineState& engineState();

} // namespace vivengine
