/*
 * Plays a chain of clips on a fresh figure and measures how its feet and hip move. mvMeasureChain
 * first samples the whole timeline into a list of world positions, then derives every figure from
 * that list: the lowest ankle heights, the overall hip pace, and one join for each block after the
 * first. mvChainTable only formats finished reports. Measuring clears the global scene and moves
 * master's time, but a report holds plain values and does not depend on the scene afterwards.
 */
#include "chainmeter.h"

#include "clipstore.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvblockchain.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimescale.h"

#include <QDir>

#include <algorithm>
#include <cmath>

using namespace vivengine;

namespace {

constexpr double kPlantedBand = 2;  // units above the lowest ankle height
// Both counts are in frames at 30 a second, so 5 is about 167 ms and 10 about 333 ms. The rate is
// written out again in the sampling loop and in the join's frame numbers; they have to change
// together.
constexpr int kWindowFrames = 5;
constexpr int kPaceFrames = 10;

// Index 0 is the right side and 1 the left in every two-element array here, including
// MvChainJoin::slide.
struct Frame
{
    DzVec3 hip;
    DzVec3 ankle[2]; // right, left
    DzVec3 toe[2];
};

// Height is left out, so a bobbing hip or a foot moving straight up adds no distance.
double horizontal(const DzVec3& a, const DzVec3& b)
{
    return std::hypot(double(a.x()) - b.x(), double(a.z()) - b.z());
}

// Mean hip distance a frame over frames (from, to] (clamped to the timeline).
double pace(const std::vector<Frame>& frames, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, int(frames.size()) - 1);
    // A join window that begins at frame 0 leaves no frames before it, and the pace is then 0
    // instead of a division by zero. A range cut short is averaged over the steps it has: from -4
    // to 6 becomes 6 steps, not 10.
    if (to <= from)
        return 0;
    double sum = 0;
    for (int f = from + 1; f <= to; ++f)
        sum += horizontal(frames[size_t(f)].hip, frames[size_t(f - 1)].hip);
    return sum / (to - from);
}

} // namespace

// Clip paths carry no extension; mvMeasureChain appends ".mva".
std::vector<MvChain> mvSampleChains()
{
    return {
        {QStringLiteral("walk > turn > walk"),
         {"walk/Walk_Forward", "walk/Turn_Left_90", "walk/Walk_Forward"}},
        {QStringLiteral("walk > walk"), {"walk/Walk_Forward", "walk/Walk_Forward"}},
        {QStringLiteral("walk > run > walk"),
         {"walk/Walk_Forward", "walk/Run_Forward", "walk/Walk_Forward"}},
        {QStringLiteral("idle > walk"), {"idle/Idle_Breathe", "walk/Walk_Forward"}},
        {QStringLiteral("side step left > right"),
         {"walk/Side_Step_Left", "walk/Side_Step_Right"}},
        {QStringLiteral("mocap > walk"), {"mocap/jumps", "walk/Walk_Forward"}},
    };
}

