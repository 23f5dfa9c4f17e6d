#include "nodetable.h"

#include <array>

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

// Fixed storage so that entry pointers held by chunks stay valid while the table grows.
std::array<MvNodeEntry, kMaxNodes> gNodes;
int gNodeCount = 0;

bool isSideName(const std::string& name, char side)
{
    return !name.empty() && name[0] == side;
}

// Same name after the first letter: "lHand" and "rHand".
bool sameRest(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && a.compare(1, std::string::npos, b, 1, std::string::npos) == 0;
}

// Keeps mirrorPartner current for the entry just added at `index`.
void linkMirrorPartner(int index)
{
    MvNodeEntry& added = gNodes[index];
    if (!added.hasName)
        return;
    if (isSideName(added.name, 'l')) {
        for (int i = 0; i < gNodeCount; ++i) {
            const MvNodeEntry& e = gNodes[i];
            if (i != index && e.hasName && isSideName(e.name, 'r') &&
                sameRest(e.name, added.name)) {
                added.mirrorPartner = i;
                break;
            }
        }
    }
    if (isSideName(added.name, 'r')) {
        // The first "r" entry of a name is the partner; later duplicates change nothing.
        for (int i = 0; i < gNodeCount; ++i) {
            MvNodeEntry& e = gNodes[i];
            if (i != index && e.hasName && e.mirrorPartner < 0 && isSideName(e.name, 'l') &&
                sameRest(e.name, added.name))
                e.mirrorPartner = index;
        }
    }
}

int appendEntry(uint32_t hash, uint32_t flags, const std::string_view* name)
{
    if (gNodeCount >= kMaxNodes)
        return -1;
    const int index = gNodeCount++;
    MvNodeEntry& e = gNodes[index];
    e = MvNodeEntry();
    e.flags = flags;
    e.nameHash = hash;
    if (name) {
        e.hasName = true;
        e.name.assign(name->data(), name->size());
    }
    linkMirrorPartner(index);
    return index;
}

} // namespace

uint32_t nameHash(std::string_view name)
{
    uint32_t h = 5381;
    for (char c : name)
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return h;
}

int nodeCount()
{
    return gNodeCount;
}

MvNodeEntry* nodeEntry(int index)
{
    if (index < 0 || index >= gNodeCount)
        return nullptr;
    return &gNodes[index];
}

int findNodeIndex(uint32_t hash)
{
    for (int i = 0; i < gNodeCount; ++i)
        if (gNodes[i].nameHash == hash)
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
    return nodeEntry(addNamedNode(name, 0));
}

void clearNodePassFlags()
{
    for (int i = 0; i < gNodeCount; ++i)
        gNodes[i].flags &= ~kNodePassBits;
}

void registerStandardNodes()
{
    if (!findNodeByName("mvanims_root"))
        addNamedNode("mvanims_root", kNodeRoot);
    for (const char* name : kStandardBoneNames)
        if (!findNodeByName(name))
            addNamedNode(name, 0);
}

// Used by resetEngineForTests only.
void resetNodeTableForTests()
{
    for (int i = 0; i < gNodeCount; ++i)
        gNodes[i] = MvNodeEntry();
    gNodeCount = 0;
}
