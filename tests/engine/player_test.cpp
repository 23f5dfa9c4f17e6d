#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include "allocationcounter.h"
#include "posetestutil.h"

using namespace vivengine;

namespace {

const float kNoPlacement[7] = {0, 0, 0, 0, 0, 1, 0};
const float kNoLoop[3] = {0, 0, 0};

class Player : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Still poses: "from" has the neck at 20 degrees and the hip at x = 0; "to" has the
        // neck at 60 degrees and the hip at x = 10. Both last 1000 ms.
        from = stillClip(0, 20);
        to = stillClip(10, 60);
        // A walk: the hip moves from x 0 to 10 and the neck turns from 10 to 50 degrees in one
        // 1000 ms pass.
        walk = newClipHandle();
        addPositionKey(walk, "hip", 0, 0, 99, 0);
        addPositionKey(walk, "hip", 1000, 10, 99, 0);
        addRotationKey(walk, "neck", 0, 10, 0, 1, 0);
        addRotationKey(walk, "neck", 1000, 50, 0, 1, 0);
    }

    static int stillClip(float hipX, float neckAngle)
    {
        const int h = newClipHandle();
        addPositionKey(h, "hip", 0, hipX, 99, 0);
        addPositionKey(h, "hip", 1000, hipX, 99, 0);
        addRotationKey(h, "neck", 0, neckAngle, 0, 1, 0);
        addRotationKey(h, "neck", 1000, neckAngle, 0, 1, 0);
        return h;
    }

    // Starts a clip with no placement, loop offset or mirror.
    static void start(int handle, int32_t time, int32_t blend, int32_t blendIn = 0,
                      int32_t internalBlend = 0, const float* loop = kNoLoop)
    {
        startClip(handle, time, blend, blendIn, internalBlend, kNoPlacement, loop, false);
    }

    static float neck() { return fxToFloat(node("neck").angle); }
    static float hipX() { return fxToFloat(node("hip").pos[0]); }

    int from = -1;
    int to = -1;
    int walk = -1;
};

TEST_F(Player, CrossFadesFromThePoseOnScreen)
{
    const struct
    {
        int32_t blend;
        int32_t step; // ms after the start
        float neck;
        float hipX;
    } cases[] = {
        {0, 0, 60, 10},  // blend 0: no fade at all
        {100, 0, 20, 0}, // weight 0: still the pose on screen
        {100, 25, 30, 2.5f},    {100, 50, 40, 5},
        {100, 99, 59.6f, 9.9f}, {100, 100, 60, 10}, // the weight reaches one: the fade is over
        {100, 400, 60, 10},
    };
    for (const auto& c : cases) {
        resetPlayerForTests();
        start(from, 0, 0);
        advancePlayer(10);
        ASSERT_NEAR(neck(), 20, 0.01);
        start(to, 0, c.blend);
        advancePlayer(c.step);
        EXPECT_NEAR(neck(), c.neck, 0.02) << c.blend << " +" << c.step;
        EXPECT_NEAR(hipX(), c.hipX, 1e-3) << c.blend << " +" << c.step;
    }
}

TEST_F(Player, BlendIsExactFixedPoint)
{
    // From 20 to 60 degrees about +y, both as sampled (axis 65520: vectors 1310400 and
    // 3931200), and the hip from x 0 to x 10 (655360). w = elapsed * 65536 / 100, truncated.
    const struct
    {
        int32_t elapsed;
        Rot neck;
        fixed hipX;
    } cases[] = {
        // w = 32768: r = 2620800, renormalised through the fixed length (39.99 degrees).
        {50, {2620798, 0, 65504, 0}, F(5)},
        // w = 2162688 / 100 = 21626 (not 21627): r = 1310400 + 21626 * 2620800 >> 16 =
        // 2175228, length 2175226; hip 21626 * 655360 >> 16 = 216260.
        {33, {2175226, 0, 65519, 0}, 216260},
    };
    for (const auto& c : cases) {
        resetPlayerForTests();
        start(from, 0, 0);
        advancePlayer(0);
        start(to, 0, 100);
        advancePlayer(c.elapsed);
        EXPECT_EQ(rotationOf(node("neck")), c.neck) << c.elapsed;
        EXPECT_EQ(node("hip").pos[0], c.hipX) << c.elapsed;
    }
}

