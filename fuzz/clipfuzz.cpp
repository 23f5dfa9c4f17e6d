#include "clipfuzz.h"

#include "clipedit.h"
#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace vivengine;

namespace {

// Forward, then back before the first key, then forward again past the end.
const int32_t kTimes[] = {0,  1,  17, 33,   34,      100,       250,       1000, 999,
                          50, -5, 0,  5000, 1 << 20, INT32_MAX, INT32_MIN, 66};

} // namespace

bool fuzzClipBytes(const uint8_t* data, size_t size)
{
    // Every input starts from the same engine, so a crash replays from its input alone.
    resetEngineForTests();
    registerStandardNodes();
    const int handle = newClipHandle();
    if (!loadClipBytes(data, size, handle))
        return false;

    MvChunk* head = clipListHead(handle);
    float pos[3];
    float angle;
    float axis[3];
    for (int32_t t : kTimes) {
        clearNodePassFlags();
        sampleClipList(head, t);
        getNodePosition("hip", pos);
        getNodeRotation("lHand", &angle, axis);
    }
    const int32_t duration = clipDuration(handle);
    const float still[7] = {0, 0, 0, 0, 0, 1, 0};
    const float placed[7] = {12.5f, -3, 40, 135, 0, 1, 0};
    const float tilted[7] = {-1, 2, 3, -90, 1, 1, 0};
    const float loop[3] = {30, 0, -7.25f};
    const float noLoop[3] = {0, 0, 0};
    for (int32_t t : {duration, duration / 2, 0, 40, -40}) {
        sampleClip(handle, t, still, noLoop, false);
        sampleClip(handle, t, placed, loop, true);
        sampleClip(handle, t, tilted, loop, false);
        mirrorPose();
    }

    // Whatever the reader accepts, the writer lays out so that it reads back the same.
    std::vector<uint8_t> written;
    if (clipListBytes(head, written)) {
        const std::unique_ptr<MvClipList> back = readClipBytes(written.data(), written.size());
        if (!back)
            std::abort();
        const MvChunk* a = head;
        const MvChunk* b = back->head();
        for (; a && b; a = a->next, b = b->next) {
            if (a->nodeHash != b->nodeHash || a->chunkType != b->chunkType ||
                a->keyCount != b->keyCount || b->cursor != 0 ||
                a->payloadBytes != b->payloadBytes ||
                std::memcmp(a->payload, b->payload, b->payloadBytes) != 0)
                std::abort();
        }
        if (a || b)
            std::abort();
    }

    // The player over the clip: a fade in, passes with loop offsets, a cued pose, block ends
    // (a clip of duration 0 or -1 has passes of no length).
    startClip(handle, 0, 100, 300, 100, placed, loop, false);
    for (int32_t dt : {0, 16, 33, 250, 1000, 0, 40000})
        advancePlayer(dt);
    cueFromPose(handle, duration, 20, tilted, loop, true);
    advancePlayer(0);
    // Timeline lengths stay within ten minutes, as the timeline keeps them.
    const int32_t pass = std::clamp(duration, -1, 600000);
    MvBlock block;
    block.mHandle = handle;
    block.mDuration = pass;
    for (float speed : {1.0f, 0.5f, 3.0f}) {
        block.mSpeed = speed;
        for (int32_t length : {0, 1, 61, pass, pass * 2 + 30}) {
            block.mLength = length;
            block.sampleBlockEnd(false);
            block.samplePassEnd(true);
            MvBlock::cueEnd(&block, 10);
            MvBlock::play(&block, 5, -1);
            advancePlayer(0);
        }
    }

    // Resampling writes the sampled values back through the builders.
    const int copy = newClipHandle();
    resampleRange(copy, handle, -20, 120);
    clipDuration(copy);
    return true;
}
