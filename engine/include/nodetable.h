#pragma once
// The node table: one entry per bone name, process-wide. Chunks refer to entries, sampling
// writes its pose into them, and callers read the pose back bone by bone.
//
// Entries are never removed; lookups scan from entry 0 and the first match wins. After the
// standard registration entry 0 is "mvanims_root" (flag kNodeRoot) and entry 1 is the hip.

#include "fixed.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vivengine {

constexpr int kMaxNodes = 800;
constexpr int kHipNode = 1;

constexpr uint32_t kNodeHasPosition = 1; // received a position in this pass
constexpr uint32_t kNodeHasRotation = 2; // received a rotation in this pass
constexpr uint32_t kNodeUpdated = 8;     // updated in this pass
constexpr uint32_t kNodePassBits = kNodeHasPosition | kNodeHasRotation | kNodeUpdated;
constexpr uint32_t kNodeRoot = 0x8000;

struct MvNodeEntry
{
    uint32_t flags = 0;
    uint32_t nameHash = 0;
    fixed pos[3] = {0, 0, 0};
    // The position in 64 bits (see entryPosition): the placed hip can lie beyond the table's
    // range, and pos then holds it saturated.
    wide widePos[3] = {0, 0, 0};
    fixed angle = 0;           // degrees
    fixed axis[3] = {0, 0, 0}; // unit axis
    bool hasName = false;      // entries made from a file's unknown hash have none
    std::string name;
    // For a named entry "l<rest>": index of the first entry named "r<rest>", else -1.
    // Kept up to date as entries are added, so mirroring never compares strings.
    int mirrorPartner = -1;
};

// Component i of an entry's position in 64 bits. A pos written on its own, without widePos (as
// tests do), is taken as it stands.
inline wide entryPosition(const MvNodeEntry& e, int i)
{
    return fxSaturate(e.widePos[i]) == e.pos[i] ? e.widePos[i] : e.pos[i];
}
inline void setEntryPosition(MvNodeEntry& e, int i, wide v)
{
    e.widePos[i] = v;
    e.pos[i] = fxSaturate(v);
}

// h = 5381; h = h * 33 + c for each byte taken as signed 8-bit, modulo 2^32.
uint32_t nameHash(std::string_view name);

int nodeCount();
MvNodeEntry* nodeEntry(int index);                  // nullptr outside 0 .. nodeCount() - 1
int findNodeIndex(uint32_t hash);                   // -1 when absent
MvNodeEntry* findNode(uint32_t hash);               // nullptr when absent
MvNodeEntry* findNodeByName(std::string_view name); // the first entry with the name's hash

// Adds an entry; returns its index, or -1 when the table is full (nothing is added).
int addNode(uint32_t hash, uint32_t flags); // no name
int addNamedNode(std::string_view name, uint32_t flags);
// The entry for a name, adding a named entry with flags 0 when absent; nullptr when full.
MvNodeEntry* findOrAddNamedNode(std::string_view name);

// Clears bits 0, 1 and 3 of every entry's flags (done before every player pass).
void clearNodePassFlags();

// Registers "mvanims_root" (flags kNodeRoot) and the 53 standard bones (flags 0), in the
// standard order, as the main pane does. Entries already present are not added twice.
void registerStandardNodes();

// The standard bone names in table order, without the root (53 names, "hip" first).
extern const char* const kStandardBoneNames[53];

} // namespace vivengine
