/*
 * Puts the contents of clip chunks into words and counts. The two reason functions return an empty
 * string when there is nothing to explain, so a caller can test the result itself. Bones are named
 * through the node table where it knows them.
 */
#include "clipdescribe.h"

#include "clipedit.h"
#include "nodetable.h"

using namespace vivengine;

namespace {

std::string boneOf(const MvChunk& c)
{
    // The hash stands in when the table has no entry for it, or has one without a name.
    const MvNodeEntry* e = findNode(c.nodeHash);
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

// Walks the records that follow the leading state block, reading each size from the top bit of its
// first byte. With 40 bytes after the state, records of 14, 10 and 10 bytes leave 6 over, and the
// count is 3.
uint32_t packedRecordCount(const MvChunk& chunk)
{
    if (chunk.chunkType != kPackedRotationTrack || chunk.payloadBytes < kPackedStateSize)
        return 0;
    uint32_t count = 0;
    // Absolute records (top bit 0) take 14 bytes, delta records 10.
    for (uint32_t at = kPackedStateSize; at < chunk.payloadBytes; ++count) {
        const uint32_t size = (chunk.payload[at] & 0x80) ? 10 : 14;
        // A record cut short by the end of the payload is not counted.
        if (at + size > chunk.payloadBytes)
            break;
        at += size;
    }
    return count;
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
    // resampleCopiesTrack alone decides whether the track is carried over. The tests below only
    // find words for a refusal.
    if (resampleCopiesTrack(c))
        return std::string();
    if (!c.nodeRef || !c.nodeRef->hasName)
        return "no bone of that name is known (hash " + std::to_string(c.nodeHash) + ")";
    switch (c.chunkType) {
    case kPositionTrack:
    case kAxisAngleTrack:
    case kRotationVectorTrack:
    case kPackedRotationTrack:
        return "the track holds no keys";
    default:
        return "type " + std::to_string(c.chunkType) + " is no track type";
    }
}
