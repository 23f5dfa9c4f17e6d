/*
 * Finds when each foot of a clip is on the ground and answers questions about it. The analysis
 * samples the clip frame by frame, poses the standard leg rig from each sample and judges the
 * recorded ankle positions. mvFootContacts caches the result in the clip list, where
 * mvKnownFootContacts and, through it, mvContactRuns read it without sampling. Time lookups go
 * through frameOf, which needs a non-empty record.
 */
#include "mvfootcontacts.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvlegrig.h"
#include "mvtimescale.h"
#include "sampling.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vivengine;

namespace {

MvFootContacts analyse(int handle)
{
    MvFootContacts c;
    if (!clipList(handle))
        return c;
    c.duration = std::max<int32_t>(0, clipDuration(handle));
    MvLegRig& rig = mvStandardLegRig();
    // Without a rig the duration is set but planted stays empty, which empty() reports.
    if (!rig.isValid())
        return c;
    static const float kNoPlacement[7] = {0, 0, 0, 0, 0, 1, 0};
    static const float kNoLoop[3] = {0, 0, 0};
    // One more than the whole frames, so that the clip's end gets a sample: a duration of 100 is
    // sampled at 0, 33, 66, 99 and 100. A duration of 99 hits the end at 99, and the break below
    // avoids a second sample there.
    const int frames = c.duration / MvFootContacts::kFrameMs + 1;
    std::vector<DzVec3> ankles[2];
    for (int f = 0; f <= frames; ++f) {
        const int32_t t = std::min(f * MvFootContacts::kFrameMs, c.duration);
        // Sampling must come before posing, because the rig reads the node table that this call
        // fills.
        sampleClip(handle, t, kNoPlacement, kNoLoop, false);
        rig.poseFromPlayer(1.0f, DzVec3(0.0f, 0.0f, 0.0f), DzQuat());
        for (int s = 0; s < 2; ++s)
            ankles[s].push_back(rig.ankle(s));
        if (t == c.duration)
            break;
    }
    for (int s = 0; s < 2; ++s) {
        const std::vector<DzVec3>& a = ankles[s];
        float lowest = a.front().y();
        for (const DzVec3& p : a)
            lowest = std::min(lowest, p.y());
        // Only x and z count here; height is judged separately against the lowest ankle position.
        auto still = [&](size_t i, size_t j) {
            return std::hypot(double(a[i].x()) - a[j].x(), double(a[i].z()) - a[j].z()) <=
                   MvFootContacts::kStillDistance;
        };
        c.planted[s].resize(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const bool low = a[i].y() <= lowest + MvFootContacts::kHeightBand;
            const bool before = i == 0 || still(i, i - 1);
            const bool after = i + 1 == a.size() || still(i, i + 1);
            // Still towards one neighbour is enough: a foot landing or leaving is on the ground
            // for the frame it stops or starts in.
            c.planted[s][i] = low && (before || after) ? 1 : 0;
        }
    }
    return c;
}

int frameOf(const MvFootContacts& c, int32_t clipTime)
{
    const int last = int(c.planted[0].size()) - 1;
    if (clipTime >= c.duration)
        return last;
    // Adding half a frame rounds to the nearest one: 49 gives (49 + 16) / 33 = 1, and 50 gives 2.
    const int f = (std::max<int32_t>(clipTime, 0) + MvFootContacts::kFrameMs / 2) /
                  MvFootContacts::kFrameMs;
    return std::min(f, last);
}

} // namespace

bool MvFootContacts::isPlanted(int side, int32_t clipTime) const
{
    if (empty())
        return false;
    return planted[side][size_t(frameOf(*this, clipTime))] != 0;
}

int32_t MvFootContacts::liftAfter(int side, int32_t from) const
{
    if (empty())
        return from;
    const std::vector<uint8_t>& p = planted[side];
    for (size_t f = size_t(frameOf(*this, from)); f < p.size(); ++f) {
        // The nearest frame can lie before from: 40 looks at frame 1, at 33 ms, and a lifted foot
        // there must return 40. The min holds the last frame to the duration, as 4 * 33 = 132
        // would overshoot a clip of 100.
        if (!p[f])
            return std::max<int32_t>(from, std::min<int32_t>(int32_t(f) * kFrameMs, duration));
    }
    return duration;
}

const MvFootContacts* mvKnownFootContacts(int handle)
{
    const MvClipList* list = clipList(handle);
    if (!list || !list->analysis)
        return nullptr;
    // The cast relies on the analysis field holding nothing but an MvFootContacts.
    return static_cast<const MvFootContacts*>(list->analysis.get());
}

std::vector<std::pair<int, int>> mvContactRuns(const MvBlock& block, int side,
                                               const MvTrackScale& scale)
{
    std::vector<std::pair<int, int>> runs;
    const MvFootContacts* c = mvKnownFootContacts(block.mHandle);
    if (!c || c->empty() || c->duration < 1)
        return runs;
    const int clipSide = block.mMirror ? 1 - side : side;
    const int width = scale.px(static_cast<int>(
        std::clamp<int64_t>(int64_t(block.mLength) - block.mStart, 0, 750000)));
    int from = -1;
    for (int px = 0; px < width; ++px) {
        const int64_t t = int64_t(scale.ms(px)) + block.mStart;
        // With start 100 and speed 2, block time 100 plays clip time 400; in a clip of 300 the
        // remainder is 100, in the second pass.
        const int32_t clip = truncToInt(static_cast<float>(t) * block.mSpeed);
        const bool planted = c->isPlanted(clipSide, clip % c->duration);
        if (planted && from < 0)
            from = px;
        if (!planted && from >= 0) {
            runs.emplace_back(from, px);
            from = -1;
        }
    }
    // A foot still planted at the right edge has no lifting pixel to close its run.
    if (from >= 0)
        runs.emplace_back(from, width);
    return runs;
}

const MvFootContacts& mvFootContacts(int handle)
{
    static const MvFootContacts kNone;
    MvClipList* list = clipList(handle);
    if (!list)
        return kNone;
    // Later calls for the same list return the stored record, an empty one included.
    if (!list->analysis)
        list->analysis = std::make_shared<const MvFootContacts>(analyse(handle));
    return *static_cast<const MvFootContacts*>(list->analysis.get());
}
