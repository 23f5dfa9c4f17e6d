#pragma once
// How sample clips move when chained on a timeline, measured from the figure's world positions
// the way an animator judges it: do planted feet slide at the joins, does the hip keep its pace,
// does a foot sink into the floor.
//
// Every frame of the timeline (30 a second, its end frame included) is evaluated through the
// timeline panel, which keys the figure; the ankles (the feet's joints), the toes and the hip are
// then read in world space from the host (DzNode::getWSPos at the frame).
//
// - A foot is planted in a frame when its ankle lies within 2 units of its lowest height over the
//   timeline.
// - Slide: the horizontal distance a foot moves between two consecutive frames in which it is
//   planted, summed over a join's window: the incoming block's blend-in and 5 frames either side.
// - Hip speed: the hip's horizontal distance per frame. Each join reports the slowest and fastest
//   frame in its window, and the clips' own pace: the mean over the 10 frames before the window
//   (the outgoing block) and the 10 after it (the incoming one).
// - Hip lurch: the largest distance per frame over the whole timeline divided by the mean.
// - Below the ground: how far the lowest ankle or toe comes under its rest height (negative).

#include <QString>
#include <QStringList>

#include <vector>

class MvMaster;

struct MvChainJoin
{
    int index = 0;          // the incoming block
    int startMs = 0;        // where it starts on the timeline
    double slide[2] = {};   // right, left foot
    double hipMin = 0;      // slowest hip frame in the window (units a frame)
    double hipMax = 0;      // fastest
    double paceBefore = 0;  // the outgoing block's own hip pace
    double paceAfter = 0;   // the incoming block's
};

struct MvChainReport
{
    QString name;
    int frames = 0;
    std::vector<MvChainJoin> joins;
    double hipMean = 0;    // units a frame over the whole timeline
    double hipLurch = 0;   // largest frame / mean
    double belowGround = 0;
};

struct MvChain
{
    QString name;
    QStringList clips; // paths under the content folder's vivBlocks/Vivanto/
};

// The chains of the sample library: walk -> turn -> walk, walk -> walk, walk -> run -> walk,
// idle -> walk, side step left -> right, the motion capture -> walk.
std::vector<MvChain> mvSampleChains();

// Puts the chain's clips (under contentDir/vivBlocks/Vivanto/) on a new figure's timeline in
// master's scene and measures every frame. The scene is cleared first. An empty report (no
// frames) when a clip cannot be read.
MvChainReport mvMeasureChain(MvMaster* master, const QString& contentDir, const MvChain& chain);

// The reports as a Markdown table, one row per join.
QString mvChainTable(const std::vector<MvChainReport>& reports);
