#pragma once
// One clip of every track type, for the tests that follow each type through an edit.

#include "clipbytes.h"
#include "clipfile.h"
#include "nodetable.h"

#include <cstdint>

// One second of every track type: the hip walks x 0 .. 10 at height hipY (position), the neck
// turns 10 .. 50 degrees about +y (rotation vectors), the head 0 .. 40 about +x (axis-angle), the
// left hand 30 .. 60 about +z (packed records). Values are 16.16 fixed point.
//   time      0 ............................ 1000
//   hip       x 0 ........................... x 10
//   neck      10 deg +y ..................... 50 deg +y
//   head      0 deg +x ...................... 40 deg +x
//   lHand     30 deg +z ..................... 60 deg +z
inline ClipBytes everyTrackTypeClip(int32_t hipY)
{
    using namespace vivengine;
    constexpr int32_t k10 = 10 << 16, k30 = 30 << 16, k40 = 40 << 16, k50 = 50 << 16,
                      k60 = 60 << 16, kOne = 1 << 16;
    ClipBytes b;
    b.header(nameHash("hip"), kPositionTrack, 2, 56);
    b.vectorKey(0, 0, hipY, 0).vectorKey(1000, k10, hipY, 0);
    b.header(nameHash("neck"), kRotationVectorTrack, 2, 112);
    b.vectorKey(0, 0, k10, 0).vectorKey(1000, 0, k50, 0);
    b.header(nameHash("head"), kAxisAngleTrack, 2, 208);
    b.axisAngleKey(0, 0, kOne, 0, 0).axisAngleKey(1000, k40, kOne, 0, 0);
    ClipBytes records;
    absoluteRecord(records, 0, k30, 0, 0, kOne);
    absoluteRecord(records, 1000, k60, 0, 0, kOne);
    b.header(nameHash("lHand"), kPackedRotationTrack, 0, 0);
    b.u32(kPackedStateSize + static_cast<uint32_t>(records.size()));
    for (int i = 0; i < 5; ++i)
        b.i32(0);
    b.bytes.insert(b.bytes.end(), records.bytes.begin(), records.bytes.end());
    return b;
}
