#pragma once
// The runtime form of a read clip list: what sampling needs of its tracks, laid out for speed,
// made once when the list is read. The file image stays as it is (it is what the writer writes
// back); the form holds copies of the key times and of the rotation-vector keys, in columns.
//
// Items, in list order, say how each chunk is sampled:
//   Position  a position track with keys; its segment is found on a shared time column.
//   Group     kFormMinLanes to kFormLanes consecutive rotation-vector tracks with the same key
//             times, as lanes: their keys are held [key][component][lane], so one sample reads
//             two rows of memory in order and works on all lanes at once.
//   Chunk     anything else, sampled one chunk at a time as any list is.
// A time column that never goes back in time has its segment found once per sample for every
// track on it, by bisection from where the last sample left it.
//
// The form is a cache of the chunks as they were read. A read list's chunk headers are never
// changed in place (only cursors, node references and packed state, which sampling always takes
// from the chunks themselves); the one change a read list sees is a built chunk appended by the
// builders after the last one, and a list whose last chunk has a next is sampled the plain way.

#include "fixed.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vivengine {

struct MvChunk;
class MvClipList;

constexpr int kFormLanes = 64;   // most lanes in one group
constexpr int kFormMinLanes = 4; // fewer tracks in a run are sampled one at a time

struct MvTimeColumn
{
    std::vector<int32_t> t; // the usable keys' times, at least one
    bool ordered = false;   // never decreasing
    uint32_t hint = 0;      // the segment the last search found (ordered columns)
    // The last fraction worked out: at fractionTime within segment fractionSegment (tracks on
    // one column, a position and a group, ask for the same one).
    uint32_t fractionSegment = UINT32_MAX;
    int32_t fractionTime = 0;
    fixed fraction = 0;
};

// A segment whose target is not the next key but its equivalent a full turn longer or shorter.
struct MvFarTarget
{
    uint32_t lane;
    fixed target[3];
};

struct MvFormGroup
{
    uint32_t lanes = 0;      // tracks in the group
    uint32_t stride = 0;     // lanes rounded up to a multiple of 8
    std::vector<fixed> keys; // [key][component][lane], stride lanes a row, padding 0
    // Far targets of segment s (keys s and s + 1): far[farBegin[s] .. farBegin[s + 1]).
    std::vector<uint32_t> farBegin;
    std::vector<MvFarTarget> far;
};

struct MvFormItem
{
    enum Kind : uint8_t { Chunk, Position, Group };
    Kind kind = Chunk;
    uint32_t first = 0;  // index of the item's first chunk in the list
    uint32_t count = 1;  // chunks in the item
    uint32_t column = 0; // time column (Position, Group)
    uint32_t group = 0;  // MvFormGroup (Group)
};

struct MvClipForm
{
    MvChunk* chunks = nullptr; // the list's chunks when it was read, side by side in list order
    uint32_t chunkCount = 0;
    std::vector<MvTimeColumn> columns;
    std::vector<MvFormGroup> groups;
    std::vector<MvFormItem> items;
};

// The form of a list just read (no built chunks); nullptr when it has nothing to gain.
std::unique_ptr<MvClipForm> makeClipForm(const MvClipList& list);

} // namespace vivengine
