/*
 * Drives bytes through the whole capture import and aborts as soon as a result breaks a rule. A
 * parsed source gives takes; each usable take gets a bone map chosen from its animated joints, a
 * rig built from that map, and one import per frame rate into a fresh clip handle. The finished
 * clip is then read back through its chunk list. The engine is reset and its nodes registered
 * before parsing, since the clip handles and chunk lists live there.
 */
#include "mocapfuzz.h"

#include "bonemap.h"
#include "clipfile.h"
#include "clipstore.h"
#include "figuretarget.h"
#include "mocapimport.h"
#include "mocapreader.h"
#include "nodetable.h"

#include <cstdlib>

using namespace vivengine;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The clip the import built: the hip's position first, rising key times, rotation vectors of
// at most 180 degrees (with a little room for 16.16 rounding).
void checkClip(int handle, int32_t duration)
{
    const MvChunk* c = clipListHead(handle);
    check(c && c->chunkType == kPositionTrack && c->nodeHash == nameHash("hip"));
    check(clipDuration(handle) == duration);
    for (; c; c = c->next) {
        check(c->chunkType == kPositionTrack || c->chunkType == kRotationVectorTrack);
        // Below any 32-bit time, so the first key is held only to the range 0 to duration.
        int64_t last = INT64_MIN;
        for (uint32_t k = 0; k < c->keyCount; ++k) {
            // A key is a 32-bit time followed by three 16.16 numbers at offsets 4, 8 and 12.
            const uint8_t* key = c->payload + k * kVectorKeySize;
            const int32_t t = readLe32(key);
            check(t > last && t >= 0 && t <= duration);
            last = t;
            if (c->chunkType == kRotationVectorTrack) {
                double sum = 0;
                for (int i = 0; i < 3; ++i) {
                    const double v = readLe32(key + 4 + 4 * i) / 65536.0;
                    sum += v * v;
                }
                // Squares are compared, which saves the root: (0, 180, 0) gives 32400 against a
                // limit of about 32403.6.
                check(sum <= 180.01 * 180.01);
            }
        }
    }
}

} // namespace

bool fuzzMocapBytes(const uint8_t* data, size_t size)
{
    // Every input starts from the same engine, so a crash replays from its input alone.
    resetEngineForTests();
    registerStandardNodes();
    MvMocapSource source;
    std::string why;
    if (!readMocapBytes(data, size, "bvh", &source, &why)) {
        check(!why.empty());
        return false;
    }
    static const MvTargetSkeleton figure = standardFigureTarget();
    bool made = false;
    for (const MvTake& take : source.takes) {
        why = takeProblem(source, take);
        if (!why.empty())
            continue;
        const std::vector<int> keyed = animatedJoints(source, take);
        const MvBoneMap* map = chooseBoneMap(source, keyed);
        if (!map)
            continue;
        MvRig rig;
        // Once a map has been chosen, failing to build a rig from it is a finding, not a refusal.
        check(buildRig(source, bindBoneMap(*map, source, keyed), figure, &rig, &why));
        for (int fps : {30, 7}) {
            MvImportOptions options;
            options.fps = fps;
            MvImportSummary summary;
            const int handle = newClipHandle();
            if (!importTake(source, take, rig, figure, options, handle, &summary, &why)) {
                check(!why.empty());
                continue;
            }
            check(summary.samples >= 2);
            checkClip(handle, summary.duration);
            made = true;
        }
    }
    return made;
}
