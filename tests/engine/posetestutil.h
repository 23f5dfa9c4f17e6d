#pragma once
// Helpers for the sampling, player and editing tests: clips installed straight from bytes
// (node references resolved, cursors left as in the file) and packed-record builders.

#include "clipfile.h"
#include "clipstore.h"
#include "fixed.h"
#include "nodetable.h"

#include "cliptestutil.h"

#include <gtest/gtest.h>

#include <string>

constexpr fixed F(double v)
{
    return static_cast<fixed>(v * 65536.0);
}

// Reads the bytes as a clip into a fresh handle and ties its chunks to the node table by hash
// (without priming: cursors and packed state stay as written). -1 when rejected.
inline int installClip(const ClipBytes& b)
{
    std::unique_ptr<MvClipList> list = readClipBytes(b.data(), b.size());
    if (!list)
        return -1;
    for (auto& c : list->chunks)
        c->nodeRef = findNode(c->nodeHash);
    const int handle = newClipHandle();
    setClipList(handle, std::move(list));
    return handle;
}

inline void absoluteRecord(ClipBytes& b, uint32_t time, uint32_t angle, int32_t ax, int32_t ay,
                           int32_t az)
{
    b.be(time & 0x7fff, 2).be(angle & 0xffffff, 3);
    b.be(static_cast<uint32_t>(ax) & 0xffffff, 3);
    b.be(static_cast<uint32_t>(ay) & 0xffffff, 3);
    b.be(static_cast<uint32_t>(az) & 0xffffff, 3);
}

inline void deltaRecord(ClipBytes& b, uint32_t step, uint32_t angle, int32_t dx, int32_t dy,
                        int32_t dz)
{
    b.be(0x80 | (step & 0x7f), 1).be(angle & 0xffffff, 3);
    b.be(static_cast<uint32_t>(dx) & 0xffff, 2);
    b.be(static_cast<uint32_t>(dy) & 0xffff, 2);
    b.be(static_cast<uint32_t>(dz) & 0xffff, 2);
}

// A one-chunk packed track from already encoded records.
inline ClipBytes packedClip(const std::string& bone, const ClipBytes& records)
{
    ClipBytes b;
    b.header(nameHash(bone), kPackedRotationTrack, 0, 0);
    b.u32(kPackedStateSize + static_cast<uint32_t>(records.size()));
    for (int i = 0; i < 5; ++i)
        b.i32(0);
    b.bytes.insert(b.bytes.end(), records.bytes.begin(), records.bytes.end());
    return b;
}

struct Rot
{
    fixed angle;
    fixed ax, ay, az;
    bool operator==(const Rot& o) const
    {
        return angle == o.angle && ax == o.ax && ay == o.ay && az == o.az;
    }
};

inline Rot rotationOf(const MvNodeEntry& e)
{
    return Rot{e.angle, e.axis[0], e.axis[1], e.axis[2]};
}

inline std::ostream& operator<<(std::ostream& os, const Rot& r)
{
    return os << "(" << r.angle << " | " << r.ax << ", " << r.ay << ", " << r.az << ")";
}