MvChainReport mvMeasureChain(MvMaster* master, const QString& contentDir, const MvChain& chain)
{
    MvChainReport report;
    report.name = chain.name;
    dzScene->clear();
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    dzScene->setPrimarySelection(figure);
    master->goSeek(0);
    const QDir library(contentDir + QStringLiteral("/vivBlocks/Vivanto"));
    for (const QString& clip : chain.clips) {
        // A clip that fails ends the measurement with frames at 0 and no joins, while the clips
        // already inserted stay on the timeline.
        if (!master->script()->insertClip(library.filePath(clip + QStringLiteral(".mva"))))
            return report;
    }
    // The names must match the figure's bones, since these pointers are dereferenced for every
    // frame.
    const DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), true);
    const DzNode* feet[2] = {figure->findNodeChild(QStringLiteral("rFoot"), true),
                             figure->findNodeChild(QStringLiteral("lFoot"), true)};
    const DzNode* toes[2] = {figure->findNodeChild(QStringLiteral("rToe"), true),
                             figure->findNodeChild(QStringLiteral("lToe"), true)};

    const int total = master->script()->totalLength();
    std::vector<Frame> frames;
    // Frame n at n / 30 s (33 ms steps would drift onto the same frame twice every 50 frames).
    for (int n = 0;; ++n) {
        // Adding 15 before dividing by 30 rounds to the nearest millisecond: n = 1, 2, 3 give 33,
        // 67, 100. The product is 64-bit so that a large n does not overflow.
        const int at = mvSnapMs(static_cast<int>((int64_t(n) * 1000 + 15) / 30));
        // Frame 0 is taken even on an empty timeline. After that the loop ends either here, when a
        // step passes the end, or below, when it lands on it: 1000 ms ends at n = 30 with 31
        // frames.
        if (!frames.empty() && at > mvSnapMs(total))
            break;
        // The seek has to come before the positions are read, because it is what keys the figure
        // for this time.
        master->goSeek(at);
        const DzTime t = mvMsToTicks(at);
        Frame f;
        f.hip = hip->getWSPos(t);
        for (int s = 0; s < 2; ++s) {
            f.ankle[s] = feet[s]->getWSPos(t);
            f.toe[s] = toes[s]->getWSPos(t);
        }
        frames.push_back(f);
        if (at >= mvSnapMs(total))
            break;
    }
    report.frames = int(frames.size());

    // The minimum needs a full pass of its own before planted() can be used, as a foot may reach
    // its lowest point late in the timeline.
    double lowest[2] = {1e30, 1e30};
    for (const Frame& f : frames) {
        for (int s = 0; s < 2; ++s) {
            lowest[s] = std::min(lowest[s], double(f.ankle[s].y()));
            // Each joint is compared with its own origin height. belowGround starts at 0 and only
            // falls, so it stays 0 when nothing sinks; an ankle with origin height 8 that reaches
            // 7.4 gives -0.6.
            report.belowGround = std::min(
                {report.belowGround, double(f.ankle[s].y()) - feet[s]->getOrigin().y(),
                 double(f.toe[s].y()) - toes[s]->getOrigin().y()});
        }
    }
    auto planted = [&](int frame, int s) {
        return frames[size_t(frame)].ankle[s].y() <= lowest[s] + kPlantedBand;
    };

    double sum = 0, largest = 0;
    for (size_t f = 1; f < frames.size(); ++f) {
        const double d = horizontal(frames[f].hip, frames[f - 1].hip);
        sum += d;
        largest = std::max(largest, d);
    }
    report.hipMean = frames.size() > 1 ? sum / double(frames.size() - 1) : 0;
    // 1 means a perfectly even pace; a mean of 1.5 with a largest step of 3 gives 2. A hip that
    // never moves gives 0.
    report.hipLurch = report.hipMean > 0 ? largest / report.hipMean : 0;

    const std::vector<MvBlock*> blocks = master->currentLayout()->models();
    const std::vector<MvBlockSpan> spans = mvBlockSpans(blocks);
    const int last = int(frames.size()) - 1;
    // Starts at 1 because the first block has nothing before it to join. blocks and spans are read
    // with the same index.
    for (size_t i = 1; i < blocks.size(); ++i) {
        MvChainJoin join;
        join.index = int(i);
        join.startMs = int(spans[i].start);
        // Rounding brings millisecond times back to frame numbers, so 967 ms is frame 29. A block
        // starting at 1000 ms with a 200 ms blend starts at frame 30, blends for 6 frames and gets
        // the window 25 to 41.
        const int startFrame = int(std::lround(spans[i].start * 30 / 1000.0));
        const int blendFrames = int(std::lround(blocks[i]->mBlendIn * 30 / 1000.0));
        const int from = std::max(0, startFrame - kWindowFrames);
        const int to = std::min(last, startFrame + blendFrames + kWindowFrames);
        join.hipMin = 1e30;
        for (int f = from + 1; f <= to; ++f) {
            const double d = horizontal(frames[size_t(f)].hip, frames[size_t(f - 1)].hip);
            join.hipMin = std::min(join.hipMin, d);
            join.hipMax = std::max(join.hipMax, d);
            for (int s = 0; s < 2; ++s) {
                if (planted(f, s) && planted(f - 1, s))
                    join.slide[s] += horizontal(frames[size_t(f)].ankle[s],
                                                frames[size_t(f - 1)].ankle[s]);
            }
        }
        // The starting value survives only if the window held no step, and is then reported as 0.
        if (join.hipMin > 1e29)
            join.hipMin = 0;
        // Both paces are taken outside the window, so the blend does not colour them. They count
        // frames, not blocks: next to a very short block the range can reach into the block beyond
        // it.
        join.paceBefore = pace(frames, from - kPaceFrames, from);
        join.paceAfter = pace(frames, to, to + kPaceFrames);
        report.joins.push_back(join);
    }
    return report;
}

QString mvChainTable(const std::vector<MvChainReport>& reports)
{
    QString out = QStringLiteral(
        "| chain | join at | slide R | slide L | hip in window (min-max) | pace before / after | "
        "hip lurch | below ground |\n|---|---|---|---|---|---|---|---|\n");
    auto n = [](double v, int decimals = 1) { return QString::number(v, 'f', decimals); };
    for (const MvChainReport& r : reports) {
        // A chain without joins, whether it has a single clip or one that could not be read, still
        // gets a row, with dashes in the join columns.
        if (r.joins.empty()) {
            out += QStringLiteral("| %1 | - | - | - | - | - | %2 | %3 |\n")
                       .arg(r.name, n(r.hipLurch, 2), n(r.belowGround, 2));
            continue;
        }
        for (const MvChainJoin& j : r.joins) {
            // One arg() call fills all ten places in a single pass, so a chain name containing
            // "%2" is not mistaken for a place. Lurch and below ground belong to the whole chain
            // and repeat on each of its rows.
            out += QStringLiteral("| %1 | %2 ms | %3 | %4 | %5-%6 | %7 / %8 | %9 | %10 |\n")
                       .arg(r.name, QString::number(j.startMs), n(j.slide[0]), n(j.slide[1]),
                            n(j.hipMin, 2), n(j.hipMax, 2), n(j.paceBefore, 2), n(j.paceAfter, 2),
                            n(r.hipLurch, 2), n(r.belowGround, 2));
        }
    }
    return out;
}
