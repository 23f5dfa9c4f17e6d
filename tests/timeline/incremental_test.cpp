// The placement chain and the trajectory worked out again after an edit only from the first block
// it changed: after every edit of a long series they must hold exactly what working out the
// whole timeline gives (placements, cycle offsets, what the node table is left holding, every
// point and mark), and the viewport's overlay what it would be made anew.

#include "clipload.h"
#include "clipstore.h"
#include "hostwindowtestutil.h"
#include "mvblockchain.h"
#include "mvnode.h"
#include "mvtrajectory.h"
#include "mvtrajectoryview.h"
#include "nodetable.h"
#include "panetestutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

const std::string kSamples = VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/";

// The node table's values and flags, entry by entry.
std::vector<uint8_t> nodeTable()
{
    std::vector<uint8_t> out;
    for (int i = 0; i < nodeCount(); ++i) {
        const MvNodeEntry* e = nodeEntry(i);
        const uint8_t* f = reinterpret_cast<const uint8_t*>(&e->flags);
        out.insert(out.end(), f, f + sizeof e->flags);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(e->pos);
        out.insert(out.end(), p, p + sizeof e->pos);
        const uint8_t* a = reinterpret_cast<const uint8_t*>(&e->angle);
        out.insert(out.end(), a, a + sizeof e->angle);
        const uint8_t* x = reinterpret_cast<const uint8_t*>(e->axis);
        out.insert(out.end(), x, x + sizeof e->axis);
    }
    return out;
}
void setNodeTable(const std::vector<uint8_t>& in)
{
    size_t at = 0;
    for (int i = 0; i < nodeCount(); ++i) {
        MvNodeEntry* e = nodeEntry(i);
        std::memcpy(&e->flags, &in[at], sizeof e->flags);
        at += sizeof e->flags;
        std::memcpy(e->pos, &in[at], sizeof e->pos);
        at += sizeof e->pos;
        std::memcpy(&e->angle, &in[at], sizeof e->angle);
        at += sizeof e->angle;
        std::memcpy(e->axis, &in[at], sizeof e->axis);
        at += sizeof e->axis;
    }
}

