#pragma once
// Geometry and faces of the track view, as plain functions: where the small widgets go, what a
// block's label says, where its pass marks fall, and the shapes the widgets are drawn and masked
// with. Positions are contents coordinates of the view (see MvMasterLayout).

#include <QPoint>
#include <QPolygon>
#include <QString>

#include "mvtimescale.h"

#include <vector>

namespace vivengine {
class MvBlock;
}

// One pass of the block's clip on the timeline: trunc(mDuration / mSpeed) ms (INT32_MIN for a
// speed that makes it meaningless, as the engine computes it).
int mvPassLength(const vivengine::MvBlock& block);

// The block's name as its face shows it: an "s_" prefix dropped, cut to 15 characters followed by
// "..." when longer, every "_" a space.
QString mvBlockLabel(const QString& name);
// The same without the cut: what a block's face shows, elided to its width (mvBlockFaceText).
QString mvBlockFullLabel(const QString& name);
// The name as the help manager shows it: every "_" a space.
QString mvBlockHelpText(const QString& name);

// x of the black pass marks of a looping block (mLength above one pass), block coordinates:
// (k * pass - mStart) px for k = 0 .. mLength / pass. None for a block that does not loop or
// whose pass rounds to nothing.
std::vector<int> mvPassMarks(const vivengine::MvBlock& block, const MvTrackScale& scale = {});

// Block widget width: (mLength - mStart) px.
int mvBlockWidth(const vivengine::MvBlock& block, const MvTrackScale& scale = {});

// The text a block's face shows in width pixels with font metrics fm: its label, elided in the
// middle when it does not fit (so both ends of "Walk_Forward_Long" stay readable); empty when
// not even "…" fits.
class QFontMetrics;
QString mvBlockFaceText(const QString& label, const QFontMetrics& fm, int width);
// The tooltip of a block: its name, how long it lasts on the timeline and its speed, as
// "Walk Forward\n1.000 s at 100 %".
QString mvBlockToolTip(const vivengine::MvBlock& block);

// The index before which a block dropped at dropX goes: the first block whose centre
// (x + (width + 1) / 2) lies right of dropX; blockX and blockWidth list the blocks in order.
int mvInsertIndex(const std::vector<int>& blockX, const std::vector<int>& blockWidth, int dropX);

// Small widgets: sizes and positions.
constexpr int kPlayheadWidth = 9;
constexpr int kPlayheadHeight = 13;
constexpr int kPlayheadY = 21;
constexpr int kBlendWidth = 9;
constexpr int kBlendHeight = 13;
constexpr int kBlendY = 68;
// A crop handle: two triangles 8 pixels wide pointing apart, meeting on its middle column, and the
// whole rectangle takes the pointer (no gap through which a press would reach the block).
constexpr int kAdjusterWidth = 15;
constexpr int kAdjusterHeight = 17;
constexpr int kAdjusterY = 45;

// Playhead x for a time: ms px - 4.
int mvPlayheadX(int ms, const MvTrackScale& scale = {});
// The blend handle sits mBlendIn px into the active block; the crop handles are centred on its
// left and right edges.
QPoint mvBlendHandlePos(int blockX, int blendInMs, const MvTrackScale& scale = {});
QPoint mvLeftAdjusterPos(int blockX);
QPoint mvRightAdjusterPos(int blockX, int blockWidth);

// The ruler: a line and a label every step ms, the step the smallest of 0.1, 0.2, 0.5, 1, 2, 5,
// 10, 15, 30 s, 1, 2, 5, 10 min that puts the lines at least 40 pixels apart (1 s at the start
// scale). Labels are seconds: "1", "2.5", "0.2".
int mvRulerStepMs(int msPerPx);
QString mvRulerLabel(int ms);

// Faces.
QPolygon mvPlayheadShape();
QPolygon mvBlendShape();
// The two triangles of a crop handle.
QPolygon mvAdjusterRightTriangle();
QPolygon mvAdjusterLeftTriangle();
