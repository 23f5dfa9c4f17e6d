#pragma once
// Turning a sample motion into a clip: the motion is posed 30 times a second, every pose is
// converted to engine keys (the hip's position in clip units, each bone's rotation as an angle
// about the axis the host sees negated) and the clip is written through the engine.

#include "samplepose.h"

#include <functional>
#include <string>

struct SampleMotion
{
    const char* folder; // under vivBlocks/Vivanto
    const char* name;   // file name without ".mva"
    int durationMs;     // one pass
    // The pose at a time in ms, 0 .. durationMs. A looping motion gives the same pose at both
    // ends, apart from the hip's travel.
    std::function<SamplePose(double ms)> pose;
};

// The bones every sample clip drives, in the order of their tracks (the hip's position first).
extern const char* const kSampleBones[23];

// Builds the motion's clip in the engine's store (a fresh handle) and gives the handle, or -1
// when the store has no handle left.
int buildSampleClip(const SampleMotion& motion);

// Builds the clip and writes it to path (".mva" added when missing). False when it could not be
// written.
bool writeSampleClip(const SampleMotion& motion, const std::string& path);