bool sameBits(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// Two copies of one timeline edited alike: one placed by the chain that remembers, the other
// by the whole walk.
class Incremental : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetEngineForTests();
        registerStandardNodes();
        for (const char* name : {"walk/Walk_Forward", "walk/Turn_Left_90", "walk/Run_Forward",
                                 "walk/Side_Step_Left", "walk/Walk_Slow", "idle/Idle_Breathe",
                                 "dance/Dance_Twist", "mocap/jumps"}) {
            MvBlock* clip = findOrLoadClip(kSamples + name + ".mva");
            ASSERT_NE(clip, nullptr) << name;
            clips.push_back(clip);
        }
    }
    void TearDown() override { resetEngineForTests(); }

    // A clip of the left arm alone (no hip): the walk's samples depend on what came before it.
    MvBlock* armOnlyClip()
    {
        MvBlock* b = newClip();
        for (int t = 0; t <= 1000; t += 100)
            addRotationKey(b->mHandle, "lForeArm", t, float(t) * 0.05f, 0, 0, 1);
        b->mPath = "arm only";
        b->mDuration = clipDuration(b->mHandle);
        b->mLength = b->mDuration;
        return b;
    }
    // A clip of the hip and the right hand only: every hip sample is its own, but the node
    // table ends differently from a clip that turns every bone.
    MvBlock* handOnlyClip()
    {
        MvBlock* b = newClip();
        for (int t = 0; t <= 1200; t += 100) {
            addPositionKey(b->mHandle, "hip", t, 0.0f, 99.24f, float(t) * 0.1f);
            addRotationKey(b->mHandle, "hip", t, float(t) * 0.02f, 0, 1, 0);
            addRotationKey(b->mHandle, "rHand", t, float(t) * 0.03f, 1, 0, 0);
        }
        b->mPath = "hand only";
        b->mDuration = clipDuration(b->mHandle);
        b->mLength = b->mDuration;
        return b;
    }

    void insert(size_t at, const MvBlock& clip)
    {
        at = std::min(at, chained.size());
        chained.insert(chained.begin() + long(at), cloneClip(clip));
        whole.insert(whole.begin() + long(at), cloneClip(clip));
    }
    void remove(size_t at)
    {
        chained.erase(chained.begin() + long(at));
        whole.erase(whole.begin() + long(at));
    }
    void edit(size_t at, const std::function<void(MvBlock&)>& change)
    {
        change(*chained[at]);
        change(*whole[at]);
    }
    static std::vector<MvBlock*> raw(const std::vector<std::unique_ptr<MvBlock>>& v)
    {
        std::vector<MvBlock*> out;
        for (const auto& b : v)
            out.push_back(b.get());
        return out;
    }

    // Places both copies from the same node table and holds them to each other.
    void placeAndCompare(const std::string& step)
    {
        SCOPED_TRACE(step);
        const std::vector<uint8_t> before = nodeTable();
        mvPlaceBlocks(raw(whole));
        const std::vector<uint8_t> afterWhole = nodeTable();
        setNodeTable(before);
        chain.place(raw(chained));
        EXPECT_TRUE(nodeTable() == afterWhole) << "the node table ends differently";
        ASSERT_EQ(chained.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_TRUE(sameBits(chained[i]->mPlacement, whole[i]->mPlacement,
                                 sizeof whole[i]->mPlacement))
                << "placement of block " << i;
            EXPECT_TRUE(sameBits(chained[i]->mCycleOffset, whole[i]->mCycleOffset,
                                 sizeof whole[i]->mCycleOffset))
                << "cycle offset of block " << i;
        }
        const MvTrajectory all = mvComputeTrajectory(raw(whole), figure);
        const MvTrajectory& kept = keeper.update(raw(chained), figure);
        ASSERT_EQ(kept.points.size(), all.points.size());
        for (size_t i = 0; i < all.points.size(); ++i) {
            const MvTrajectoryPoint& a = all.points[i];
            const MvTrajectoryPoint& k = kept.points[i];
            ASSERT_TRUE(a.time == k.time && sameBits(&a.x, &k.x, sizeof a.x) &&
                        sameBits(&a.z, &k.z, sizeof a.z))
                << "point " << i << " at " << a.time << " ms";
        }
        ASSERT_EQ(kept.marks.size(), all.marks.size());
        for (size_t i = 0; i < all.marks.size(); ++i) {
            const MvTrajectoryMark& a = all.marks[i];
            const MvTrajectoryMark& k = kept.marks[i];
            EXPECT_TRUE(a.kind == k.kind && a.block == k.block && a.time == k.time &&
                        sameBits(&a.x, &k.x, sizeof a.x) && sameBits(&a.z, &k.z, sizeof a.z) &&
                        sameBits(&a.facingX, &k.facingX, sizeof a.facingX) &&
                        sameBits(&a.facingZ, &k.facingZ, sizeof a.facingZ))
                << "mark " << i;
        }
        EXPECT_TRUE(nodeTable() == afterWhole) << "the trajectory left the node table changed";
    }

    std::vector<MvBlock*> clips;
    std::vector<std::unique_ptr<MvBlock>> chained;
    std::vector<std::unique_ptr<MvBlock>> whole;
    MvPlacementChain chain;
    MvTrajectoryKeeper keeper;
    MvTrajectoryFigure figure;
};

} // namespace

// Drops at the end and in the middle, removals, every kind of field edit, loops, mirroring and
// slides, in a random order over a timeline of the sample clips.
TEST_F(Incremental, EveryEditLeavesWhatTheWholeTimelineGives)
{
    std::mt19937 rng(7);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    for (int i = 0; i < 12; ++i) {
        insert(chained.size(), *clips[pick(clips.size())]);
        placeAndCompare("drop " + std::to_string(i));
    }
    const std::vector<std::function<void(MvBlock&)>> edits = {
        [](MvBlock& b) { b.mFacingOffset += 30; },
        [](MvBlock& b) { b.mPosOffset[0] += 12.5f; },
        [](MvBlock& b) { b.mFlags ^= kBlockHor; },
        [](MvBlock& b) { b.mFlags ^= kBlockFacing; },
        [](MvBlock& b) { b.mFlags ^= kBlockIHor; },
        [](MvBlock& b) { b.mMirror = !b.mMirror; },
        [](MvBlock& b) { b.mLength = b.passLength() * 3 + 250; }, // loops
        [](MvBlock& b) { b.mStart = 200; },
        [](MvBlock& b) { b.mSlide += 700; },
        [](MvBlock& b) {
            b.mSpeed = 1.5f;
            b.mLength = b.passLength();
        },
        [](MvBlock& b) { b.mBlendIn = 900; },
        [](MvBlock& b) { b.mInternalBlend = 400; },
    };
    for (int step = 0; step < 80; ++step) {
        const int what = int(rng() % 10);
        std::string name;
        if (what == 0) {
            const size_t at = pick(chained.size() + 1);
            insert(at, *clips[pick(clips.size())]);
            name = "insert at " + std::to_string(at);
        } else if (what == 1 && chained.size() > 2) {
            const size_t at = pick(chained.size());
            remove(at);
            name = "remove " + std::to_string(at);
        } else if (what == 2) {
            name = "nothing changed";
        } else {
            const size_t at = pick(chained.size());
            const size_t e = pick(edits.size());
            edit(at, edits[e]);
            name = "edit " + std::to_string(e) + " of block " + std::to_string(at);
        }
        placeAndCompare("step " + std::to_string(step) + ": " + name);
    }
}

