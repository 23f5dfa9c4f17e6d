#include "clipbytes.h"
#include "clipload.h"
#include "hostwindowtestutil.h"
#include "keystestutil.h"
#include "mvblockchain.h"
#include "mvnode.h"
#include "mvtrajectory.h"
#include "mvtrajectoryview.h"
#include "panetestutil.h"
#include "player.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>

using namespace vivengine;

namespace {

// The hip's path worked out from a timeline, held against what evaluation keys at every frame.
class Trajectory : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        figure = selectFigure();
    }

public:
    // For the tables of timelines below.

    // Appends a copy of the clip as the timeline's last block, and gives back its model.
    MvBlock* append(const MvBlock& clip)
    {
        return current()->insertBlock(1 << 28, MvMasterLayout::kBlockY, clip, true)->block();
    }
    MvBlock* appendSample(const char* name)
    {
        EXPECT_TRUE(master->script()->insertClip(sample(name))) << name;
        return current()->blocks().back()->block();
    }
    static QString sample(const char* name)
    {
        return QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/walk/") +
               QLatin1String(name) + QStringLiteral(".mva");
    }
    // After block fields were changed by hand: widgets where the model says, and the chain rerun.
    void edited()
    {
        for (MvMasterBlock* b : current()->blocks())
            b->updateSize();
        current()->relayout();
    }
    MvTrajectory trajectory() const
    {
        return MvTrajectoryView::trajectoryOf(*current()->record(), current()->models(),
                                           master->plantFeet());
    }
    DzNode* hip() const { return bone(figure, "hip"); }
    static double degrees(float x, float z) { return std::atan2(x, z) * 180 / M_PI; }

    DzSkeleton* figure = nullptr;
};

// A timeline built by hand, with the figure's scale.
struct TimelineCase
{
    const char* name;
    double scale;
    std::function<void(Trajectory&)> build;
};

} // namespace

TEST_F(Trajectory, EveryPointIsWhereEvaluationKeysTheHip)
{
    const TimelineCase cases[] = {
        {"one walk", 1.0, [](Trajectory& t) { t.append(*walkClip("W")); }},
        {"walk, turn, walk, each fading in from the block before", 1.0,
         [](Trajectory& t) {
             t.append(*walkClip("W"));
             t.append(*turnClip("T"));
             t.append(*walkClip("W2", 800, 60))->mBlendIn = 500;
         }},
        {"a walk looped two and a half times, fading between passes", 1.0,
         [](Trajectory& t) {
             MvBlock* w = t.append(*walkClip("W"));
             w->mLength = 2500;
             w->mInternalBlend = 150;
             t.append(*turnClip("T", 45));
             t.edited();
         }},
        {"gaps before the first block and between blocks", 1.0,
         [](Trajectory& t) {
             t.append(*walkClip("W"))->mSlide = 200;
             t.append(*turnClip("T"))->mSlide = 333;
             t.edited();
         }},
        {"mirrored, faster and cropped in", 1.0,
         [](Trajectory& t) {
             t.append(*walkClip("W"));
             t.append(*turnClip("T"))->mMirror = true;
             MvBlock* w = t.append(*walkClip("W2"));
             w->mSpeed = 1.5f;
             w->mStart = 250;
             w->mLength = 1300;
             t.edited();
         }},
        {"position and facing offsets, a block without Hor", 1.0,
         [](Trajectory& t) {
             t.append(*walkClip("W"));
             MvBlock* w = t.append(*walkClip("W2"));
             w->mPosOffset[0] = 10;
             w->mPosOffset[2] = -20;
             w->mFacingOffset = 30;
             t.append(*walkClip("W3"))->mFlags = kBlockFacing | kBlockIHor;
             t.edited();
         }},
        {"a walk looped far past the engine's 32-bit range (40000 units)", 1.0,
         [](Trajectory& t) {
             MvBlock* w = t.append(*walkClip("W"));
             w->mLength = 400000;
             w->mInternalBlend = 150;
             t.edited();
         }},
        {"the sample walk, turn and walk on a taller figure", 1.15,
         [](Trajectory& t) {
             t.appendSample("Walk_Forward");
             t.appendSample("Turn_Left_90");
             t.appendSample("Walk_Forward");
         }},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
        figure = addFigure(QStringLiteral("Figure"), c.scale);
        dzScene->setPrimarySelection(figure);
        // The path follows the chain's cross-fades; with Plant Feet the hip carries on through
        // them instead.
        master->setPlantFeet(false);
        c.build(*this);

        const MvTrajectory path = trajectory();
        const int total = master->script()->totalLength();
        ASSERT_GT(total, 0);
        const int frames = (total * 3 + 99) / 100; // frames at 30 a second before the end
        ASSERT_EQ(path.points.size(), size_t(frames));
        dzScene->setTime(mvMsToTicks(total) + 160); // so that frame 0 is a move too
        for (int i = 0; i < frames; ++i) {
            const MvTrajectoryPoint& p = path.points[size_t(i)];
            ASSERT_EQ(p.time, i * 100 / 3);
            const DzTime tick = 160 * i;
            dzScene->setTime(tick);
            ASSERT_TRUE(hip()->getXPosControl()->hasKeyAt(tick)) << "frame " << i;
            // Exactly the values evaluation keys, cross-fades and gaps included.
            EXPECT_EQ(p.x, hip()->getXPosControl()->getValue(tick)) << "frame " << i;
            EXPECT_EQ(p.z, hip()->getZPosControl()->getValue(tick)) << "frame " << i;
        }
    }
}

