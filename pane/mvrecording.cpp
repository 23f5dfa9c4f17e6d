/*
 * Turns captured frames into bone keys in three stages: step lengths become key times, the scene's
 * ranges grow to hold them, then each surviving bone has its old keys in the range replaced. The
 * scene changes happen under one undo hold.
 */
#include "mvrecording.h"

#include "dznode.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "mvpanetext.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kMaxBones = 500;
} // namespace

DzTimeRange mvWriteRecording(const MvRecording& recording, DzTime t0)
{
    std::vector<DzTime> times;
    times.reserve(static_cast<size_t>(recording.steps.size()));
    int64_t t = t0;
    for (const int ms : recording.steps) {
        times.push_back(static_cast<DzTime>(t));
        // Truncation applies to each step before adding: two 33 ms steps give 158 ticks each, so
        // the keys sit at t0 and t0 + 158 and the end is t0 + 316.
        t += int64_t(ms) * 4800 / 1000;
    }
    const DzTime end = static_cast<DzTime>(std::min<int64_t>(t, INT32_MAX));
    const DzTimeRange range(t0, end);

    DzUndoStackHold hold;
    DzTimeRange anim = dzScene->getAnimRange();
    if (anim.getEnd() < end) {
        anim.include(end);
        dzScene->setAnimRange(anim);
    }
    DzTimeRange play = dzScene->getPlayRange();
    if (play.getEnd() < end) {
        play.include(end);
        dzScene->setPlayRange(play);
    }
    const int bones = std::min<int>(kMaxBones, int(recording.bones.size()));
    for (int k = 0; k < bones; ++k) {
        DzNode* bone = recording.bones[k].data();
        // Skipping keeps k in line with the rotations list; a deleted hip also drops the position
        // keys.
        if (!bone)
            continue;
        bone->clearAnimData(range);
        const QList<DzVec3> none;
        const QList<DzVec3>& rotations =
            k < recording.rotations.size() ? recording.rotations[k] : none;
        // Each channel's keys at once: one undo item a channel, not one a key.
        bone->setLocalRotationDegrees(times,
                                      std::vector<DzVec3>(rotations.begin(), rotations.end()));
        if (k == 0)
            bone->setLocalPositions(times, std::vector<DzVec3>(recording.hipPositions.begin(),
                                                               recording.hipPositions.end()));
    }
    hold.accept(MvPaneText::recordVivBlock());
    return range;
}
