/*
 * Converts pointer positions into a block's new index, slide, blend-in width and crop limits. The
 * functions keep no state between calls, so a drag has to pass in whatever held at the press.
 * Pixels and milliseconds are related through MvTrackScale alone.
 */
#include "mvblockedit.h"

#include "mvtimescale.h"
#include "mvtrackgeometry.h"

#include <algorithm>
#include <cstdint>

namespace {
// An out-point within this much past a pass boundary snaps onto it (ms).
constexpr int kPassSnapMs = 300;
} // namespace

int mvMoveIndex(const std::vector<int>& blockX, const std::vector<int>& blockWidth,
                const std::vector<int>& slidePx, int from, int dropX)
{
    const int n = static_cast<int>(blockX.size());
    if (from < 0 || from >= n)
        return 0;
    const int gap = blockWidth[size_t(from)] + slidePx[size_t(from)];
    std::vector<int> xs;
    std::vector<int> widths;
    for (int i = 0; i < n; ++i) {
        if (i == from)
            continue;
        xs.push_back(i > from ? blockX[size_t(i)] - gap : blockX[size_t(i)]);
        widths.push_back(blockWidth[size_t(i)]);
    }
    // With blocks at 0, 100 and 200, each 100 wide without slides, taking out the first leaves 0
    // and 100; a drop at 250 gives the reference 250 - 100 = 150.
    const int reference = blockX[size_t(from)] < dropX ? dropX - blockWidth[size_t(from)] : dropX;
    return mvInsertIndex(xs, widths, reference);
}

int mvSlideMs(int pointerX, int pressX, int pressOrigin, const MvTrackScale& scale)
{
    // Pointer 500, press 20 and origin 400 leave 80 px, 2000 ms at 25 ms a pixel. The product is
    // formed in 64 bits, so the clamp sees it before it is narrowed.
    const int64_t px = int64_t(pointerX) - pressX - pressOrigin;
    return static_cast<int>(std::clamp<int64_t>(px * scale.msPerPx, 0, INT32_MAX));
}

int mvBlendHandleX(int xInBlock, int blockWidth, int passMs, const MvTrackScale& scale)
{
    // std::clamp needs its upper bound not below the lower one, hence the max for a negative
    // width.
    int x = std::clamp(xInBlock, 0, std::max(0, blockWidth));
    x = std::min(x, scale.px(passMs));
    return std::max(0, x);
}

int mvLeftCropPx(int startPxAtPress, int xInBlock, int lengthMs, int passMs,
                 const MvTrackScale& scale)
{
    const int minPx = scale.pxAtLeast(kMinCropMs);
    int64_t x = std::max<int64_t>(0, int64_t(startPxAtPress) + xInBlock);
    x = std::min<int64_t>(x, int64_t(scale.px(lengthMs)) - minPx);
    x = std::min<int64_t>(x, int64_t(scale.px(passMs)) - minPx);
    // A block too short to crop keeps its in-point at 0 rather than going below it.
    return static_cast<int>(std::max<int64_t>(0, x));
}

int mvRightCropWidthPx(int xInBlock, int startMs, int passMs, const MvTrackScale& scale)
{
    const int minPx = scale.pxAtLeast(kMinCropMs);
    int w = std::clamp(xInBlock, minPx, std::max(minPx, scale.px(kMaxCropMs)));
    const int64_t out = int64_t(startMs) + int64_t(w) * scale.msPerPx;
    if (passMs > 0 && out > passMs) {
        // k is the last boundary passed. At 25 ms a pixel, start 0 and pass 1000, width 45 ends at
        // 1125, short of 1300, and becomes 40; width 55 ends at 1375 and stays.
        const int64_t k = out / passMs;
        const int64_t boundary = k * passMs - startMs;
        if (w < scale.px(static_cast<int>(boundary + kPassSnapMs)))
            w = scale.px(static_cast<int>(boundary));
    }
    return w;
}
