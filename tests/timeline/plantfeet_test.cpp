#include "chainmeter.h"
#include "clipedit.h"
#include "clipload.h"
#include "dzfloatproperty.h"
#include "keystestutil.h"
#include "mvapplypose.h"
#include "mvblockchain.h"
#include "mvfootcontacts.h"
#include "mvlegrig.h"
#include "panetestutil.h"
#include "player.h"

#include <QImage>
#include <QSignalSpy>

namespace {

class PlantFeet : public PaneTest
{
protected:
    static QString sample(const QString& clip)
    {
        return QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/") + clip +
               QStringLiteral(".mva");
    }
};

// The chain meter's row of a join.
const MvChainJoin& joinOf(const std::vector<MvChainReport>& reports, const char* chain, int index)
{
    for (const MvChainReport& r : reports) {
        if (r.name == QLatin1String(chain))
            return r.joins.at(size_t(index));
    }
    ADD_FAILURE() << chain;
    static const MvChainJoin none;
    return none;
}

} // namespace

TEST_F(PlantFeet, IsOnByDefaultAndItsActionFollowsScripts)
{
    EXPECT_TRUE(master->plantFeet());
    QSignalSpy changed(master, &MvMaster::plantFeetChanged);
    master->setPlantFeet(false);
    master->setPlantFeet(false);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(changed[0][0].toBool());
    // Switching poses the figures again.
    EXPECT_TRUE(master->evalPending());
}

TEST_F(PlantFeet, SwitchedOffEvaluationIsThePlainCrossFadeBitForBit)
{
    // Each sample chain keyed through the panel with Plant Feet off, and again by driving the
    // player as the plain evaluation does (start the block, cue the previous block's end pose,
    // advance by 0) onto a second figure: the keys are the same, bit for bit.
    for (const MvChain& chain : mvSampleChains()) {
        SCOPED_TRACE(chain.name.toStdString());
        dzScene->clear();
        DzSkeleton* figure = selectFigure();
        DzSkeleton* reference = addFigure(QStringLiteral("Reference"));
        MvNode record;
        record.figure = reference;
        master->setPlantFeet(false);
        master->goSeek(0);
        for (const QString& clip : chain.clips)
            ASSERT_TRUE(master->script()->insertClip(sample(clip)))
                << qPrintable(master->script()->lastError());
        const std::vector<MvBlock*> blocks = current()->models();
        const int total = master->script()->totalLength();
        for (int ms = 0; ms <= total + 100; ms += 33) {
            const int at = mvSnapMs(ms);
            master->goSeek(at);
            const MvTimelineHit hit = mvFindBlockAt(blocks, at);
            MvBlock* b = blocks[size_t(hit.block)];
            if (hit.kind == MvTimelineHit::Inside) {
                MvBlock::play(b, hit.blockTime, -1);
                MvBlock::play(b, hit.blockTime, 0);
                if (hit.previous >= 0)
                    MvBlock::cueEnd(blocks[size_t(hit.previous)],
                                    int32_t(float(b->mStart) * b->mSpeed));
            } else {
                MvBlock::play(b, hit.blockTime, 0);
            }
            advancePlayer(0);
            // Past the end the end pose goes onto the timeline's last frame, nothing later.
            const int keyAt = hit.kind == MvTimelineHit::End
                                  ? mvTicksToMs(mvMsToTicks(total) / 160 * 160)
                                  : at;
            mvApplyPose(record, keyAt, 0, false);
        }
        const std::vector<float> keyed = figureKeyValues(figure->findNodeChild(QStringLiteral("hip")));
        EXPECT_GT(keyed.size(), 1000u);
        EXPECT_TRUE(keyed == figureKeyValues(reference->findNodeChild(QStringLiteral("hip"))));
    }
    master->setPlantFeet(true);
}

