#pragma once
// What the pointer does to blocks, as plain functions over pixels (40 a second, 25 ms each; see
// mvtimescale.h): where a moved block lands, how far a slide goes, and the limits of the blend
// and crop handles. Positions are contents x of the track view; "in the block" means relative to
// the block's left edge.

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
int mvSlideMs(int pointerX, int pressX, int pressOrigin);

// The blend handle: the pointer's x in the block clamped to the block and to one pass
// (passMs), in pixels; the blend-in is that times 25 ms. Never below 0.
int mvBlendHandleX(int xInBlock, int blockWidth, int passMs);

// The left crop handle: the in-point's pixel for a pointer at xInBlock, startPxAtPress being the
// in-point's pixel when the drag began. It stays at least 8 pixels (200 ms) before the out-point
// (lengthMs) and before the end of one pass (passMs), and never below 0.
int mvLeftCropPx(int startPxAtPress, int xInBlock, int lengthMs, int passMs);

// The right crop handle: the block's width in pixels for a pointer at xInBlock, between 8 and
// 30000 (200 ms to 750000 ms). An out-point that passes the end of a pass by less than 300 ms
// snaps back onto that pass boundary, so loops end on whole passes.
int mvRightCropWidthPx(int xInBlock, int startMs, int passMs);

// The smallest and largest block the right crop handle makes, in pixels.
constexpr int kMinCropPx = 8;
constexpr int kMaxCropPx = 30000;
