// The four chunk samplers and the pass over a clip list. Key records are read in place from
// the payload (file layout); nothing here allocates.

#include "bytes.h"
#include "chunksampler.h"
#include "clipform.h"
#include "fxvec.h"
#include "nodetable.h"
#include "sampling.h"

namespace vivengine {

namespace {

inline int32_t le32(const uint8_t* p)
{
    return bytes::i32(p);
}

// Where a time falls among a track's keys: the key index i, the key the sample moves toward
// (i itself at or past the last key and for keys of equal time) and the fraction toward it.
struct KeySpan
{
    uint32_t i;
    uint32_t next;
    fixed u;
};

inline int32_t keyTime(const uint8_t* keys, uint32_t stride, uint32_t i)
{
    return le32(keys + size_t(i) * stride);
}

// The walk from the chunk's cursor. n must be at least 1.
template <uint32_t stride>
inline __attribute__((always_inline)) KeySpan walkKeys(const uint8_t* keys, uint32_t n,
                                                       uint32_t cursor, int32_t time)
{
    uint32_t i = cursor < n ? cursor : 0;
    if (time < keyTime(keys, stride, i))
        i = 0;
    // Eight keys at a time while all of them lie before the time, then one by one: the same
    // stop as the plain walk, without assuming the keys are sorted.
    while (i + 8 < n) {
        const uint8_t* k = keys + size_t(i + 1) * stride;
        // Bitwise on purpose: all eight compares are made, with no branch between them.
        const int past = int(time > le32(k)) & int(time > le32(k + stride)) &
                         int(time > le32(k + 2 * stride)) & int(time > le32(k + 3 * stride)) &
                         int(time > le32(k + 4 * stride)) & int(time > le32(k + 5 * stride)) &
                         int(time > le32(k + 6 * stride)) & int(time > le32(k + 7 * stride));
        if (!past)
            break;
        i += 8;
    }
    while (i < n - 1 && time > keyTime(keys, stride, i + 1))
        ++i;
    if (i == n - 1)
        return {i, i, 0};
    const int32_t t0 = keyTime(keys, stride, i);
    const int32_t t1 = keyTime(keys, stride, i + 1);
    if (t1 == t0)
        return {i, i + 1, 0};
    return {i, i + 1, fx::ratio(int64_t(time) - t0, int64_t(t1) - t0)};
}

// Keys that actually lie inside the payload; a count beyond it is never trusted.
inline uint32_t usableKeys(const MvChunk& c, uint32_t stride)
{
    const uint32_t room = c.payload ? c.payloadBytes / stride : 0;
    return c.keyCount < room ? c.keyCount : room;
}

inline void readVec(fixed out[3], const uint8_t* p)
{
    out[0] = le32(p);
    out[1] = le32(p + 4);
    out[2] = le32(p + 8);
}

// Fills a pending rotation for an entry: vector r, and what the entry keeps when |r| is at or
// below the threshold.
inline void pend(fx::PendingRotation& p, MvNodeEntry& e, const fixed r[3], fixed threshold,
                 fixed keepAngle, const fixed keepAxis[3])
{
    p.angle = &e.angle;
    p.axis = e.axis;
    p.r[0] = r[0], p.r[1] = r[1], p.r[2] = r[2];
    p.threshold = threshold;
    p.keepAngle = keepAngle;
    p.keepAxis[0] = keepAxis[0], p.keepAxis[1] = keepAxis[1], p.keepAxis[2] = keepAxis[2];
}

constexpr fixed kUpAxis[3] = {0, kFixedOne, 0};

void samplePosition(MvChunk& c, MvNodeEntry& e, int32_t time)
{
    const uint32_t n = usableKeys(c, kVectorKeySize);
    if (n == 0)
        return;
    // The cursor is only read: positions always search from the stored cursor.
    KeySpan s = walkKeys<kVectorKeySize>(c.payload, n, c.cursor, time);
    if (s.u < 0)
        s.u = 0;
    fixed a[3], b[3];
    readVec(a, c.payload + size_t(s.i) * kVectorKeySize + 4);
    readVec(b, c.payload + size_t(s.next) * kVectorKeySize + 4);
    fx::lerp(e.pos, a, b, s.u);
    for (int k = 0; k < 3; ++k)
        e.widePos[k] = e.pos[k];
    e.flags |= kNodeHasPosition | kNodeUpdated;
}

// The rotation samplers leave the angle and axis to the caller's batch; they return whether
// they filled `out`.
bool sampleRotationVector(MvChunk& c, MvNodeEntry& e, int32_t time, fx::PendingRotation& out)
{
    const uint32_t n = usableKeys(c, kVectorKeySize);
    if (n == 0)
        return false;
    const KeySpan s = walkKeys<kVectorKeySize>(c.payload, n, c.cursor, time);
    fixed r0[3], r1[3];
    readVec(r0, c.payload + size_t(s.i) * kVectorKeySize + 4);
    readVec(r1, c.payload + size_t(s.next) * kVectorKeySize + 4);

    // Far apart: the target may be shorter the other way round the circle.
    fixed far[3];
    if (fx::farTarget(r0, r1, far))
        r1[0] = far[0], r1[1] = far[1], r1[2] = far[2];

    fixed r[3];
    fx::lerp(r, r0, r1, s.u);
    // A length of 0 gives angle 0 about +y.
    pend(out, e, r, 0, 0, kUpAxis);
    e.flags |= kNodeHasRotation | kNodeUpdated;
    c.cursor = s.i;
    return true;
}

bool sampleAxisAngle(MvChunk& c, MvNodeEntry& e, int32_t time, fx::PendingRotation& out)
{
    const uint32_t n = usableKeys(c, kAxisAngleKeySize);
    if (n == 0)
        return false;
    KeySpan s = walkKeys<kAxisAngleKeySize>(c.payload, n, c.cursor, time);
    if (s.u < 0)
        s.u = 0;
    if (s.u > kFixedOne)
        s.u = kFixedOne;
    const uint8_t* k0 = c.payload + size_t(s.i) * kAxisAngleKeySize;
    const uint8_t* k1 = c.payload + size_t(s.next) * kAxisAngleKeySize;
    const fixed a0 = le32(k0 + 4);
    const fixed a1 = le32(k1 + 4);
    fixed v0[3], v1[3];
    readVec(v0, k0 + 8);
    readVec(v1, k1 + 8);

    fixed r0[3], r1[3], alt[3];
    fx::scale(r0, v0, a0);
    fx::scale(r1, v1, a1);
    fx::scale(alt, v1, a1 <= 0 ? fx::add(a1, fx::k360) : fx::sub(a1, fx::k360));
    const fixed* const candidates[2] = {r1, alt};
    const fixed* target = candidates[fx::nearerTurn(r0, candidates, fx::Ties::EarlierWins)];

    fixed r[3];
    fx::lerp(r, r0, target, s.u);
    // Nearly nothing: key i's angle and axis as they stand.
    pend(out, e, r, fx::kSmallAngle, a0, v0);
    e.flags |= kNodeHasRotation | kNodeUpdated;
    c.cursor = s.i;
    return true;
}

// Packed rotation records (big-endian groups).
constexpr uint32_t kAbsoluteRecord = 14;
constexpr uint32_t kDeltaRecord = 10;

struct PackedKey
{
    int32_t time;
    fixed angle;
    fixed axis[3];
};

inline uint32_t be24(const uint8_t* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}
inline int32_t signed24(const uint8_t* p)
{
    const uint32_t v = be24(p);
    return (v & 0x800000u) ? static_cast<int32_t>(v) - 0x1000000 : static_cast<int32_t>(v);
}
inline int32_t signed16(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(uint32_t(p[0]) << 8 | p[1]));
}
inline uint32_t recordSize(uint8_t first)
{
    return (first & 0x80) ? kDeltaRecord : kAbsoluteRecord;
}

// Applies one record to the running key. The caller has checked that it fits.
void decodeRecord(const uint8_t* p, PackedKey& k)
{
    if (p[0] & 0x80) {
        k.time = fx::add(k.time, p[0] & 0x7f);
        k.angle = static_cast<fixed>(be24(p + 1));
        k.axis[0] = fx::add(k.axis[0], signed16(p + 4));
        k.axis[1] = fx::add(k.axis[1], signed16(p + 6));
        k.axis[2] = fx::add(k.axis[2], signed16(p + 8));
    } else {
        k.time = static_cast<int32_t>(uint32_t(p[0]) << 8 | p[1]);
        k.angle = static_cast<fixed>(be24(p + 2));
        k.axis[0] = signed24(p + 5);
        k.axis[1] = signed24(p + 8);
        k.axis[2] = signed24(p + 11);
    }
}

// Where decoding of a packed track stops: its stream end, never past the payload; 0 when the
// stream holds no whole record (a track without keys).
inline uint32_t packedLimit(const MvChunk& c)
{
    if (!c.payload || c.payloadBytes < kPackedStateSize)
        return 0;
    uint32_t limit = static_cast<uint32_t>(le32(c.payload));
    if (limit > c.payloadBytes)
        limit = c.payloadBytes;
    if (limit <= kPackedStateSize ||
        kPackedStateSize + recordSize(c.payload[kPackedStateSize]) > limit)
        return 0;
    return limit;
}

bool samplePacked(MvChunk& c, MvNodeEntry& e, int32_t time, fx::PendingRotation& out)
{
    const uint32_t limit = packedLimit(c);
    if (limit == 0)
        return false;
    uint8_t* p = c.payload;

    PackedKey state{le32(p + 4), le32(p + 8), {le32(p + 12), le32(p + 16), le32(p + 20)}};
    uint32_t cursor = c.cursor;
    if (time < state.time)
        cursor = 0;
    // A cursor that does not point into the stream cannot be resumed from.
    if (cursor != 0 && (cursor < kPackedStateSize || cursor > limit))
        cursor = 0;
    PackedKey prev = state;
    if (cursor == 0) {
        cursor = kPackedStateSize;
        prev = PackedKey{0, 0, {0, 0, 0}};
    }
    PackedKey running = state;
    PackedKey next = prev;
    bool haveNext = false;
    while (cursor < limit) {
        const uint32_t size = recordSize(p[cursor]);
        if (size > limit - cursor)
            break;
        decodeRecord(p + cursor, running);
        if (running.time > time) {
            next = running;
            haveNext = true;
            break;
        }
        prev = running;
        cursor += size;
    }
    if (!haveNext)
        next = prev;

    fixed r0[3], r1[3], alt[3];
    fx::scale(r0, prev.axis, prev.angle);
    fx::scale(r1, next.axis, next.angle);
    fx::scale(alt, next.axis,
              next.angle > 0 ? fx::sub(next.angle, fx::k360) : fx::add(next.angle, fx::k360));
    const fixed* const candidates[2] = {r1, alt};
    const fixed* target = candidates[fx::nearerTurn(r0, candidates, fx::Ties::EarlierWins)];
    const fixed u = next.time == prev.time
                        ? 0
                        : fx::ratio(int64_t(time) - prev.time, int64_t(next.time) - prev.time);
    fixed r[3];
    fx::lerp(r, r0, target, u);
    // Nearly nothing: the previous key's angle and axis.
    pend(out, e, r, fx::kSmallAngle, prev.angle, prev.axis);
    e.flags |= kNodeHasRotation | kNodeUpdated;

    bytes::put(p + 4, static_cast<uint32_t>(prev.time));
    bytes::put(p + 8, static_cast<uint32_t>(prev.angle));
    bytes::put(p + 12, static_cast<uint32_t>(prev.axis[0]));
    bytes::put(p + 16, static_cast<uint32_t>(prev.axis[1]));
    bytes::put(p + 20, static_cast<uint32_t>(prev.axis[2]));
    c.cursor = cursor;
    return true;
}

} // namespace

