/*
 * Puts into words what a chunk's type, key count and node say about a clip, with an empty string
 * from either reason function meaning there is nothing to explain.
 */
#include "clipdescribe.h"

#include "clipedit.h"
#include "nodetable.h"

using namespace vivengine;

namespace {

std::string boneOf(const MvChunk& c)
{
    const MvNodeEntry* e = findNode(c.nodeHash);
    // A hash without a named entry is printed as a number, so the message still tells which track
    // it means.
    return e && e->hasName ? e->name : "hash " + std::to_string(c.nodeHash);
}

} // namespace

const char* trackTypeName(uint32_t type)
{
    switch (type) {
    case kPositionTrack:
        return "position";
    case kAxisAngleTrack:
        return "axisAngle";
    case kRotationVectorTrack:
        return "rotationVector";
    case kPackedRotationTrack:
        return "packedRotation";
    default:
        return "other";
    }
}

std::string durationReason(const MvChunk* head)
{
    if (!head)
        return "the clip has no chunks";
    if (head->chunkType != kPositionTrack)
        return std::string("the first chunk is a ") + trackTypeName(head->chunkType) + " track (" +
               boneOf(*head) +
               "); a clip's duration is the last key time of a position track that comes first";
    if (head->keyCount == 0)
        return "the leading position track (" + boneOf(*head) + ") holds no keys";
    return std::string();
}

std::string notCarriedReason(const MvChunk& c)
{
    if (resampleCopiesTrack(c))
        return std::string();
    if (!c.nodeRef || !c.nodeRef->hasName)
        return "no bone of that name is known (hash " + std::to_string(c.nodeHash) + ")";
    switch (c.chunkType) {
    case kPositionTrack:
    case kAxisAngleTrack:
    case kRotationVectorTrack:
    case kPackedRotationTrack:
        // Reached by elimination: the bone is known and the type is a track, yet
        // resampleCopiesTrack said no. keyCount is not tested here, so a new ground for refusal
        // there needs its own case.
        return "the track holds no keys";
    default:
        return "type " + std::to_string(c.chunkType) + " is no track type";
    }
}
