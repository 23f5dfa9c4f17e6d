// A figure that walks far: past the clip engine's 32-bit +-32768 units the timeline's
// placements and loop offsets go on in 64 bits, so the evaluated pose and the baked keys keep
// travelling instead of stopping or wrapping to the other side.

#include "mvtimescale.h"
#include "panetestutil.h"

#include <climits>

namespace {

class FarTravel : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
        hip = bone(figure, "hip");
    }
    static QString walk()
    {
        return QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/walk/Walk_Forward.mva");
    }
    // The hip's distance along +z at each of the frames, posed by time follow.
    std::vector<float> evaluated(const std::vector<int>& frames)
    {
        std::vector<float> z;
        for (int f : frames) {
            dzScene->setTime(DzTime(f) * 160);
            z.push_back(hip->getWSPos().z());
        }
        return z;
    }
    // The same frames from the baked keys (the keys evaluation left are deleted first; baking
    // keys every frame of the range).
    std::vector<float> baked(const std::vector<int>& frames)
    {
        DzFloatProperty* channel = hip->getZPosControl();
        channel->deleteKeys(DzTimeRange(INT_MIN, INT_MAX));
        const DzTime end = mvMsToTicks(master->script()->totalLength());
        dzScene->setAnimRange(DzTimeRange(0, end));
        master->bakeTimelines();
        EXPECT_EQ(channel->getNumKeys(), int(end / 160));
        std::vector<float> z;
        for (int f : frames)
            z.push_back(hip->getZPosControl()->getValue(DzTime(f) * 160));
        return z;
    }
    // Each step a walk's worth further on: no stop, no jump back.
    static void expectSteadyTravel(const std::vector<float>& z, double perStep, const char* what)
    {
        ASSERT_GE(z.size(), 2u);
        for (size_t i = 1; i < z.size(); ++i)
            ASSERT_NEAR(z[i] - z[i - 1], perStep, perStep * 0.15) << what << " step " << i;
    }

    DzSkeleton* figure = nullptr;
    DzNode* hip = nullptr;
};

} // namespace

TEST_F(FarTravel, TwelveMinutesOfLoopedWalkingGoOnEvaluatedAndBaked)
{
    ASSERT_TRUE(master->script()->insertClip(walk()));
    MvMasterBlock* block = current()->blocks().back();
    block->block()->mLength = 720000;
    block->updateSize();
    current()->relayout();
    ASSERT_EQ(master->script()->totalLength(), 720000);
    const float pass = block->block()->mCycleOffset[2];
    ASSERT_NEAR(pass, 93, 5);

    // A second apart (one pass), from the start to the last frame; 32768 lies near 352 s.
    std::vector<int> frames;
    for (int f = 0; f < 21600; f += 30)
        frames.push_back(f);
    frames.push_back(21599);
    std::vector<float> z = evaluated(frames);
    z.pop_back();
    expectSteadyTravel(z, pass, "evaluated");
    EXPECT_GT(z.back(), 2 * 32768);

    std::vector<float> keys = baked(frames);
    keys.pop_back();
    expectSteadyTravel(keys, pass, "baked");
    for (size_t i = 0; i < z.size(); ++i)
        ASSERT_NEAR(keys[i], z[i], 1e-2) << "frame " << frames[i];
}

TEST_F(FarTravel, AChainOfFourHundredWalksGoesOnEvaluatedAndBaked)
{
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(master->script()->insertClip(walk())) << i;
    ASSERT_EQ(master->script()->totalLength(), 400000);
    const QList<MvMasterBlock*>& blocks = current()->blocks();
    const float step = blocks[1]->block()->mPlacement[2] - blocks[0]->block()->mPlacement[2];
    ASSERT_NEAR(step, 93, 5);
    EXPECT_NEAR(blocks.back()->block()->mPlacement[2], 399 * step, 50);

    // The middle of every tenth block (past its blend-in).
    std::vector<int> frames;
    for (int b = 0; b < 400; b += 10)
        frames.push_back(b * 30 + 15);
    const std::vector<float> z = evaluated(frames);
    expectSteadyTravel(z, 10 * step, "evaluated");
    EXPECT_GT(z.back(), 32768 + 3000);
    const std::vector<float> keys = baked(frames);
    expectSteadyTravel(keys, 10 * step, "baked");
    for (size_t i = 0; i < z.size(); ++i)
        ASSERT_NEAR(keys[i], z[i], 1e-2) << "frame " << frames[i];
}
