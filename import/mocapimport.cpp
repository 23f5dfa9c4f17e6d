#include "mocapimport.h"

#include "clipfile.h"
#include "clipstore.h"

#include <cmath>

using namespace vivengine;

namespace {

// Clip positions are 16.16 fixed point; stay clear of the edge of the range.
constexpr double kMaxClipUnits = 32767.0;

} // namespace

bool frameSpan(const MvTake& take, long first, long last, MvFrameSpan* span, std::string* error)
{
    const long count = static_cast<long>(take.frameTimes.size());
    if (last < 0)
        last = count - 1;
    if (first < 0 || first >= count || last >= count) {
        *error = "the take has frames 0 to " + std::to_string(count - 1);
        return false;
    }
    if (last <= first) {
        *error = last == first ? "the frames chosen are a single frame"
                               : "the last frame chosen lies before the first";
        return false;
    }
    span->first = first;
    span->last = last;
    span->start = take.frameTimes[first];
    span->end = take.frameTimes[last];
    return true;
}

std::vector<MvSampleTime> sampleTimes(const MvFrameSpan& span, int fps)
{
    std::vector<MvSampleTime> out;
    const double length = span.end - span.start;
    // A sample within a thousandth of a frame of the end is the end: frame times read from
    // text as single floats (1/30 as 0.0333333) land a few microseconds off.
    const double tolerance = 1e-3 / fps;
    // Each key shows the source at its own whole millisecond, not at k / fps a fraction later.
    for (long k = 0; static_cast<double>(k) / fps < length - tolerance; ++k) {
        MvSampleTime s;
        s.ms = static_cast<int32_t>(static_cast<int64_t>(k) * 1000 / fps);
        s.seconds = span.start + s.ms / 1000.0;
        out.push_back(s);
    }
    // The last key shows the take's last frame, so the clip lasts as long as the take and its
    // end is not a held copy of the last frame.
    MvSampleTime last;
    last.ms = static_cast<int32_t>(std::llround(length * 1000));
    last.seconds = span.start + last.ms / 1000.0;
    if (out.empty() || last.ms > out.back().ms)
        out.push_back(last);
    else
        out.back() = last;
    return out;
}

int32_t clipMs(double seconds, const MvFrameSpan& span)
{
    // Rounded: frame times written to a few decimals (1/30 as 0.03333333) land a hair early.
    return static_cast<int32_t>(std::llround((seconds - span.start) * 1000.0));
}

std::vector<MvSampleTime> sourceFrameTimes(const MvTake& take, const MvFrameSpan& span)
{
    std::vector<MvSampleTime> out;
    for (long f = span.first; f <= span.last; ++f) {
        MvSampleTime s;
        s.ms = clipMs(take.frameTimes[f], span);
        s.seconds = span.start + s.ms / 1000.0;
        if (out.empty() || s.ms > out.back().ms)
            out.push_back(s);
    }
    return out;
}

void clipRotationKey(const DzQuat& q, float* angle, float axis[3])
{
    DzVec3 a;
    double radians = 0;
    q.getValue(a, radians);
    *angle = static_cast<float>(radians * 57.2957763671875);
    axis[0] = a.m_x;
    axis[1] = a.m_y;
    axis[2] = a.m_z;
}

bool importTake(const MvMocapSource& source, const MvTake& take, const MvRig& rig,
                const MvTargetSkeleton& target, const MvImportOptions& options, int handle,
                MvImportSummary* summary, std::string* error, const MvImportProgress& progress)
{
    MvFrameSpan span;
    if (!frameSpan(take, options.firstFrame, options.lastFrame, &span, error))
        return false;
    const std::vector<MvSampleTime> times =
        options.sourceTimes ? sourceFrameTimes(take, span) : sampleTimes(span, options.fps);
    if (times.size() < 2) {
        *error = "the frames chosen last less than a millisecond";
        return false;
    }
    if (times.size() > kBuiltChunkKeys) {
        *error = "the take would make " + std::to_string(times.size()) + " frames" +
                 (options.sourceTimes ? std::string(", one a source frame")
                                      : " at " + std::to_string(options.fps) + " a second") +
                 "; a clip holds at most " + std::to_string(kBuiltChunkKeys) +
                 (options.sourceTimes ? " (use --frames, or --fps to resample)"
                                      : " (use --frames or a lower --fps)");
        return false;
    }

    // The floor the ankles stand on: the lowest they come over the source frames imported.
    std::vector<MvJointPose> pose;
    double floor = NAN;
    for (long f = span.first; f <= span.last; ++f) {
        takePose(source, take, take.frameTimes[f], pose);
        const double low = lowestAnkle(rig, pose);
        if (std::isnan(floor) || low < floor)
            floor = low;
    }

    takePose(source, take, times.front().seconds, pose);
    const MvVec startHip = pose[rig.hipJoint].pos;
    MvFigureFrame frame;
    size_t done = 0;
    for (const MvSampleTime& t : times) {
        if (progress && !progress(done++, times.size())) {
            error->clear();
            return false;
        }
        takePose(source, take, t.seconds, pose);
        const MvVec hip = hipPosition(rig, pose[rig.hipJoint].pos, startHip, floor);
        if (!(std::fabs(hip.x) < kMaxClipUnits && std::fabs(hip.y) < kMaxClipUnits &&
              std::fabs(hip.z) < kMaxClipUnits)) {
            *error = "the hip travels beyond the clip's range of " +
                     std::to_string(static_cast<int>(kMaxClipUnits)) + " units (scale " +
                     std::to_string(rig.scale) + ")";
            return false;
        }
        addPositionKey(handle, "hip", t.ms, static_cast<float>(hip.x), static_cast<float>(hip.y),
                       static_cast<float>(hip.z));
        retargetFrame(rig, target, pose, &frame);
        for (size_t b = 0; b < target.bones.size(); ++b) {
            if (rig.jointOfBone[b] < 0)
                continue;
            float angle = 0;
            float axis[3];
            clipRotationKey(frame.local[b], &angle, axis);
            addRotationKey(handle, target.bones[b].name, t.ms, angle, axis[0], axis[1], axis[2]);
        }
    }
    summary->samples = static_cast<int>(times.size());
    summary->duration = clipDuration(handle);
    summary->sourceFrames = span.last - span.first + 1;
    summary->sourceFps = static_cast<double>(span.last - span.first) / (span.end - span.start);
    summary->ankleFloor = floor;
    return true;
}
