#pragma once
// The clip store: clip lists addressed by integer handles, the clip cache of loaded clips by
// path, the builders that make new clips key by key, and the engine's millisecond clock.
// Process-wide state, used from one thread only.

#include "clipfile.h"
#include "fixed.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vivengine {

constexpr int kClipSlots = 20000;
constexpr int kFirstClipHandle = 10;

// Reorientation flags of a placed block.
constexpr uint32_t kBlockHor = 1;
constexpr uint32_t kBlockFacing = 4;
constexpr uint32_t kBlockIHor = 8;

struct MvHipSample;

// The record of one clip: its file, its handle and its one-pass duration, plus the placement
// fields a timeline gives each placed copy. Plain class, no virtual functions.
class MvBlock
{
public:
    std::string mPath;            // clip file path; the cache key
    std::string mName;            // file name without folder, cut before its first dot
    uint32_t mFlags = 13;         // kBlockHor | kBlockFacing | kBlockIHor by default
    float mSpeed = 1.0f;          // playback speed factor
    int32_t mStart = 0;           // in-point, timeline ms at this speed
    int32_t mLength = 0;          // out-point, timeline ms at this speed
    int32_t mBlendIn = 300;       // cross-fade from the previous block, ms
    int32_t mInternalBlend = 100; // cross-fade between passes of a looping block, ms
    float mPosOffset[3] = {0, 0, 0};
    float mFacingOffset = 0; // degrees about the vertical axis
    bool mMirror = false;
    int32_t mSlide = 0; // ms between the previous block's end and this start
    float mPlacement[7] = {0, 0, 0, 0, 0, 1, 0}; // x, y, z, angle (deg), axis x, y, z
    int32_t mDuration = 0;                       // one pass at speed 1.0, ms
    int32_t mHandle = -1;
    float mCycleOffset[3] = {0, 0, 0}; // hip travel added once per completed pass

    // One pass on the timeline, trunc(mDuration / mSpeed) ms; INT32_MIN when the quotient is no
    // 32-bit number (speed 0 or NaN). Below 1 the block plays as a single pass.
    int32_t passLength() const { return truncToInt(static_cast<float>(mDuration) / mSpeed); }

    // The pose the next block fades in from: the last millisecond of the block's last pass, as
    // the passes completed before it and its clip time trunc(((mLength - 1) mod p + 1) * mSpeed),
    // p the pass length (one pass when p < 1).
    struct EndPose
    {
        int64_t passes;
        int32_t clipTime;
    };
    EndPose endPose() const;

    // Builders on the block's own handle.
    void addPositionKey(const std::string& name, int32_t time, float x, float y, float z);
    void addRotationKey(const std::string& name, int32_t time, float angle, float ax, float ay,
                        float az);

    // The block on the player and its samples (player.h and sampling.h say what they do). The
    // data belongs to the store; these operations, which reach up to the player, are all in
    // mvblock.cpp.
    static void play(MvBlock* block, int32_t t, int32_t blend);
    static void cueEnd(MvBlock* block, int32_t startOffset);
    MvHipSample sampleBlockEnd(bool withoutPlacement);
    MvHipSample samplePassEnd(bool withoutPlacement);
};

// The list held by a handle, or nullptr (empty slot or handle outside the table).
MvClipList* clipList(int handle);
MvChunk* clipListHead(int handle);
// Puts a list into a handle's slot, releasing the list there before. Ignored outside the table.
void setClipList(int handle, std::unique_ptr<MvClipList> list);
// A fresh handle with an empty slot; -1 once the table is exhausted (handles are never reused).
int newClipHandle();

// 0 for an empty list; the last key time of a leading position track (0 without keys); else -1.
int32_t clipDuration(int handle);

// Flags given to new clips (the timeline's default reorientation flags).
void setDefaultClipFlags(uint32_t flags);

// A new block with the defaults and a fresh handle, appended to the clip cache (which owns it).
// nullptr when no handle is left.
MvBlock* newClip();

// Writes the handle's list to the path (extension added when missing) through a temporary
// file in the same folder renamed over the target, then releases the handle's list and replaces
// it by the file read back, with node references resolved against the node table.
// Returns false when the file could not be written: the existing file is then left intact, the
// handle keeps the list it had, and *error (when given) says why, as the system words it
// ("No space left on device").
bool writeClipFile(int handle, const std::string& path, std::string* error = nullptr);

// Writes the block's list to its mPath and points the cache entry of that path at it (a clone
// when the block is not itself cached). False when the file could not be written, with the
// reason in *error (when given); the block's list then stays as it was (writeClipFile) and the
// cache is left alone.
bool saveClip(MvBlock* block, std::string* error = nullptr);

// A copy sharing the handle; not cached, owned by the caller.
std::unique_ptr<MvBlock> cloneClip(const MvBlock& block);

// Number of blocks in the clip cache, and the one at an index (for tools and tests).
int clipCacheSize();
MvBlock* clipCacheAt(int index);

// Builders (types 1 and 3). nullptr when the chunk cannot be made.
MvChunk* findOrAddChunk(int handle, const std::string& name, uint32_t type);
void addPositionKey(int handle, const std::string& name, int32_t time, float x, float y, float z);
void addRotationKey(int handle, const std::string& name, int32_t time, float angle, float ax,
                    float ay, float az);

// Empties every slot of the clip list table.
void releaseAllClipLists();

// Milliseconds since setElapsedOrigin(), from the monotonic high-resolution clock.
int32_t elapsedMs();
void setElapsedOrigin();
// Replaces the clock with a function returning nanoseconds (the pad's stroke replay runs on its
// own clock; tests stand in for time); nullptr restores the monotonic clock.
void setElapsedClock(int64_t (*nowNs)());
// The clock function in use (the real one unless another was installed), so a caller that
// installs its own for a while can put the previous one back.
int64_t (*currentElapsedClock())();

// Returns every process-wide table (node table, clip lists, handle counter, cache, player) to
// its start state. For tests only.
void resetEngineForTests();

} // namespace vivengine