TEST_F(Trajectory, WithPlantFeetThePointsFollowTheHipThroughTheJoins)
{
    // With Plant Feet the hip's pace eases through each join (walk into run into walk, walk
    // into a turn and out): the path is where evaluation keys the hip then, within a hundredth
    // of a unit (float sampling against the path's fixed point), and inside the joins it is not
    // the plain cross-fade's path.
    // A last walk without Hor does not carry the position on: its fade is not eased but starts
    // from the outgoing pose carried on at the hip's last velocity.
    const std::vector<std::vector<const char*>> chains = {
        {"Walk_Forward", "Run_Forward", "Walk_Forward"},
        {"Walk_Forward", "Turn_Left_90", "Walk_Forward"},
        {"Walk_Forward", "Turn_Left_90", "Walk_Forward", "no Hor"}};
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.back());
        dzScene->clear();
        figure = selectFigure();
        master->goSeek(0);
        for (size_t k = 0; k < 3; ++k)
            appendSample(chain[k]);
        if (chain.size() > 3) {
            current()->blocks().back()->block()->mFlags &= ~kBlockHor;
            edited();
        }
        master->setPlantFeet(false);
        const MvTrajectory plain = trajectory();
        master->setPlantFeet(true);
        const MvTrajectory path = trajectory();
        ASSERT_EQ(path.points.size(), plain.points.size());
        double apart = 0;
        for (size_t i = 0; i < path.points.size(); ++i) {
            const MvTrajectoryPoint& p = path.points[i];
            const DzTime tick = 160 * DzTime(i);
            dzScene->setTime(tick);
            ASSERT_TRUE(hip()->getXPosControl()->hasKeyAt(tick)) << "frame " << i;
            EXPECT_NEAR(p.x, hip()->getXPosControl()->getValue(tick), 0.01) << "frame " << i;
            EXPECT_NEAR(p.z, hip()->getZPosControl()->getValue(tick), 0.01) << "frame " << i;
            apart = std::max(apart, double(std::hypot(p.x - plain.points[i].x,
                                                      p.z - plain.points[i].z)));
        }
        EXPECT_GT(apart, 0.5);
    }
}

