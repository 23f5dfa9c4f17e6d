#pragma once
// The path a figure's hip takes over its whole timeline, worked out from the blocks' placements
// with the clip engine's samplers: no key is written and the clip player is not used.
//
// A point is where evaluating the timeline at that time puts the hip (the X and Z translate the
// evaluation keys), on the ground:
//  - inside a block: the block's clip at clip time trunc((mStart + t) * mSpeed), with the loop
//    offset of its pass, its placement and its mirror;
//  - cross-fades are included as the clip player blends the hip's position: during a block's
//    first mBlendIn ms the hip moves from the previous block's end pose (its cued end, as
//    evaluation cues it) into the block, and during the first mInternalBlend ms of a later pass
//    from the end of the pass before;
//  - with Plant Feet (MvTrajectoryFigure::plantFeet) the hip as that evaluation has it near a
//    join: its pace eased (mvhippace.h), and a fade the pace does not ease starting from the
//    outgoing pose carried on at the hip's last velocity;
//  - a time in a gap (mSlide) holds what evaluation holds there: before the first block that
//    block's first frame, later the previous block at block time mLength.
// The path is that of a timeline at rest: while a blend or crop handle is dragged, evaluation
// skips the cue, and the path does not follow it. A block whose clip is not loaded gives no
// points (evaluation leaves the figure as it was there).
//
// Sampling goes through the process-wide node table, but everything it changes (the node
// table's values and flags, the packed tracks' decoder state) is put back before it returns,
// the chunks' own cursors are never moved and the clip player is not touched, so whatever
// comes next (an evaluation, even one that has started its clip already) is as it would have
// been.

#include "dzquat.h"
#include "mvblockchain.h"

#include <vector>

namespace vivengine {
class MvBlock;
}

// Samples a second of timeline time.
constexpr int kTrajectoryRate = 30;

struct MvTrajectoryPoint
{
    int time; // timeline ms: i * 1000 / 30 for sample i, truncated
    // The hip's X and Z translate at that time as evaluation keys them: engine x and z times the
    // figure scale (host units, in the figure's frame, relative to the hip's rest origin).
    float x;
    float z;
};

// Where a block begins, or the timeline ends, and which way the hip faces there. A mark shows
// the block's own pose, without the cross-fade from the block before (which the points show):
// so the arrow says which way the block sets off, and a block that does not begin where the
// one before ended (a block without Hor, a position offset) has its ring off the path's end,
// with the blend-in's stretch of path leading to it.
struct MvTrajectoryMark
{
    enum Kind {
        BlockStart, // a block begins: its pose at block time 0 (one mark per block with a length)
        End         // the last sample: the pose there of the block that covers it
    };
    Kind kind = BlockStart;
    int block = -1; // index into the blocks
    int time = 0;   // timeline ms
    float x = 0;    // where the hip is in that pose, in the units of the points
    float z = 0;
    // The direction on the ground the hip faces in that pose (the image of its +z, with the
    // figure's rotational offset of the hip), unit length; 0, 0 when it faces straight up or
    // down.
    float facingX = 0;
    float facingZ = 0;
};

struct MvTrajectory
{
    // One point per sample from time 0 up to (not including) the timeline's end; samples in a
    // block whose clip is not loaded are left out.
    std::vector<MvTrajectoryPoint> points;
    // Block starts in block order, then the End mark (when there is any point).
    std::vector<MvTrajectoryMark> marks;
};

struct MvTrajectoryFigure
{
    float scale = 1.0f; // the figure scale: hip rest height / 99.24
    DzQuat hipOffset;   // rotational offset the evaluation puts on the hip (offset x clip rotation)
    // The evaluation's Plant Feet: near a join the hip runs at the pace it eases through there
    // (mvhippace.h), and the points follow it.
    bool plantFeet = false;
};

// The trajectory of the blocks (in time order, their placements worked out by the placement
// chain). Empty for an empty timeline.
MvTrajectory mvComputeTrajectory(const std::vector<vivengine::MvBlock*>& blocks,
                                 const MvTrajectoryFigure& figure);

// A timeline's trajectory kept from one edit to the next: worked out again only from the first
// block whose inputs (timing, placement, cycle offset, clip) changed, as the points before that
// block's start and the marks of the blocks before it stay what they were. Gives what
// mvComputeTrajectory gives.
class MvTrajectoryKeeper
{
public:
    const MvTrajectory& update(const std::vector<vivengine::MvBlock*>& blocks,
                               const MvTrajectoryFigure& figure);
    void forget();
    // How many points at the front the last update left as they were (0 after a whole path).
    size_t keptPoints() const { return m_keptPoints; }

private:
    bool m_valid = false;
    size_t m_keptPoints = 0;
    MvTrajectoryFigure m_figure;
    int m_total = 0;
    std::vector<MvBlockInputs> m_inputs;
    std::vector<int64_t> m_starts; // where each block started at the last update
    std::vector<bool> m_drivesHip;
    MvTrajectory m_trajectory;
};
