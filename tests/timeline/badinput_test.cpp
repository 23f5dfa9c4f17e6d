#include "dzbone.h"
#include "mvblockchain.h"
#include "panetestutil.h"

#include <algorithm>
#include <cmath>

namespace {

class BadInput : public PaneTest
{
protected:
    // Every channel value of the figure's bones at a time, in bone order.
    static std::vector<float> channels(DzSkeleton* figure, DzTime t)
    {
        std::vector<float> values;
        for (DzBone* b : figure->getAllBones()) {
            // Six values a bone, position before rotation, so two snapshots of the same figure
            // line up element by element.
            for (DzFloatProperty* p :
                 {b->getXPosControl(), b->getYPosControl(), b->getZPosControl(),
                  b->getXRotControl(), b->getYRotControl(), b->getZRotControl()})
                values.push_back(p->getValue(t));
        }
        return values;
    }
};

} // namespace

TEST_F(BadInput, AClipThatWentMissingLeavesItsFigureAsItWas)
{
    DzSkeleton* a = selectFigure(QStringLiteral("A"));
    MvBlock* walk = walkClip("Walk_A", 2000, 200);
    current()->insertAtPlayhead(*walk, true);
    DzSkeleton* b = selectFigure(QStringLiteral("B"));
    MvBlock* other =
        buildClip("Other", {{0, 0, 99.24f, 0}, {2000, 0, 99.24f, 0}}, {{"lHand", 0, 50, 0, 0, 1}});
    current()->insertAtPlayhead(*other, true);
    // A's clip leaves the store; B's is still there and is played every tick.
    setClipList(walk->mHandle, nullptr);
    // Tick 4800 is the 1000 ms sought next; the snapshot has to come before the seek.
    const std::vector<float> before = channels(a, 4800);
    master->goSeek(1000);
    EXPECT_EQ(channels(a, 4800), before);
    // B's key shows that the seek did pose figures, so A's unchanged channels do not just mean
    // that nothing ran.
    EXPECT_TRUE(bone(b, "lHand")->getZRotControl()->hasKeyAt(4800));
    EXPECT_FALSE(bone(a, "lHand")->getZRotControl()->hasKeyAt(4800));
}

TEST_F(BadInput, AFigureDeletedWhileItsTimelinePlays)
{
    DzSkeleton* figure = selectFigure();
    current()->insertAtPlayhead(*walkClip("Walk_A", 2000, 200), true);
    master->goBack();
    master->goPlay();
    for (int i = 0; i < 5; ++i)
        dzScene->stepPlayback();
    delete figure;
    for (int i = 0; i < 40; ++i)
        dzScene->stepPlayback();
    tick();
    EXPECT_EQ(current()->totalLength(), 0);
    master->goStop();
}

TEST_F(BadInput, DegenerateBlocksAndExtremeSpeedsEvaluateEverywhere)
{
    DzSkeleton* figure = selectFigure();
    MvBlock* walk = walkClip("Walk_A");
    const struct
    {
        const char* what;
        float speed;
        int start, length, duration;
    } blocks[] = {
        {"zero length", 1, 0, 0, 1000},       {"a pass that rounds to nothing", 5000, 0, 400, 1000},
        {"slowest", 0.01f, 0, 3000, 1000},    {"fastest", 10, 0, 300, 1000},
        {"out before in", 1, 500, 100, 1000}, {"empty clip", 1, 0, 300, 0},
    };
    for (const auto& c : blocks) {
        MvBlock b = *walk;
        b.mSpeed = c.speed;
        b.mStart = c.start;
        b.mLength = c.length;
        b.mDuration = c.duration;
        ASSERT_NE(current()->insertAtPlayhead(b, true), nullptr) << c.what;
    }
    const DzTime end = mvMsToTicks(master->script()->totalLength());
    for (DzTime t = 0; t < end; t += 160)
        dzScene->setTime(t);
    for (DzTime t = 0; t < end; t += 160) {
        for (float v : channels(figure, t))
            ASSERT_TRUE(std::isfinite(v)) << t;
    }
    // Times past every block hold the last block's end pose, finite too. (A block whose
    // out-point lies before its in-point ends before it starts, so the timeline's end is not
    // the farthest.)
    int64_t farthest = 0;
    for (const MvBlockSpan& span : mvBlockSpans(current()->models()))
        farthest = std::max({farthest, span.start, span.stop});
    const DzTime past = mvSnapTicks(mvMsToTicks(static_cast<int>(farthest)) + 480, 160);
    dzScene->setTime(past);
    for (float v : channels(figure, past))
        ASSERT_TRUE(std::isfinite(v));
    // The end pose is keyed at the last frame the timeline covers: nothing is written out past
    // it (the frames the longer timeline before the last insert keyed stay as they were).
    const DzTime last = mvMsToTicks(master->script()->totalLength()) / 160 * 160;
    DzFloatProperty* x = figure->findNodeChild(QStringLiteral("hip"))->getXPosControl();
    EXPECT_TRUE(x->hasKeyAt(last));
    EXPECT_FALSE(x->hasKeyAt(past));
}
