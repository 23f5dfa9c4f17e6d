// Placements and loop offsets carried in 64 bits. Within the 32-bit table's +-32768 units every
// value must be what the 32-bit placement gave, bit for bit; that arithmetic is written out here
// as the reference (fixed translation, fixed loop offset times the pass count, the same double
// matrices, values through single floats) and run over every sample clip. Beyond the range a
// looped walk goes on instead of wrapping.

#include "clipload.h"
#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include "posetestutil.h"

#include <dzmatrix3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

using namespace vivengine;

namespace {

double toD(fixed v)
{
    return static_cast<double>(fxToFloat(v));
}

DzMatrix3 turn(fixed angle, const fixed axis[3])
{
    double degrees = toD(angle);
    while (degrees < -180)
        degrees += 360;
    while (degrees > 180)
        degrees -= 360;
    return DzMatrix3::axisAngle(toD(axis[0]), toD(axis[1]), toD(axis[2]), degrees * kDegToRad);
}

// The hip as the 32-bit engine left it.
struct Hip32
{
    fixed pos[3];
    fixed angle;
    fixed axis[3];
    bool operator==(const Hip32& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

Hip32 hipNow()
{
    const MvNodeEntry& e = *findNodeByName("hip");
    return {{e.pos[0], e.pos[1], e.pos[2]}, e.angle, {e.axis[0], e.axis[1], e.axis[2]}};
}

// T(p) R(p) T(h) R(h) in 32-bit fixed.
void place32(Hip32& hip, const fixed pl[7])
{
    const bool turns = pl[3] != 0;
    const DzMatrix3 rp = turns ? turn(pl[3], pl + 4) : DzMatrix3();
    const double h[3] = {toD(hip.pos[0]), toD(hip.pos[1]), toD(hip.pos[2])};
    for (int i = 0; i < 3; ++i)
        hip.pos[i] = fxFromFloat(static_cast<float>(toD(pl[i]) + rp.m[i][0] * h[0] +
                                                    rp.m[i][1] * h[1] + rp.m[i][2] * h[2]));
    if (!turns)
        return;
    const DzMatrix3 rh = hip.angle != 0 ? turn(hip.angle, hip.axis) : DzMatrix3();
    double radians, axis[3];
    (rp * rh).getAxisAngle(radians, axis);
    hip.angle = fxFromFloat(static_cast<float>(radians / kDegToRad));
    for (int i = 0; i < 3; ++i)
        hip.axis[i] = fxFromFloat(static_cast<float>(axis[i]));
}

// Loop offset (fixed, times k with 32-bit wrap as the player multiplied it), then placement.
Hip32 reference32(int handle, int32_t time, bool mirror, const float placement[7],
                  const float loop[3], int32_t k)
{
    sampleClipList(clipListHead(handle), time);
    if (mirror)
        mirrorPose();
    Hip32 hip = hipNow();
    fixed l[7] = {0, 0, 0, 0, 0, kFixedOne, 0};
    for (int i = 0; i < 3; ++i)
        l[i] = static_cast<fixed>(static_cast<uint32_t>(fxFromFloat(loop[i])) *
                                  static_cast<uint32_t>(k));
    place32(hip, l);
    fixed p[7];
    for (int i = 0; i < 7; ++i)
        p[i] = fxFromFloat(placement[i]);
    place32(hip, p);
    return hip;
}

struct Placing
{
    float placement[7];
    float loop[3];
    bool mirror;
};

// In range for every sample clip over a few hundred passes.
const Placing kPlacings[] = {
    {{0, 0, 0, 0, 0, 1, 0}, {0, 0, 0}, false},
    {{10, 0, -5, 90, 0, 1, 0}, {0, 0, 93.25f}, false},
    {{-1234.5f, 3, 2222.25f, -135, 0, 1, 0}, {12.5f, 0, 80}, true},
    {{500, 0, 500, 30, 0.3f, 0.9f, 0.1f}, {-40, 0, 60}, false},
    {{20000, 0, -15000, 45, 0, 1, 0}, {30, 0, -30}, true},
};

class FarPlacement : public EngineTest
{
protected:
    // The sample library's clips, loaded.
    std::vector<std::pair<std::string, int>> sampleClips()
    {
        std::vector<std::pair<std::string, int>> clips;
        std::vector<std::string> paths;
        for (const auto& f : std::filesystem::recursive_directory_iterator(
                 VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto"))
            if (f.path().extension() == ".mva")
                paths.push_back(f.path().string());
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            const int h = newClipHandle();
            EXPECT_TRUE(loadClipList(path, h)) << path;
            clips.emplace_back(path, h);
        }
        EXPECT_GE(clips.size(), 13u);
        return clips;
    }
};

} // namespace

TEST_F(FarPlacement, SampledClipsWithinTheRangeAreTheThirtyTwoBitValues)
{
    for (const auto& [path, h] : sampleClips()) {
        SCOPED_TRACE(path);
        const int32_t duration = std::min(clipDuration(h), 30000);
        int checked = 0;
        for (const Placing& c : kPlacings) {
            for (int32_t t = 0; t <= duration; t += 37) {
                // Loop offsets as sampleBlockEnd gives them: passes times the cycle offset.
                const float passes = static_cast<float>(t % 7);
                const float loop[3] = {c.loop[0] * passes, c.loop[1] * passes, c.loop[2] * passes};
                const Hip32 want = reference32(h, t, c.mirror, c.placement, loop, 1);
                const MvHipSample s = sampleClip(h, t, c.placement, loop, c.mirror);
                ASSERT_TRUE(hipNow() == want) << t;
                for (int i = 0; i < 3; ++i)
                    ASSERT_EQ(s.pos[i], fxToFloat(want.pos[i])) << t;
                ASSERT_EQ(s.heading,
                          static_cast<float>(snapHeading45(rawHeading(want.angle, want.axis))));
                ++checked;
            }
        }
        EXPECT_GT(checked, 20);
    }
}

TEST_F(FarPlacement, PlayedPassesWithinTheRangeAreTheThirtyTwoBitValues)
{
    // Played on the player pass after pass (no fades), with the loop offset times the pass
    // count as the player multiplies it; and with fades at every pass boundary, where the hip
    // blends from the previous pass's end to this pass as the 32-bit blend did.
    for (const auto& [path, h] : sampleClips()) {
        SCOPED_TRACE(path);
        const int32_t pass = clipDuration(h);
        if (pass < 1)
            continue;
        for (const Placing& c : kPlacings) {
            for (int32_t fade : {0, 50}) {
                startClip(h, 0, 0, 0, fade, c.placement, c.loop, c.mirror);
                int32_t clock = 0;
                const int32_t steps = std::min(200, 120000 / pass);
                for (int step = 0; step < steps; ++step) {
                    const int32_t dt = 13 + (step * 7919) % pass;
                    advancePlayer(dt);
                    clock += dt;
                    const int32_t k = clock / pass;
                    const int32_t phase = clock - k * pass;
                    const MvNodeEntry got = *findNodeByName("hip");
                    float pos[3];
                    ASSERT_TRUE(getNodePosition("hip", pos));
                    Hip32 want = reference32(h, phase, c.mirror, c.placement, c.loop, k);
                    if (k >= 1 && phase < fade) {
                        const Hip32 end =
                            reference32(h, pass, c.mirror, c.placement, c.loop, k - 1);
                        const int64_t w = int64_t(phase) * 65536 / fade;
                        for (int i = 0; i < 3; ++i)
                            want.pos[i] = static_cast<fixed>(
                                end.pos[i] + ((w * (int64_t(want.pos[i]) - end.pos[i])) >> 16));
                        for (int i = 0; i < 3; ++i)
                            ASSERT_EQ(got.pos[i], want.pos[i]) << clock << " fading";
                        continue;
                    }
                    ASSERT_EQ(got.pos[0], want.pos[0]) << clock;
                    ASSERT_EQ(got.pos[1], want.pos[1]) << clock;
                    ASSERT_EQ(got.pos[2], want.pos[2]) << clock;
                    ASSERT_EQ(got.angle, want.angle) << clock;
                    ASSERT_EQ(std::memcmp(got.axis, want.axis, sizeof want.axis), 0) << clock;
                    ASSERT_EQ(pos[2], fxToFloat(want.pos[2]));
                }
            }
        }
    }
}

TEST_F(FarPlacement, ALoopedWalkGoesOnPastTheRangeWithoutAJump)
{
    // Walk_Forward looped for 12 minutes, one pass a second and about 93 units a pass: past
    // 32768 units at about 352 s. Every evaluation moves the hip a little further along +z.
    const int h = newClipHandle();
    ASSERT_TRUE(
        loadClipList(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/walk/Walk_Forward.mva", h));
    const float none[7] = {0, 0, 0, 0, 0, 1, 0};
    const float cycle[3] = {0, 0, sampleClip(h, clipDuration(h), none, none, false).pos[2]};
    ASSERT_NEAR(cycle[2], 93, 5);
    startClip(h, 0, 0, 150, 50, none, cycle, false);
    float last = -1;
    for (int32_t clock = 0; clock <= 720000; clock += 33) {
        advancePlayer(clock == 0 ? 0 : 33);
        float pos[3];
        ASSERT_TRUE(getNodePosition("hip", pos));
        ASSERT_GT(pos[2], last) << clock;
        ASSERT_LT(pos[2], last + 6) << clock;
        last = pos[2];
    }
    EXPECT_NEAR(last, 720 * cycle[2], 100);
    // The 32-bit table holds the far hip saturated, never wrapped.
    EXPECT_EQ(node("hip").pos[2], INT32_MAX);
}
