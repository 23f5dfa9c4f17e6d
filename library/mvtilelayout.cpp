/*
 * Computes the tile positions column by column in a single pass, keeping no state between calls.
 */
#include "mvtilelayout.h"

namespace {
constexpr int kLeft = 10;
constexpr int kTop = 7;
constexpr int kGapY = 7;
constexpr int kGapX = 10;
constexpr int kContentsShorter = 12;
} // namespace

MvTileLayout mvLayoutTiles(int count, QSize tileSize, int viewHeight)
{
    MvTileLayout layout;
    if (count > 0)
        layout.positions.reserve(static_cast<size_t>(count));
    int x = kLeft;
    int y = kTop;
    for (int i = 0; i < count; ++i) {
        layout.positions.emplace_back(x, y);
        layout.extent = x + tileSize.width() + kGapX;
        y += tileSize.height() + kGapY;
        // With tiles 50 high and a view of 200 the limit is 143: y runs 7, 64, 121, then 178
        // wraps, giving three per column.
        if (y >= viewHeight - tileSize.height() - kGapY) {
            x += tileSize.width() + kGapX;
            y = kTop;
        }
    }
    layout.contents = QSize(x, viewHeight - kContentsShorter);
    return layout;
}
