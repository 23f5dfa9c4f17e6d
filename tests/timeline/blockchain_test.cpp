#include "mvblockchain.h"
#include "sampling.h"
#include "timelinetestutil.h"

#include <cmath>

using namespace vivengine;

namespace {

class BlockChain : public TimelineTest
{
};

// Two blocks with gaps:
//   0     500          1500  1700          2700
//   |.gap.|[ A 1000 ms ]|gap.|[ B 1000 ms ]|
std::vector<MvBlock*> twoBlocksWithGaps(MvBlock& a, MvBlock& b)
{
    a.mDuration = 1000, a.mLength = 1000, a.mSlide = 500;
    b.mDuration = 1000, b.mLength = 1000, b.mSlide = 200;
    return {&a, &b};
}

} // namespace

TEST_F(BlockChain, TimesFallInGapsBlocksOrPastTheEnd)
{
    MvBlock a, b;
    const std::vector<MvBlock*> blocks = twoBlocksWithGaps(a, b);
    const struct
    {
        int t;
        MvTimelineHit::Kind kind;
        int block, previous, blockTime;
    } cases[] = {
        {0, MvTimelineHit::Gap, 0, -1, 0},         // before the first block: its first frame
        {499, MvTimelineHit::Gap, 0, -1, 0},       //
        {500, MvTimelineHit::Inside, 0, -1, 0},    //
        {1499, MvTimelineHit::Inside, 0, -1, 999}, //
        {1500, MvTimelineHit::Gap, 0, -1, 1000},   // a later gap holds A at block time mLength
        {1699, MvTimelineHit::Gap, 0, -1, 1000},   //
        {1700, MvTimelineHit::Inside, 1, 0, 0},    // B fades from A's end
        {2699, MvTimelineHit::Inside, 1, 0, 999},  //
        {2700, MvTimelineHit::End, 1, -1, 1000},   // the end and past it hold B's last pose
        {9000, MvTimelineHit::End, 1, -1, 1000},   //
        {-5, MvTimelineHit::Gap, 0, -1, 0},
    };
    for (const auto& c : cases) {
        const MvTimelineHit hit = mvFindBlockAt(blocks, c.t);
        EXPECT_EQ(hit.kind, c.kind) << c.t;
        EXPECT_EQ(hit.block, c.block) << c.t;
        EXPECT_EQ(hit.previous, c.previous) << c.t;
        EXPECT_EQ(hit.blockTime, c.blockTime) << c.t;
    }
    EXPECT_EQ(mvTotalLength(blocks), 2700);
    EXPECT_EQ(mvFindBlockAt({}, 0).kind, MvTimelineHit::None);
    EXPECT_EQ(mvTotalLength({}), 0);
}

TEST_F(BlockChain, PausesAndTheEndHoldATrimmedBlockAtItsOutPoint)
{
    // A: in-point 300, out-point 1000, then a 400 ms pause before B; B: in-point 200.
    //   0 ......... 700 ~~~~ 1100 ........ 1900 -> end
    MvBlock a, b;
    a.mDuration = 1000, a.mStart = 300, a.mLength = 1000;
    b.mDuration = 1000, b.mStart = 200, b.mLength = 1000, b.mSlide = 400;
    const std::vector<MvBlock*> blocks = {&a, &b};
    for (int t : {700, 900, 1099}) {
        const MvTimelineHit hit = mvFindBlockAt(blocks, t);
        EXPECT_EQ(hit.kind, MvTimelineHit::Gap) << t;
        EXPECT_EQ(hit.block, 0) << t;
        EXPECT_EQ(hit.blockTime, 700) << t; // clip time 1000, where A stopped
    }
    const MvTimelineHit end = mvFindBlockAt(blocks, 1900);
    EXPECT_EQ(end.kind, MvTimelineHit::End);
    EXPECT_EQ(end.block, 1);
    EXPECT_EQ(end.blockTime, 800);
}

TEST_F(BlockChain, SpansFollowSlidesAndInPoints)
{
    MvBlock a, b, c;
    a.mSlide = 100, a.mStart = 200, a.mLength = 700; // starts at 100, lasts 500
    b.mSlide = 0, b.mStart = 0, b.mLength = 0;       // lasts nothing
    c.mSlide = 50, c.mStart = 100, c.mLength = 50;   // out before in: a negative span
    const std::vector<MvBlockSpan> spans = mvBlockSpans({&a, &b, &c});
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].start, 100);
    EXPECT_EQ(spans[0].stop, 600);
    EXPECT_EQ(spans[1].start, 600);
    EXPECT_EQ(spans[1].stop, 600);
    EXPECT_EQ(spans[2].start, 650);
    EXPECT_EQ(spans[2].stop, 600);
    EXPECT_EQ(mvTotalLength({&a, &b, &c}), 600);
}

TEST_F(BlockChain, WalkTurnWalkContinuesInTheNewDirection)
{
    MvBlock* walk = walkClip("Walk_A");
    MvBlock* turn = turnClip("Turn_Left");
    MvBlock w1 = *walk, t = *turn, w2 = *walk;
    const std::vector<MvBlock*> blocks = {&w1, &t, &w2};
    mvPlaceBlocks(blocks);

    // The turn starts where the walk ended, still facing ahead.
    EXPECT_NEAR(t.mPlacement[0], 0, 1e-3);
    EXPECT_NEAR(t.mPlacement[2], 100, 1e-3);
    EXPECT_EQ(t.mPlacement[3], 0);
    // The turn to the figure's left ends at heading 90 (facing +x), which the second walk takes
    // as its placement angle about +y.
    EXPECT_NEAR(w2.mPlacement[2], 100, 1e-3);
    EXPECT_EQ(w2.mPlacement[3], 90);
    EXPECT_EQ(w2.mPlacement[5], 1);
    // Placed, the second walk travels along +x, the way the host shows the figure facing.
    const MvHipSample end = w2.sampleBlockEnd(false);
    EXPECT_NEAR(end.pos[0], 100, 1e-2);
    EXPECT_NEAR(end.pos[2], 100, 1e-2);
}