TEST_F(PlantFeet, FeetPlantedOnBothSidesOfAJoinStayPut)
{
    // From the figure's world positions (see chainmeter.h). Off, the feet skate at the joins of
    // a walk into and out of a turn and out of an idle; on, they stand.
    std::vector<MvChainReport> off, on;
    for (bool plant : {false, true}) {
        master->setPlantFeet(plant);
        for (const MvChain& chain : mvSampleChains())
            (plant ? on : off).push_back(mvMeasureChain(master, VIVANTO_CONTENT_DIR, chain));
    }
    const struct
    {
        const char* chain;
        int join;
    } joins[] = {{"walk > turn > walk", 0}, {"walk > turn > walk", 1}, {"walk > walk", 0},
                 {"walk > run > walk", 0},  {"walk > run > walk", 1},  {"idle > walk", 0},
                 // the capture ends with its left foot just off the ground, and it lands
                 {"side step left > right", 0}, {"mocap > walk", 0}};
    for (const auto& j : joins) {
        SCOPED_TRACE(std::string(j.chain) + " join " + std::to_string(j.join));
        const MvChainJoin& a = joinOf(on, j.chain, j.join);
        EXPECT_LE(a.slide[0], 1.0);
        EXPECT_LE(a.slide[1], 1.0);
    }
    EXPECT_GT(std::max(joinOf(off, "walk > turn > walk", 0).slide[0],
                       joinOf(off, "walk > turn > walk", 0).slide[1]),
              5.0);
    EXPECT_GT(joinOf(off, "idle > walk", 0).slide[0], 10.0);
    for (const MvChainReport& r : on) {
        SCOPED_TRACE(r.name.toStdString());
        if (r.name.startsWith(QLatin1String("mocap")))
            continue; // the capture's own feet go below its ground
        EXPECT_GE(r.belowGround, -0.5);
    }
    // Walk into walk: the hip keeps its pace through the join, within 15 %.
    const MvChainJoin& walks = joinOf(on, "walk > walk", 0);
    EXPECT_GE(walks.hipMin, 0.85 * walks.paceBefore);
    EXPECT_LE(walks.hipMax, 1.15 * walks.paceBefore);
    const MvChainJoin& plain = joinOf(off, "walk > walk", 0);
    EXPECT_GT(plain.hipMax, 1.3 * plain.paceBefore);
}

