#pragma once
// What a take must be to become a figure's motion, checked before anything is written, each
// refusal one sentence that says what to do; and the leading rest frame a capture may start
// with (the calibration T-pose or A-pose), which import leaves out unless asked.

#include "mocapimport.h"
#include "retarget.h"

#include <string>

// A take whose keyed joints form no chain of three (each one hanging straight from the top, as
// in a marker cloud or a flattened export) has no limbs to follow. "" when it has.
std::string hierarchyProblem(const MvMocapSource& source, const MvTake& take);

// A hip height near nothing (the skeleton lies down or is flat in its rest pose) or a skeleton
// outside 1/100 to 100 times the standard figure's size (in centimetres where the file says its
// units, otherwise taking its units as the figure's). "" when the size is plausible.
constexpr double kMaxSizeRatio = 100.0;
// "Near nothing": below this share of the skeleton's rest extent (a standing figure's hip is at
// about half its height).
constexpr double kMinHipHeightShare = 0.05;
std::string sizeProblem(const MvMocapSource& source, const MvRig& rig);

// Mapped bones whose own rotation never changes over the span while their parent moves: when
// they are half of the mapped bones or more, the file keys where the joints are but not how
// they turn, and the clip would move only the hip. "" otherwise.
std::string stillBonesProblem(const MvMocapSource& source, const MvTake& take, const MvRig& rig,
                              const MvFrameSpan& span);

// A first frame that differs from the second by more than a body moves in one frame: some limb
// or cross segment turns by more than kRestJumpDeg and faster than kMaxLimbDegPerSecond.
// Only takes of three frames or more have one (two must remain).
constexpr double kRestJumpDeg = 25.0;
constexpr double kMaxLimbDegPerSecond = 1500.0;
struct MvRestFrame
{
    bool found = false;
    double jumpDeg = 0;     // the largest segment turn from frame 0 to frame 1
    int segment = -1;       // the rig segment that turned so
};
MvRestFrame leadingRestFrame(const MvMocapSource& source, const MvTake& take, const MvRig& rig);