TEST_F(BlockChain, ReorientationFlagsChooseWhatCarriesOver)
{
    MvBlock* walk = walkClip("Walk_A");
    MvBlock* turn = turnClip("Turn_Left");
    struct Case
    {
        const char* what;
        uint32_t flags2, flags3;
        float offset2;        // facing offset of the second walk
        float x3, z3, angle3; // third block's placement
    };
    // Blocks: walk (to z 100), turn, walk, walk.
    const Case cases[] = {
        {"all flags: each block continues from the last", 13, 13, 0, 100, 100, 90},
        {"no Hor on the third: it starts at the second walk's placement, not its end", 13, 12, 0, 0,
         100, 90},
        {"no Facing on the third: it keeps the second walk's angle", 13, 9, 0, 100, 100, 90},
        // A positive offset turns the second walk further left (counter-clockwise seen from
        // above), to 120: it travels to (86.6, 50).
        {"a facing offset carries into a block without Facing", 13, 9, 30, 86.6f, 50, 120},
        {"with Facing the offset's heading is snapped to 45", 13, 13, 30, 86.6f, 50, 135},
    };
    for (const Case& c : cases) {
        MvBlock w1 = *walk, t = *turn, w2 = *walk, w3 = *walk;
        w2.mFlags = c.flags2;
        w2.mFacingOffset = c.offset2;
        w3.mFlags = c.flags3;
        mvPlaceBlocks({&w1, &t, &w2, &w3});
        EXPECT_NEAR(w3.mPlacement[0], c.x3, 0.05) << c.what;
        EXPECT_NEAR(w3.mPlacement[2], c.z3, 0.05) << c.what;
        EXPECT_NEAR(w3.mPlacement[3], c.angle3, 1e-3) << c.what;
    }
}

TEST_F(BlockChain, FirstBlockIgnoresItsFlagsAndPositionOffsetsTurnWithThePlacement)
{
    MvBlock* walk = walkClip("Walk_A");
    MvBlock* turn = turnClip("Turn_Left");
    MvBlock w1 = *walk, t = *turn, w2 = *walk;
    w1.mFlags = 0;
    w1.mPosOffset[0] = 5;
    w2.mPosOffset[2] = 10; // ten units ahead of where it would start
    mvPlaceBlocks({&w1, &t, &w2});
    EXPECT_EQ(w1.mPlacement[0], 5);
    EXPECT_EQ(w1.mPlacement[3], 0);
    // After the turn "ahead" is +x: the offset moves the start from x 5 to x 15.
    EXPECT_NEAR(w2.mPlacement[0], 15, 1e-3);
    EXPECT_NEAR(w2.mPlacement[2], 100, 1e-3);
}

TEST_F(BlockChain, CycleOffsetIsOnePassOfTravelWithIHorOnly)
{
    MvBlock* walk = walkClip("Walk_A");
    MvBlock looped = *walk;
    looped.mLength = 3000; // three passes
    MvBlock plain = looped;
    plain.mFlags = kBlockHor | kBlockFacing;
    mvPlaceBlocks({&looped});
    mvPlaceBlocks({&plain});
    EXPECT_NEAR(looped.mCycleOffset[2], 100, 1e-3);
    EXPECT_EQ(looped.mCycleOffset[1], 0);
    EXPECT_EQ(plain.mCycleOffset[2], 0);
    // The next walk starts after all three passes, from one walk of the chain.
    MvBlock fresh = *walk;
    fresh.mLength = 3000;
    MvBlock next = *walk;
    mvPlaceBlocks({&fresh, &next});
    EXPECT_NEAR(next.mPlacement[2], 300, 0.05);
    // Switching IHor off loops the walk on the spot, and the next block follows at once.
    fresh.mFlags &= ~kBlockIHor;
    mvPlaceBlocks({&fresh, &next});
    EXPECT_NEAR(next.mPlacement[2], 100, 0.05);
    fresh.mFlags |= kBlockIHor;
    mvPlaceBlocks({&fresh, &next});
    EXPECT_NEAR(next.mPlacement[2], 300, 0.05);
}

TEST_F(BlockChain, DegenerateBlocksPlaceWithoutFault)
{
    // Zero-length blocks, a pass that rounds to nothing, speeds at the ends of the range, a
    // block whose clip went missing: the chain stays finite and never divides by zero.
    MvBlock* walk = walkClip("Walk_A");
    MvBlock empty = *walk, tiny = *walk, slow = *walk, fast = *walk, missing = *walk, last = *walk;
    empty.mLength = 0;
    tiny.mDuration = 0;
    slow.mSpeed = 0.01f;
    slow.mLength = 100000;
    fast.mSpeed = 10.0f;
    fast.mLength = 100;
    missing.mHandle = 999;
    const std::vector<MvBlock*> blocks = {&empty, &tiny, &slow, &fast, &missing, &last};
    mvPlaceBlocks(blocks);
    for (const MvBlock* b : blocks) {
        for (float v : b->mPlacement)
            EXPECT_TRUE(std::isfinite(v));
        for (float v : b->mCycleOffset)
            EXPECT_TRUE(std::isfinite(v));
    }
    for (int t = -10; t < mvTotalLength(blocks) + 10; t += 37) {
        const MvTimelineHit hit = mvFindBlockAt(blocks, t);
        mvPlayHit(blocks, hit, false);
    }
}