TEST_F(PlantFeet, WhereTheSpeedChangesTheHipGoesFromOnePaceToTheOther)
{
    // The hip's horizontal distance per frame, from its world positions, through walk -> run ->
    // walk and idle -> walk. Each clip's own pace is the mean over the frames of the block away
    // from its joins; around each join (the incoming blend-in and 5 frames more on either side
    // of it) the hip keeps within the two paces, 15 % either way, and no frame moves more than
    // twice the mean over the timeline where the clips all move. Off, the fade overshoots.
    const struct
    {
        QStringList clips;
        bool allMove;
    } chains[] = {{{"walk/Walk_Forward", "walk/Run_Forward", "walk/Walk_Forward"}, true},
                  {{"idle/Idle_Breathe", "walk/Walk_Forward"}, false}};
    double plainPeak = 0, plainPace = 0;
    for (bool plant : {true, false}) {
        for (const auto& chain : chains) {
            SCOPED_TRACE(chain.clips.join(QLatin1String(" > ")).toStdString() +
                         (plant ? " on" : " off"));
            dzScene->clear();
            DzSkeleton* figure = selectFigure();
            master->setPlantFeet(plant);
            master->goSeek(0);
            for (const QString& clip : chain.clips)
                ASSERT_TRUE(master->script()->insertClip(sample(clip)));
            const std::vector<MvBlock*> blocks = current()->models();
            const std::vector<MvBlockSpan> spans = mvBlockSpans(blocks);
            DzNode* hip = figure->findNodeChild(QStringLiteral("hip"));
            const int frames = master->script()->totalLength() * 30 / 1000;
            std::vector<double> step(size_t(frames) + 1, 0.0);
            DzVec3 before;
            for (int f = 0; f <= frames; ++f) {
                const int ms = int((int64_t(f) * 1000 + 15) / 30);
                master->goSeek(mvSnapMs(ms));
                const DzVec3 at = hip->getWSPos(DzTime(f) * 160);
                if (f > 0)
                    step[size_t(f)] = std::hypot(at.x() - before.x(), at.z() - before.z());
                before = at;
            }
            // Frames of block i away from the joins: its middle third.
            auto pace = [&](size_t i) {
                const int from = int(spans[i].start * 30 / 1000), to = int(spans[i].stop * 30 / 1000);
                const int a = from + (to - from) / 3, b = to - (to - from) / 3;
                double sum = 0;
                for (int f = a + 1; f <= b; ++f)
                    sum += step[size_t(f)];
                return sum / std::max(1, b - a);
            };
            double mean = 0;
            for (int f = 1; f <= frames; ++f)
                mean += step[size_t(f)] / frames;
            for (size_t i = 1; i < blocks.size(); ++i) {
                const double out = pace(i - 1), in = pace(i);
                const int join = int(spans[i].start * 30 / 1000);
                const int blend = blocks[i]->mBlendIn * 30 / 1000;
                double peak = 0;
                for (int f = std::max(1, join - blend - 5); f <= std::min(frames, join + blend + 5);
                     ++f) {
                    peak = std::max(peak, step[size_t(f)]);
                    if (plant) {
                        EXPECT_LE(step[size_t(f)], 1.15 * std::max(out, in)) << "frame " << f;
                        EXPECT_GE(step[size_t(f)], 0.85 * std::min(out, in) - 0.05) << "frame " << f;
                    }
                }
                if (!plant && i == 1 && chain.allMove) {
                    plainPeak = peak;
                    plainPace = std::max(out, in);
                }
            }
            if (plant && chain.allMove) {
                for (int f = 1; f <= frames; ++f)
                    EXPECT_LE(step[size_t(f)], 2 * mean) << "frame " << f;
            }
        }
    }
    EXPECT_GT(plainPeak, 1.3 * plainPace);
    master->setPlantFeet(true);
}

TEST_F(PlantFeet, ContactsFollowTheClipsFeet)
{
    // The sample walk: each foot planted for about 60 % of the second, the right one from the
    // start; the idle stands on both feet throughout.
    ASSERT_TRUE(master->figureCount() >= 1);
    MvBlock* walk = findOrLoadClip(sample(QStringLiteral("walk/Walk_Forward")).toStdString());
    MvBlock* idle = findOrLoadClip(sample(QStringLiteral("idle/Idle_Breathe")).toStdString());
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(idle, nullptr);
    const MvFootContacts& w = mvFootContacts(walk->mHandle);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(&w, &mvFootContacts(walk->mHandle)); // worked out once
    for (int side = 0; side < 2; ++side) {
        int planted = 0;
        for (uint8_t p : w.planted[side])
            planted += p;
        const double share = double(planted) / double(w.planted[side].size());
        EXPECT_GT(share, 0.45) << side;
        EXPECT_LT(share, 0.75) << side;
    }
    const MvFootContacts& i = mvFootContacts(idle->mHandle);
    for (int side = 0; side < 2; ++side) {
        EXPECT_TRUE(i.isPlanted(side, 0));
        EXPECT_EQ(i.liftAfter(side, 0), i.duration);
    }
    EXPECT_TRUE(mvFootContacts(-1).empty());
}