TEST_F(Player, BlendTakesTheNearestTurnOfTheTarget)
{
    // Halfway (w = 32768) from a neck key alone to another; both sampled through the fixed
    // length and reciprocal first. r0 = slot 0 axis x angle; the target candidates are
    // r1 = axis1 x a1, r- = axis1 x (a1 - 360), r+ = axis1 x (a1 + 360), nearest in L1 wins,
    // a tie keeps r1.
    const struct
    {
        const char* what;
        fixed from, to; // rotation vectors about +y (the y component)
        Rot halfway;
    } cases[] = {
        // 170 (axis 65450) -> 170 about -y: r0 11126500, r1 -11126500, r- 12435500 (d 1309000)
        // -> r 11781000, length 11780998: through the half turn, not through zero.
        {"r-", F(170), F(-170), {11780998, 0, 65434, 0}},
        // 361 (axis 65341) -> 1 (axis 65536): r0 23588101, r1 65536, r+ 23658496 (d 70395)
        // -> r 23623298, length 23623296.
        {"r+", F(361), F(1), {23623296, 0, 65243, 0}},
        // 0 -> 180 (axis 65520): r1 11793600 and r- -11793600 are equally near r0 = 0, so r1
        // stays -> r 5896800, length 5896798, about +y.
        {"tie keeps r1", 0, F(180), {5896798, 0, 65504, 0}},
    };
    for (const auto& c : cases) {
        resetPlayerForTests();
        ClipBytes a, b;
        a.header(nameHash("neck"), kRotationVectorTrack, 1, 0).vectorKey(0, 0, c.from, 0);
        b.header(nameHash("neck"), kRotationVectorTrack, 1, 0).vectorKey(0, 0, c.to, 0);
        const int source = installClip(a);
        const int target = installClip(b);
        start(source, 0, 0);
        advancePlayer(0);
        start(target, 0, 100);
        advancePlayer(50);
        EXPECT_EQ(rotationOf(node("neck")), c.halfway) << c.what;
    }
}

TEST_F(Player, FadeEndsForGoodOnceOver)
{
    start(from, 0, 0);
    advancePlayer(0);
    start(to, 0, 100);
    advancePlayer(150);
    EXPECT_NEAR(neck(), 60, 0.02);
    // Moving the clock back does not revive the finished fade.
    advancePlayer(-100);
    EXPECT_NEAR(neck(), 60, 0.02);
}

TEST_F(Player, BlendSkipsTheRootEntry)
{
    MvNodeEntry& root = *nodeEntry(0);
    ASSERT_EQ(root.flags & kNodeRoot, kNodeRoot);
    root.angle = F(30);
    root.axis[0] = 0, root.axis[1] = kFixedOne, root.axis[2] = 0;
    start(from, 0, 0);
    advancePlayer(0);
    start(to, 0, 100);
    advancePlayer(50);
    // A blended entry would come out renormalised (axis 65520); the root keeps its own.
    EXPECT_EQ(rotationOf(root), (Rot{F(30), 0, kFixedOne, 0}));
}

TEST_F(Player, BlendOfNothingTakesTheTarget)
{
    // A source and target that cancel out at the midpoint: at or below 1/16 degree the blend
    // takes the target rotation as it is.
    const int plus = stillClip(0, 10);
    const int minus = newClipHandle();
    addPositionKey(minus, "hip", 0, 0, 99, 0);
    addPositionKey(minus, "hip", 1000, 0, 99, 0);
    addRotationKey(minus, "neck", 0, 10, 0, -1, 0);
    addRotationKey(minus, "neck", 1000, 10, 0, -1, 0);
    start(plus, 0, 0);
    advancePlayer(0);
    start(minus, 0, 100);
    advancePlayer(50);
    EXPECT_EQ(node("neck").angle, F(10));
    EXPECT_LT(node("neck").axis[1], 0);
}

TEST_F(Player, LoopsFadeAtEachPassAndStepTheLoopOffset)
{
    // Pass length 1000, internal blend 100, loop offset x 20.
    //   pass 0: hip x 0 .. 10       pass 1: 20 .. 30       pass 2: 40 .. 50
    // The first 100 ms of each later pass fade from the end of the pass before.
    const float loop[3] = {20, 0, 0};
    start(walk, 0, 0, 0, 100, loop);
    const struct
    {
        int32_t clock;
        float hipX;
        float neck;
    } cases[] = {
        {500, 5, 30},       {1000, 10, 50},     // phase 0 of pass 1: weight 0, the end of pass 0
        {1050, 15.25f, 31},                     // halfway from (10, 50 deg) to (20.5, 12 deg)
        {1100, 21, 14},                         // fade over
        {1500, 25, 30},     {2050, 35.25f, 31}, // from (30, 50 deg) to (40.5, 12 deg)
        {2100, 41, 14},
    };
    int32_t clock = 0;
    for (const auto& c : cases) {
        advancePlayer(c.clock - clock);
        clock = c.clock;
        EXPECT_EQ(playerClock(), c.clock);
        EXPECT_NEAR(hipX(), c.hipX, 2e-3) << c.clock;
        EXPECT_NEAR(neck(), c.neck, 0.05) << c.clock;
    }
}

