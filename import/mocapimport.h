#pragma once
// Turning one take of a source into clip keys for the standard figure: the frame range, the
// resampling times, the retargeted rotations as rotation keys and the hip's travel as position
// keys, all through the clip store's builders (which thin constant runs).

#include "retarget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kMinImportFps = 1;
constexpr int kMaxImportFps = 1000; // clip times are whole milliseconds

struct MvImportOptions
{
    bool sourceTimes = false; // a key at each source frame (fps unused)
    int fps = 30;
    long firstFrame = 0; // source frames, counted from 0
    long lastFrame = -1; // -1: the take's last frame
};

// The part of a take an import covers, in seconds from the take's start.
struct MvFrameSpan
{
    long first = 0, last = 0; // source frames
    double start = 0, end = 0;
};

// The span of frames first..last (last -1 = the take's last frame). False with *error when the
// frames lie outside the take or the span holds fewer than two frames.
bool frameSpan(const MvTake& take, long first, long last, MvFrameSpan* span, std::string* error);

// One resampled frame: the source time it shows (seconds) and its clip time (ms).
struct MvSampleTime
{
    double seconds = 0; // span start + ms / 1000
    int32_t ms = 0;
};

// Samples every 1/fps second from the span's start (clip times k * 1000 / fps truncated), and a
// last one at the span's end (rounded to the ms), so the clip lasts as long as the frames. Each
// sample shows the source at its clip time exactly.
std::vector<MvSampleTime> sampleTimes(const MvFrameSpan& span, int fps);

// A key at every source frame of the span: each at the frame's clip time rounded to the
// millisecond (the instant the fidelity check compares at), frames that fall on one millisecond
// taking one key.
std::vector<MvSampleTime> sourceFrameTimes(const MvTake& take, const MvFrameSpan& span);

// Clip time of a source time: whole milliseconds from the span's start, rounded.
int32_t clipMs(double seconds, const MvFrameSpan& span);

struct MvImportSummary
{
    int samples = 0;       // clip frames written
    int32_t duration = 0;  // ms, the clip's last key time
    long sourceFrames = 0; // source frames in the span
    double sourceFps = 0;  // source frames a second over the span
    double ankleFloor = 0; // lowest source ankle height (source units), NAN without ankles
};

// Writes the keys of the span into the clip handle: the hip's position track first, then one
// rotation track per mapped figure bone, in figure order. False with *error (nothing useful in
// the handle then) when the clip would hold more keys than a track takes or the hip would
// travel beyond the clip's number range.
// `progress`, when given, hears after each key frame how many are done of how many; returning
// false stops the import (false, *error empty).
using MvImportProgress = std::function<bool(size_t done, size_t total)>;
bool importTake(const MvMocapSource& source, const MvTake& take, const MvRig& rig,
                const MvTargetSkeleton& target, const MvImportOptions& options, int handle,
                MvImportSummary* summary, std::string* error,
                const MvImportProgress& progress = MvImportProgress());

// The clip key of an import rotation q (a turn v -> q v q*, as the import's math reads it): its
// angle in degrees and its axis, the engine's own sense. The timeline shows it as the host
// quaternion DzQuat(-axis, angle), which turns vectors the same way.
void clipRotationKey(const DzQuat& q, float* angle, float axis[3]);