TEST_F(PlantFeet, EachBlockShowsItsFootContactsAsBarsUnderIt)
{
    selectFigure();
    MvBlock* walk = findOrLoadClip(sample(QStringLiteral("walk/Walk_Forward")).toStdString());
    ASSERT_NE(walk, nullptr);
    MvMasterBlock* plain = current()->insertAtPlayhead(*walk, true);
    MvMasterBlock* mirrored = current()->insertAtPlayhead(*walk, true);
    mirrored->block()->mMirror = true;
    mirrored->block()->mLength = 2000; // two passes
    current()->relayout();
    const auto right = mvContactRuns(*plain->block(), MvLegRig::Right, current()->scale());
    const auto left = mvContactRuns(*plain->block(), MvLegRig::Left, current()->scale());
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(left.empty());
    // A mirrored block's right foot is its clip's left one, and each pass repeats the bars.
    const auto swapped = mvContactRuns(*mirrored->block(), MvLegRig::Right, current()->scale());
    ASSERT_GE(swapped.size(), left.size());
    EXPECT_EQ(swapped[0], left[0]);
    EXPECT_EQ(swapped.back().second, 80);

    const QImage image = current()->grab().toImage();
    const int y = plain->y() + plain->height() + 1;
    const int planted = (right[0].first + right[0].second) / 2;
    EXPECT_EQ(image.pixelColor(planted, y), QColor(38, 72, 140));
    EXPECT_EQ(image.pixelColor((left[0].first + left[0].second) / 2, y + 3),
              QColor(128, 168, 238));
    // Where the right foot swings, the track stays white.
    const int swinging = right[0].second < 40 ? right[0].second + 1 : 0;
    EXPECT_EQ(image.pixelColor(swinging, y), QColor(Qt::white));
}

TEST_F(PlantFeet, AFootPlantedAcrossALoopSeamStays)
{
    // The walk cut at 800 ms (the left foot standing, the right one in the air) and looped three
    // times: each seam jumps back to the walk's start, where the left foot stands elsewhere.
    DzSkeleton* figure = selectFigure();
    MvBlock* walk = findOrLoadClip(sample(QStringLiteral("walk/Walk_Forward")).toStdString());
    ASSERT_NE(walk, nullptr);
    std::unique_ptr<MvBlock> cut = cloneClip(*walk);
    cut->mLength = 800;
    ASSERT_TRUE(cropClip(cut.get()));
    ASSERT_EQ(cut->mDuration, 800);
    cut->mLength = 2400;
    MvMasterBlock* looped = current()->insertAtPlayhead(*cut, true);
    ASSERT_NE(looped, nullptr);
    const DzNode* left = figure->findNodeChild(QStringLiteral("lFoot"), true);
    // Horizontal travel of the left ankle over the seam at 800 ms and the 50 ms fade after it.
    auto seamSlide = [&] {
        double slide = 0;
        DzVec3 before;
        for (int ms = 700; ms <= 900; ms += 33) {
            const int at = mvSnapMs(ms);
            master->goSeek(at);
            const DzVec3 p = left->getWSPos(mvMsToTicks(at));
            if (ms > 700)
                slide += std::hypot(double(p.x()) - before.x(), double(p.z()) - before.z());
            before = p;
        }
        return slide;
    };
    master->setPlantFeet(false);
    const double plain = seamSlide();
    master->setPlantFeet(true);
    const double planted = seamSlide();
    EXPECT_GT(plain, 5.0);
    EXPECT_LT(planted, 1.0);
}

TEST_F(PlantFeet, AHeldFootKeepsTheHighHeelAngle)
{
    // Walk into walk: the right foot is held through the join; with a 30 degree heel it stands
    // tilted by the heel as everywhere else.
    DzSkeleton* figure = selectFigure();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(master->script()->insertClip(sample(QStringLiteral("walk/Walk_Forward"))));
    const DzNode* foot = figure->findNodeChild(QStringLiteral("rFoot"), true);
    const int held = mvSnapMs(1066);
    auto footAt = [&](float heel) {
        master->figureRecord(figure)->heelAngle = heel;
        master->goSeek(0);
        master->goSeek(held);
        return foot->getWSRot(mvMsToTicks(held));
    };
    const DzQuat flat = footAt(0);
    const DzQuat heeled = footAt(30);
    const double angle = 2 * std::acos(std::min(1.0, std::fabs(flat.dot(heeled)))) * 180 / M_PI;
    EXPECT_NEAR(angle, 30, 3);
}
