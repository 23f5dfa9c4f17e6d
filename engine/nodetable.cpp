/*
 * Keeps the engine's table of pose entries, which the samplers fill and the player and pose code
 * read by index or by name hash. Entries live in the shared engine state and are only appended
 * here, so an index stays good once handed out. Each append also pairs left and right names for
 * mirroring. Lookups scan in index order and compare hashes, never the names themselves.
 */
#include "nodetable.h"

#include "enginestate.h"

namespace vivengine {

// Order matters: on an empty table the root takes index 0 and "hip" index 1, and other code
// reaches the hip by a fixed index.
const char* const kStandardBoneNames[53] = {
    "hip",     "abdomen", "chest",    "neck",     "head",    "rCollar",  "rShldr",  "rForeArm",
    "rHand",   "lCollar", "lShldr",   "lForeArm", "lHand",   "rButtock", "rThigh",  "rShin",
    "rFoot",   "rToe",    "lButtock", "lThigh",   "lShin",   "lFoot",    "lToe",    "rThumb1",
    "rThumb2", "rThumb3", "rIndex1",  "rIndex2",  "rIndex3", "rMid1",    "rMid2",   "rMid3",
    "rRing1",  "rRing2",  "rRing3",   "rPinky1",  "rPinky2", "rPinky3",  "lThumb1", "lThumb2",
    "lThumb3", "lIndex1", "lIndex2",  "lIndex3",  "lMid1",   "lMid2",    "lMid3",   "lRing1",
    "lRing2",  "lRing3",  "lPinky1",  "lPinky2",  "lPinky3",
};

namespace {

bool isSideName(const std::string& name, char side)
{
    return !name.empty() && name[0] == side;
}

// Same name after the first letter: "lHand" and "rHand".
bool sameRest(const std::string& a, const std::string& b)
{
    // Both names must be non-empty, as compare throws when position 1 is past the end; the
    // isSideName tests before each call see to that.
    return a.size() == b.size() && a.compare(1, std::string::npos, b, 1, std::string::npos) == 0;
}

// Keeps mirrorPartner current for the entry just added at `index`.
void linkMirrorPartner(MvEngineState& s, int index)
{
    MvNodeEntry& added = s.nodes[index];
    if (!added.hasName)
        return;
    if (isSideName(added.name, 'l')) {
        for (int i = 0; i < s.nodeCount; ++i) {
            const MvNodeEntry& e = s.nodes[i];
            if (i != index && e.hasName && isSideName(e.name, 'r') &&
                sameRest(e.name, added.name)) {
                // Only the left entry stores the link. mirrorPose swaps once per stored link, so a
                // link on both sides would swap the pair back.
                added.mirrorPartner = i;
                break;
            }
        }
    }
    if (isSideName(added.name, 'r')) {
        // The first "r" entry of a name is the partner; later duplicates change nothing.
        for (int i = 0; i < s.nodeCount; ++i) {
            MvNodeEntry& e = s.nodes[i];
            if (i != index && e.hasName && e.mirrorPartner < 0 && isSideName(e.name, 'l') &&
                sameRest(e.name, added.name))
                e.mirrorPartner = index;
        }
    }
}

int appendEntry(uint32_t hash, uint32_t flags, const std::string_view* name)
{
    MvEngineState& s = engineState();
    if (s.nodeCount >= kMaxNodes)
        return -1;
    const int index = s.nodeCount++;
    MvNodeEntry& e = s.nodes[index];
    e = MvNodeEntry();
    e.flags = flags;
    e.nameHash = hash;
    if (name) {
        e.hasName = true;
        e.name.assign(name->data(), name->size());
    }
    // Runs last because pairing reads the name set above.
    linkMirrorPartner(s, index);
    return index;
}

} // namespace

uint32_t nameHash(std::string_view name)
{
    // Arithmetic wraps at 32 bits, and bytes from 128 up count as negative whatever the platform's
    // char is. "a" gives 5381 * 33 + 97 = 177670.
    uint32_t h = 5381;
    for (char c : name)
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return h;
}

int nodeCount()
{
    return engineState().nodeCount;
}

MvNodeEntry* nodeEntry(int index)
{
    MvEngineState& s = engineState();
    if (index < 0 || index >= s.nodeCount)
        return nullptr;
    return &s.nodes[index];
}

int findNodeIndex(uint32_t hash)
{
    const MvEngineState& s = engineState();
    for (int i = 0; i < s.nodeCount; ++i)
        if (s.nodes[i].nameHash == hash)
            return i;
    return -1;
}

MvNodeEntry* findNode(uint32_t hash)
{
    return nodeEntry(findNodeIndex(hash));
}

MvNodeEntry* findNodeByName(std::string_view name)
{
    return findNode(nameHash(name));
}

// An entry added this way has no name, so it never gets a mirror partner.
int addNode(uint32_t hash, uint32_t flags)
{
    return appendEntry(hash, flags, nullptr);
}

int addNamedNode(std::string_view name, uint32_t flags)
{
    return appendEntry(nameHash(name), flags, &name);
}

MvNodeEntry* findOrAddNamedNode(std::string_view name)
{
    if (MvNodeEntry* e = findNodeByName(name))
        return e;
    // A full table gives index -1, which nodeEntry turns into null.
    return nodeEntry(addNamedNode(name, 0));
}

// Pose values stay; only the marks saying they belong to this pass go.
void clearNodePassFlags()
{
    MvEngineState& s = engineState();
    for (int i = 0; i < s.nodeCount; ++i)
        s.nodes[i].flags &= ~kNodePassBits;
}

void registerStandardNodes()
{
    if (!findNodeByName("mvanims_root"))
        addNamedNode("mvanims_root", kNodeRoot);
    for (const char* name : kStandardBoneNames)
        if (!findNodeByName(name))
            addNamedNode(name, 0);
}

} // namespace vivengine