TEST_F(Player, MirroredLoopFadesFromItsOwnMirroredPassEnd)
{
    // The clip before was not mirrored; the looping clip is. The pass-end pose it fades from
    // is its own, so it is mirrored too: x -10 at the pass boundary, not +10.
    start(from, 0, 0);
    advancePlayer(0);
    startClip(walk, 0, 0, 0, 100, kNoPlacement, kNoLoop, true);
    advancePlayer(1000);
    EXPECT_NEAR(hipX(), -10, 2e-3);
    EXPECT_NEAR(neck(), 50, 0.05);
    EXPECT_LT(node("neck").axis[1], 0);
    advancePlayer(50);
    EXPECT_NEAR(hipX(), -5.25f, 2e-3);
}

TEST_F(Player, ZeroLengthClipIsASinglePass)
{
    // Ends at time 0 (pass length 0) or starts with a rotation track (pass length -1): never
    // divided by, never looped, no loop offset.
    const int flat = newClipHandle();
    addPositionKey(flat, "hip", 0, 3, 99, 0);
    ClipBytes b;
    b.header(nameHash("neck"), kRotationVectorTrack, 2, 0);
    b.vectorKey(0, 0, F(10), 0).vectorKey(500, 0, F(30), 0);
    const int rotationFirst = installClip(b);
    ASSERT_EQ(clipDuration(flat), 0);
    ASSERT_EQ(clipDuration(rotationFirst), -1);
    const float loop[3] = {20, 0, 0};
    start(flat, 0, 0, 0, 100, loop);
    advancePlayer(5000);
    EXPECT_NEAR(hipX(), 3, 1e-4);
    start(rotationFirst, 0, 0, 0, 100, loop);
    advancePlayer(250);
    EXPECT_NEAR(neck(), 20, 0.05);
    advancePlayer(5000);
    EXPECT_NEAR(neck(), 30, 0.05);
}

TEST_F(Player, CueFadesOnlyWhenEvaluatedInPlace)
{
    // The cued pose of "from" fades into "to" over a blend-in of 100 ms after the start
    // offset, but only for evaluations with dt 0.
    const struct
    {
        int32_t time; // clip time of "to" at the present clock
        int32_t startOffset;
        int32_t dt;
        float neck;
    } cases[] = {
        {0, 0, 0, 20},                      // weight 0: the cued pose
        {50, 0, 0, 40},    {50, 30, 0, 28}, // weight (50 - 30) / 100
        {20, 30, 0, 20},                    // before the start offset the weight stays 0
        {99, 0, 0, 59.6f}, {100, 0, 0, 60}, // past the blend-in
        {50, 0, 10, 60},                    // dt != 0: the cue is not used
    };
    for (const auto& c : cases) {
        resetPlayerForTests();
        start(to, c.time - c.dt, 0, 100, 0);
        cueFromPose(from, 0, c.startOffset, kNoPlacement, kNoLoop, false);
        advancePlayer(c.dt);
        EXPECT_NEAR(neck(), c.neck, 0.05) << c.time << " " << c.startOffset << " " << c.dt;
    }
}

TEST_F(Player, CuedPoseKeepsItsOwnPlacementAndMirror)
{
    // Cued with a translation of 100 and mirrored; "to" unplaced. Halfway through the
    // blend-in the hip lies halfway between (100 - 0) and 10.
    const float placed[7] = {100, 0, 0, 0, 0, 1, 0};
    const float loop[3] = {1, 0, 0};
    start(to, 50, 0, 100, 0);
    cueFromPose(from, 0, 0, placed, loop, true);
    advancePlayer(0);
    EXPECT_NEAR(hipX(), (101 + 10) / 2.0f, 1e-3);
    // The mirror flips the neck about its y axis: -20 fading to 60 through 20.
    EXPECT_NEAR(neck(), 20, 0.05);
    // Starting a clip drops the cue.
    start(to, 50, 0, 100, 0);
    advancePlayer(0);
    EXPECT_NEAR(hipX(), 10, 1e-3);
}