// Clips that do not turn the same bones, or have no hip at all, make the shorter walk unsafe;
// the chain must still end where the whole walk ends.
TEST_F(Incremental, ClipsOfOtherBonesAndClipsWithoutAHip)
{
    MvBlock* hand = handOnlyClip();
    MvBlock* arm = armOnlyClip();
    for (const MvBlock* c : {clips[0], hand, clips[1], clips[2]})
        insert(chained.size(), *c);
    placeAndCompare("hand clip second");
    edit(3, [](MvBlock& b) { b.mFacingOffset = 45; });
    placeAndCompare("edit after it");
    insert(chained.size(), *hand);
    placeAndCompare("hand clip last");
    edit(4, [](MvBlock& b) { b.mMirror = true; });
    placeAndCompare("hand clip mirrored");
    insert(2, *arm);
    placeAndCompare("arm clip inside");
    edit(5, [](MvBlock& b) { b.mPosOffset[2] = 30; });
    placeAndCompare("edit after the arm clip");
    remove(2);
    placeAndCompare("arm clip gone");
    edit(4, [](MvBlock& b) { b.mSlide = 300; });
    placeAndCompare("slide");
}

// A figure's scale or offset changes the whole path.
TEST_F(Incremental, AnotherFigureWorksOutTheWholePath)
{
    for (int i = 0; i < 6; ++i)
        insert(chained.size(), *clips[size_t(i)]);
    placeAndCompare("built");
    figure.scale = 1.25f;
    placeAndCompare("scaled");
    figure.hipOffset = DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 0.5);
    placeAndCompare("turned");
}

namespace {

// The timeline panel in a host with a main window: the trajectory goes to the viewports.
class IncrementalOverlay : public InHostWindow<PaneTest>
{
protected:
    void SetUp() override
    {
        InHostWindow::SetUp();
        figure = selectFigure();
    }
    // The overlay the viewports hold against one made from the whole path.
    void expectFreshOverlay(const std::string& step)
    {
        SCOPED_TRACE(step);
        const DzViewOverlay* shown = mgr->getOverlay(MvTrajectoryView::kKind, figure);
        ASSERT_NE(shown, nullptr);
        const MvTrajectory t =
            MvTrajectoryView::trajectoryOf(*current()->record(), current()->models(),
                                           master->plantFeet());
        DzNode* hip = bone(figure, "hip");
        const DzViewOverlay fresh = MvTrajectoryView::overlayOf(
            t, figure, static_cast<float>(hip->getOrigin().y() / 99.24f));
        ASSERT_EQ(shown->polylines.size(), fresh.polylines.size());
        for (size_t i = 0; i < fresh.polylines.size(); ++i)
            EXPECT_TRUE(shown->polylines[i] == fresh.polylines[i]) << "polyline " << i;
        EXPECT_TRUE(shown->markers == fresh.markers);
        ASSERT_EQ(shown->arrows.size(), fresh.arrows.size());
        for (size_t i = 0; i < fresh.arrows.size(); ++i)
            EXPECT_TRUE(shown->arrows[i].from == fresh.arrows[i].from &&
                        shown->arrows[i].to == fresh.arrows[i].to);
    }

    DzSkeleton* figure = nullptr;
};

} // namespace

TEST_F(IncrementalOverlay, TheOverlayAfterEachEditIsTheOneMadeAnew)
{
    auto sample = [](const char* name) {
        return QString::fromStdString(kSamples + "walk/" + name + ".mva");
    };
    for (const char* name : {"Walk_Forward", "Turn_Left_90", "Run_Forward", "Walk_Slow"})
        ASSERT_TRUE(master->script()->insertClip(sample(name))) << name;
    expectFreshOverlay("built");
    MvMasterLayout* layout = current();
    // A gap splits the path in two where a clip is missing; slides leave a held stretch.
    layout->blocks()[1]->block()->mSlide = 900;
    layout->relayout();
    expectFreshOverlay("slide");
    layout->addToSelection(layout->blocks()[2]);
    layout->rotyOffsetChanged(60);
    expectFreshOverlay("facing offset");
    layout->clearSelection();
    ASSERT_TRUE(layout->removeBlock(layout->blocks()[3]));
    expectFreshOverlay("removed last");
    ASSERT_TRUE(master->script()->insertClip(sample("Side_Step_Left")));
    expectFreshOverlay("dropped at the end");
    ASSERT_TRUE(layout->removeBlock(layout->blocks()[0]));
    expectFreshOverlay("removed first");
}
