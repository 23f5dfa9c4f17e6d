#pragma once
// Helpers for the sampling, player and editing tests: clips installed straight from bytes
// (node references resolved, cursors left as in the file) and packed tracks.

#include "clipfile.h"
#include "clipstore.h"
#include "fixed.h"
#include "nodetable.h"

#include "cliptestutil.h"

#include <gtest/gtest.h>

#include <string>

using namespace vivengine;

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