TEST_F(Player, BlockPlayScalesTimesBySpeed)
{
    MvBlock block;
    block.mHandle = walk;
    block.mDuration = 1000;
    block.mSpeed = 2;
    block.mStart = 100;
    block.mBlendIn = 50;
    MvBlock other = block;

    start(from, 0, 0);
    advancePlayer(0);
    // blend -1 takes mBlendIn: 50 ms at speed 2 is a 100 ms fade. Clip time (100 + 50) * 2.
    MvBlock::play(&block, 50, -1);
    EXPECT_TRUE(isCurrentBlock(&block));
    EXPECT_FALSE(isCurrentBlock(&other));
    advancePlayer(50);
    // Target at clip time 350: hip 3.5, neck 24; source hip 0, neck 20.
    EXPECT_NEAR(hipX(), 1.75f, 1e-3);
    EXPECT_NEAR(neck(), 22, 0.05);
    advancePlayer(50);
    EXPECT_NEAR(hipX(), 4, 1e-3);

    MvBlock::play(&other, 0, 0);
    EXPECT_TRUE(isCurrentBlock(&other));
    EXPECT_FALSE(isCurrentBlock(&block));
    advancePlayer(0);
    EXPECT_NEAR(hipX(), 2, 1e-3); // clip time 200
}

TEST_F(Player, CueEndTakesTheLastMillisecondOfTheLastPass)
{
    const struct
    {
        int32_t length;
        float speed;
        float hipX; // the cued pose, seen at weight 0
    } cases[] = {
        {2500, 1, 25}, // k = 2, r = 499: clip time 500, two loop offsets
        {2000, 1, 20}, // k = 1, r = 999: the end of the second pass
        {1000, 1, 10},
        {1250, 2, 25}, // 500 ms passes: k = 2, r = 249, clip time 500
    };
    for (const auto& c : cases) {
        resetPlayerForTests();
        MvBlock prev;
        prev.mHandle = walk;
        prev.mDuration = 1000;
        prev.mSpeed = c.speed;
        prev.mLength = c.length;
        prev.mCycleOffset[0] = 10;
        start(to, 0, 0, 100, 0);
        MvBlock::cueEnd(&prev, 0);
        advancePlayer(0);
        EXPECT_NEAR(hipX(), c.hipX, 1e-3) << c.length << " " << c.speed;
    }
}

TEST_F(Player, CueEndOfAZeroLengthPassDoesNotDivide)
{
    MvBlock prev;
    prev.mHandle = walk;
    prev.mDuration = 0;
    prev.mLength = 400;
    prev.mCycleOffset[0] = 10;
    start(to, 0, 0, 100, 0);
    MvBlock::cueEnd(&prev, 0);
    advancePlayer(0);
    EXPECT_NEAR(hipX(), 4, 1e-3); // clip time 400, no loop offset
}

TEST_F(Player, CueEndOfTheLeastLengthDoesNotWrapAround)
{
    // One less than INT32_MIN: k = -2147483, r = -649, so the cue is at clip time -648, before
    // the first key. Wrapped round to INT32_MAX it would land at 648 instead.
    MvBlock prev;
    prev.mHandle = walk;
    prev.mDuration = 1000;
    prev.mLength = INT32_MIN;
    start(to, 0, 0, 100, 0);
    MvBlock::cueEnd(&prev, 0);
    advancePlayer(0);
    EXPECT_NEAR(hipX(), 0, 1e-3);
}

TEST_F(Player, NoClipEvaluatesToNothing)
{
    node("neck").flags = kNodePassBits;
    advancePlayer(33);
    EXPECT_EQ(node("neck").flags, 0u);
    start(12345, 0, 100); // a handle without a list leaves nothing current
    advancePlayer(0);
    EXPECT_EQ(node("neck").flags, 0u);
}

TEST_F(Player, EvaluationAllocatesNothing)
{
    const float loop[3] = {20, 0, 0};
    start(from, 0, 0);
    advancePlayer(0);
    const long before = allocationCount();
    start(walk, 0, 100, 100, 100, loop);
    for (int i = 0; i < 100; ++i)
        advancePlayer(33);
    startClip(to, 0, 0, 100, 0, kNoPlacement, kNoLoop, true);
    cueFromPose(walk, 500, 0, kNoPlacement, kNoLoop, false);
    advancePlayer(0);
    EXPECT_EQ(allocationCount(), before);
}

} // namespace