uint32_t packedRecordCount(const MvChunk& chunk)
{
    if (chunk.chunkType != kPackedRotationTrack || chunk.payloadBytes < kPackedStateSize)
        return 0;
    uint32_t count = 0;
    for (uint32_t at = kPackedStateSize; at < chunk.payloadBytes; ++count) {
        const uint32_t size = recordSize(chunk.payload[at]);
        if (at + size > chunk.payloadBytes)
            break;
        at += size;
    }
    return count;
}

bool trackHasKeys(const MvChunk& c)
{
    switch (c.chunkType) {
    case kPositionTrack:
    case kRotationVectorTrack:
        return usableKeys(c, kVectorKeySize) > 0;
    case kAxisAngleTrack:
        return usableKeys(c, kAxisAngleKeySize) > 0;
    case kPackedRotationTrack:
        return packedLimit(c) != 0;
    default:
        return false;
    }
}

void sampleChunks(MvChunk* first, int32_t time)
{
    // Rotations are finished in batches, in list order, so a later chunk of the same bone
    // still wins.
    constexpr int kBatch = 64;
    fx::PendingRotation pending[kBatch];
    int count = 0;
    for (MvChunk* c = first; c; c = c->next) {
        MvNodeEntry* e = c->nodeRef;
        if (!e)
            continue;
        bool pended = false;
        switch (c->chunkType) {
        case kPositionTrack:
            samplePosition(*c, *e, time);
            break;
        case kRotationVectorTrack:
            pended = sampleRotationVector(*c, *e, time, pending[count]);
            break;
        case kAxisAngleTrack:
            pended = sampleAxisAngle(*c, *e, time, pending[count]);
            break;
        case kPackedRotationTrack:
            pended = samplePacked(*c, *e, time, pending[count]);
            break;
        default:
            break;
        }
        if (pended && ++count == kBatch) {
            for (int i = 0; i < count; ++i)
                fx::finish(pending[i]);
            count = 0;
        }
    }
    for (int i = 0; i < count; ++i)
        fx::finish(pending[i]);
}

void sampleOneChunk(MvChunk& c, int32_t time)
{
    MvNodeEntry* e = c.nodeRef;
    if (!e)
        return;
    fx::PendingRotation pending;
    bool pended = false;
    switch (c.chunkType) {
    case kPositionTrack:
        samplePosition(c, *e, time);
        break;
    case kRotationVectorTrack:
        pended = sampleRotationVector(c, *e, time, pending);
        break;
    case kAxisAngleTrack:
        pended = sampleAxisAngle(c, *e, time, pending);
        break;
    case kPackedRotationTrack:
        pended = samplePacked(c, *e, time, pending);
        break;
    default:
        break;
    }
    if (pended)
        fx::finish(pending);
}

void sampleClipList(MvChunk* head, int32_t time)
{
    if (head && head->form && sampleWithForm(*head->form, head, time))
        return;
    sampleChunks(head, time);
}

} // namespace vivengine
