#pragma once
// What the pointer does to blocks, as plain functions over pixels (of the view's scale; 25 ms each
// at the start; see
// mvtimescale.h): where a moved block lands, how far a slide goes, and the limits of the blend
// and crop handles. Positions are contents x of the track view; "in the block" means relative to
// the block's left edge.

#include "mvtimescale.h"

#include <vector>

// Where a block moved by a drop goes, as an index into the blocks that remain once it is taken
// out. blockX, blockWidth and slidePx list every block in order (slidePx: mSlide in pixels);
// from is the moved block. The blocks after it close the gap it leaves (they move left by its
// width + its slide); a block dropped right of where it was puts its right end at dropX, one
// dropped left of it its left end; it then goes before the first remaining block whose centre
// lies right of that point.
int mvMoveIndex(const std::vector<int>& blockX, const std::vector<int>& blockWidth,
                const std::vector<int>& slidePx, int from, int dropX);

// The slide a block dragged in slide mode gets: (pointer - press - origin) * 25 ms, never below
// 0. pointerX is the pointer's contents x, pressX the press point in the block, pressOrigin the
// contents x where the block's gap began at the press (block x - mSlide px).
int mvSlideMs(int pointerX, int pressX, int pressOrigin, const MvTrackScale& scale = {});

// The blend handle: the pointer's x in the block clamped to the block and to one pass
// (passMs), in pixels; the blend-in is that times 25 ms. Never below 0.
int mvBlendHandleX(int xInBlock, int blockWidth, int passMs, const MvTrackScale& scale = {});

// The left crop handle: the in-point's pixel for a pointer at xInBlock, startPxAtPress being the
// in-point's pixel when the drag began. It stays at least 200 ms (8 pixels at the start scale;
// the pixels that span 200 ms at others) before the out-point (lengthMs) and before the end of
// one pass (passMs), and never below 0.
int mvLeftCropPx(int startPxAtPress, int xInBlock, int lengthMs, int passMs,
                 const MvTrackScale& scale = {});

// The right crop handle: the block's width in pixels for a pointer at xInBlock, from 200 ms to
// 750000 ms (8 to 30000 pixels at the start scale). An out-point that passes the end of a pass by
// less than 300 ms snaps back onto that pass boundary, so loops end on whole passes.
int mvRightCropWidthPx(int xInBlock, int startMs, int passMs, const MvTrackScale& scale = {});

// The shortest and longest block the crop handles make, ms, and in pixels at the start scale.
constexpr int kMinCropMs = 200;
constexpr int kMaxCropMs = 750000;
constexpr int kMinCropPx = 8;
constexpr int kMaxCropPx = 30000;