TEST_F(Trajectory, MarksShowWhereEachBlockSetsOffAndWhereTheTimelineEnds)
{
    // Built clips: a walk of 100 along its +z in a second, a turn on the spot. The figure faces
    // +z at rest; a left turn of 90 degrees faces it +x (90 below).
    struct Mark
    {
        MvTrajectoryMark::Kind kind;
        int block, time;
        float x, z;
        double facing; // degrees from +z towards +x
    };
    using K = MvTrajectoryMark;
    const struct
    {
        const char* name;
        std::function<void(Trajectory&)> build;
        std::vector<Mark> marks;
    } cases[] = {
        {"walk, left turn, walk",
         [](Trajectory& t) {
             t.append(*walkClip("W"));
             t.append(*turnClip("T"));
             t.append(*walkClip("W2"));
         },
         {{K::BlockStart, 0, 0, 0, 0, 0},
          {K::BlockStart, 1, 1000, 0, 100, 0},
          {K::BlockStart, 2, 2000, 0, 100, 90},
          {K::End, 2, 2966, 96.6f, 100, 90}}},
        {"the turn mirrored turns right; a gap delays the last start",
         [](Trajectory& t) {
             t.append(*walkClip("W"));
             t.append(*turnClip("T"))->mMirror = true;
             t.append(*walkClip("W2"))->mSlide = 500;
             t.edited();
         },
         {{K::BlockStart, 0, 0, 0, 0, 0},
          {K::BlockStart, 1, 1000, 0, 100, 0},
          {K::BlockStart, 2, 2500, 0, 100, -90},
          {K::End, 2, 3466, -96.6f, 100, -90}}},
        {"a facing offset turns the block and those after it; without Hor a block starts at "
         "the placement before",
         [](Trajectory& t) {
             t.append(*walkClip("W"));
             // A positive offset turns the figure to its left, counter-clockwise from above.
             t.append(*walkClip("W2"))->mFacingOffset = 90;
             t.append(*walkClip("W3"))->mFlags = kBlockFacing | kBlockIHor;
             t.edited();
         },
         {{K::BlockStart, 0, 0, 0, 0, 0},
          {K::BlockStart, 1, 1000, 0, 100, 90},
          {K::BlockStart, 2, 2000, 0, 100, 90},
          {K::End, 2, 2966, 96.6f, 100, 90}}},
        {"a looping block's end mark lies on its last pass",
         [](Trajectory& t) {
             MvBlock* w = t.append(*walkClip("W"));
             w->mLength = 2000;
             t.edited();
         },
         {{K::BlockStart, 0, 0, 0, 0, 0}, {K::End, 0, 1966, 0, 196.6f, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
        figure = selectFigure();
        c.build(*this);
        const MvTrajectory path = trajectory();
        ASSERT_EQ(path.marks.size(), c.marks.size());
        for (size_t i = 0; i < c.marks.size(); ++i) {
            SCOPED_TRACE(i);
            const MvTrajectoryMark& m = path.marks[i];
            const Mark& want = c.marks[i];
            EXPECT_EQ(m.kind, want.kind);
            EXPECT_EQ(m.block, want.block);
            EXPECT_EQ(m.time, want.time);
            EXPECT_NEAR(m.x, want.x, 0.5);
            EXPECT_NEAR(m.z, want.z, 0.5);
            EXPECT_NEAR(std::hypot(m.facingX, m.facingZ), 1, 1e-5);
            EXPECT_NEAR(degrees(m.facingX, m.facingZ), want.facing, 0.5);
        }
    }
}

TEST_F(Trajectory, TheFacingArrowIsTheHipsFacingAsEvaluationShowsIt)
{
    // Past a block's blend-in the figure faces as the block's own pose does; a walk's hip does
    // not turn, so its start mark's facing holds all through it.
    append(*walkClip("W"));
    append(*turnClip("T", 60));
    append(*walkClip("W2"))->mFacingOffset = 20;
    edited();
    const MvTrajectory path = trajectory();
    for (int block : {0, 2}) {
        const MvTrajectoryMark& m = path.marks[size_t(block)];
        ASSERT_EQ(m.block, block);
        const DzTime tick = mvMsToTicks(m.time + 500);
        dzScene->setTime(tick);
        const DzVec3 f = hip()->getLocalRot(tick).multVec(DzVec3(0.0f, 0.0f, 1.0f));
        EXPECT_NEAR(degrees(m.facingX, m.facingZ), degrees(f.x(), f.z()), 0.1) << block;
    }
}

TEST_F(Trajectory, WalkTurnWalkWithTheSampleClipsBendsByARightAngle)
{
    appendSample("Walk_Forward");
    appendSample("Turn_Left_90");
    appendSample("Walk_Forward");
    const MvTrajectory path = trajectory();
    ASSERT_EQ(path.points.size(), 90u);
    ASSERT_EQ(path.marks.size(), 4u);
    auto at = [&](int ms) {
        for (const MvTrajectoryPoint& p : path.points) {
            if (p.time >= ms)
                return p;
        }
        return path.points.back();
    };
    // The first walk goes along +z, the second along +x after the turn walked round a quarter
    // bend (radius 59).
    const MvTrajectoryPoint a = at(0), b = at(1000), c = at(2000), d = path.points.back();
    const double first = degrees(b.x - a.x, b.z - a.z);
    const double second = degrees(d.x - c.x, d.z - c.z);
    EXPECT_NEAR(first, 0, 3);
    EXPECT_NEAR(second - first, 90, 5);
    EXPECT_NEAR(std::hypot(c.x - b.x, c.z - b.z), 59.4 * std::sqrt(2.0), 4);
    EXPECT_GT(std::hypot(b.x - a.x, b.z - a.z), 80);
    EXPECT_GT(std::hypot(d.x - c.x, d.z - c.z), 80);
    // The arrows: the first walk sets off along +z, the second along +x.
    const double set0 = degrees(path.marks[0].facingX, path.marks[0].facingZ);
    const double set2 = degrees(path.marks[2].facingX, path.marks[2].facingZ);
    EXPECT_NEAR(set2 - set0, 90, 5);
    EXPECT_EQ(path.marks[2].time, 2000);
}

TEST_F(Trajectory, AnEmptyTimelineOrABlockWithoutItsClipGivesNoPoints)
{
    EXPECT_TRUE(trajectory().points.empty());
    EXPECT_TRUE(trajectory().marks.empty());
    append(*walkClip("W"));
    MvBlock* lost = append(*walkClip("Lost"));
    append(*walkClip("W3"));
    setClipList(lost->mHandle, nullptr);
    const MvTrajectory path = trajectory();
    // 90 frames; those of the middle second are left out, and so is its mark.
    ASSERT_EQ(path.points.size(), 60u);
    EXPECT_EQ(path.points[29].time, 966);
    EXPECT_EQ(path.points[30].time, 2000);
    ASSERT_EQ(path.marks.size(), 3u);
    EXPECT_EQ(path.marks[1].block, 2);
}

namespace {

// A clip whose hip turns through a packed rotation track (its decoder keeps state in the
// payload): a walk of 100 along +z over a second while the hip turns to 45 degrees.
int packedWalk()
{
    const uint32_t hip = nameHash("hip");
    ClipBytes b;
    b.header(hip, kPositionTrack, 2, 24 + 32);
    b.vectorKey(0, 0, int32_t(99.24 * 65536), 0);
    b.vectorKey(1000, 0, int32_t(99.24 * 65536), 100 * 65536);
    ClipBytes packed;
    absoluteRecord(packed, 0, 0, 0, -65536, 0);
    absoluteRecord(packed, 500, 20 * 65536, 0, -65536, 0);
    deltaRecord(packed, 100, 30 * 65536, 0, 0, 0);
    absoluteRecord(packed, 1000, 45 * 65536, 0, -65536, 0);
    b.header(hip, kPackedRotationTrack, 0, 0);
    b.u32(24 + uint32_t(packed.size())).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.bytes.insert(b.bytes.end(), packed.bytes.begin(), packed.bytes.end());
    const int handle = newClipHandle();
    EXPECT_TRUE(loadClipBytes(b.data(), b.size(), handle));
    return handle;
}

// Everything sampling may touch: the node table's values and flags, every chunk's header and
// payload bytes of the given clips, and the player's clock and current block.
struct EngineState
{
    std::vector<uint32_t> words;
    bool operator==(const EngineState& o) const { return words == o.words; }
};
EngineState engineState(std::initializer_list<int> handles, const MvBlock* block)
{
    EngineState s;
    auto add = [&s](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            s.words.push_back(b[i]);
    };
    for (int i = 0; i < nodeCount(); ++i) {
        const MvNodeEntry* e = nodeEntry(i);
        add(&e->flags, sizeof e->flags);
        add(e->pos, sizeof e->pos);
        add(&e->angle, sizeof e->angle);
        add(e->axis, sizeof e->axis);
    }
    for (int h : handles) {
        for (const MvChunk* c = clipListHead(h); c; c = c->next) {
            add(&c->cursor, sizeof c->cursor);
            add(c->payload, c->payloadBytes);
        }
    }
    const int32_t clock = playerClock();
    add(&clock, sizeof clock);
    s.words.push_back(isCurrentBlock(block));
    return s;
}

} // namespace

TEST_F(Trajectory, LeavesTheEngineAsItFoundItEvenInTheMiddleOfAnEvaluation)
{
    MvBlock clip;
    clip.mHandle = packedWalk();
    clip.mDuration = clipDuration(clip.mHandle);
    clip.mLength = clip.mDuration;
    append(clip);
    append(*walkClip("W"));
    MvBlock* looped = append(clip);
    looped->mLength = 1700;
    looped->mMirror = true;
    edited();
    const std::vector<MvBlock*> blocks = current()->models();
    const std::initializer_list<int> handles = {clip.mHandle, blocks[1]->mHandle};

    for (int t : {0, 450, 1100, 2600, 3300}) {
        SCOPED_TRACE(t);
        // Evaluation has started its clip and cued the block before; the trajectory comes in
        // between, and the pose the player then computes is the one it computes without it.
        const MvTimelineHit hit = mvFindBlockAt(blocks, t);
        mvPlayHit(blocks, hit, false);
        const EngineState before = engineState(handles, blocks[size_t(hit.block)]);
        const MvTrajectory path = trajectory();
        EXPECT_FALSE(path.points.empty());
        EXPECT_TRUE(engineState(handles, blocks[size_t(hit.block)]) == before);
        advancePlayer(0);
        const EngineState with = engineState(handles, nullptr);

        mvPlayHit(blocks, hit, false);
        advancePlayer(0);
        EXPECT_TRUE(engineState(handles, nullptr) == with);
    }
}

namespace {

// The panel in a host with a main window, so the trajectory goes to the viewport manager.
class TrajectoryInHost : public InHostWindow<Trajectory>
{
protected:
    const DzViewOverlay* overlay() const
    {
        return mgr->getOverlay(MvTrajectoryView::kKind, figure);
    }
};

} // namespace

TEST_F(TrajectoryInHost, IsAnOverlayOfTheSelectedFigureThatFollowsEveryEdit)
{
    ASSERT_TRUE(mgr->hasOverlayKind(QStringLiteral("Trajectory")));
    EXPECT_EQ(mgr->getOverlayText(QStringLiteral("Trajectory")), QStringLiteral("&Trajectory"));
    EXPECT_TRUE(mgr->isOverlaySelectedOnly(QStringLiteral("Trajectory")));
    EXPECT_TRUE(mgr->isOverlayShown(QStringLiteral("Trajectory")));
    EXPECT_EQ(overlay(), nullptr);

    appendSample("Walk_Forward");
    ASSERT_NE(overlay(), nullptr);
    ASSERT_EQ(overlay()->polylines.size(), 1u);
    EXPECT_EQ(overlay()->polylines[0].size(), 30u);
    EXPECT_EQ(overlay()->markers.size(), 2u);
    EXPECT_EQ(overlay()->arrows.size(), 2u);

    // Every edit runs the chain, and the overlay follows: a turn and a walk on, then a block
    // made to loop.
    appendSample("Turn_Left_90");
    MvBlock* walk = appendSample("Walk_Forward");
    EXPECT_EQ(overlay()->polylines[0].size(), 90u);
    EXPECT_EQ(overlay()->markers.size(), 4u);
    walk->mLength = 2000;
    edited();
    const MvTrajectory path = trajectory();
    ASSERT_EQ(overlay()->polylines[0].size(), path.points.size());
    // On the ground of the figure's frame, at the hip's translate (the hip's rest origin lies
    // over the figure's).
    const DzVec3 last = overlay()->polylines[0].back();
    EXPECT_EQ(last.x(), path.points.back().x);
    EXPECT_EQ(last.y(), 0.0f);
    EXPECT_EQ(last.z(), path.points.back().z);
    const DzViewOverlay::Arrow& arrow = overlay()->arrows[2];
    EXPECT_NEAR(arrow.to.x() - arrow.from.x(), MvTrajectoryView::kArrowLength, 2);
    // The editing operations run the chain too: the turn moved to the end, then taken off.
    ASSERT_TRUE(master->script()->moveBlock(1, 4000));
    EXPECT_EQ(overlay()->polylines[0].back().z(), trajectory().points.back().z);
    EXPECT_GT(overlay()->polylines[0].back().z(), 150);
    ASSERT_TRUE(master->script()->removeBlock(2));
    EXPECT_EQ(overlay()->markers.size(), 3u);
    EXPECT_EQ(overlay()->polylines[0].size(), trajectory().points.size());

    // Hidden, nothing is worked out or kept; shown again, it is back as it was.
    mgr->setOverlayShown(MvTrajectoryView::kKind, false);
    EXPECT_EQ(overlay(), nullptr);
    appendSample("Walk_Forward");
    EXPECT_EQ(overlay(), nullptr);
    mgr->setOverlayShown(MvTrajectoryView::kKind, true);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->polylines[0].size(), trajectory().points.size());

    // A second figure has its own; the first one's goes with its figure.
    DzSkeleton* first = figure;
    figure = selectFigure(QStringLiteral("Figure 2"));
    appendSample("Walk_Slow");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_NE(mgr->getOverlay(MvTrajectoryView::kKind, first), nullptr);
    dzScene->removeNode(first);
    delete first;
    EXPECT_EQ(mgr->getOverlayNodes(MvTrajectoryView::kKind), QList<DzNode*>{figure});
}

TEST_F(TrajectoryInHost, TheKeysEvaluationWritesAreTheSameWithTheTrajectoryShownOrHidden)
{
    std::vector<float> keys[2];
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
        figure = selectFigure();
        // Both runs insert from time 0 (the panel keeps its position over a scene clear, and
        // each insert poses the frame it moves the time to).
        master->goSeek(0);
        mgr->setOverlayShown(MvTrajectoryView::kKind, shown);
        appendSample("Walk_Forward");
        appendSample("Turn_Left_90");
        MvBlock* walk = appendSample("Walk_Forward");
        walk->mLength = 2500;
        walk->mMirror = true;
        edited();
        EXPECT_EQ(overlay() != nullptr, shown);
        dzScene->setTime(mvMsToTicks(master->script()->totalLength()) + 160);
        for (DzTime t = 0; t <= mvMsToTicks(master->script()->totalLength()); t += 160) {
            dzScene->setTime(t);
            // An edit between frames reruns the chain (and the trajectory, when shown).
            if (t == 160 * 40)
                edited();
        }
        keys[shown ? 0 : 1] = figureKeyValues(figure);
    }
    EXPECT_GT(keys[0].size(), 1000u);
    EXPECT_TRUE(keys[0] == keys[1]);

}
