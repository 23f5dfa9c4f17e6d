#pragma once
// Where the tiles of a folder go in the tile view, as a plain function: columns that fill the
// view's height from the top and run to the right.

#include <QPoint>
#include <QSize>

#include <vector>

// The tiles' places in the scroll area's contents and the contents' size.
struct MvTileLayout
{
    std::vector<QPoint> positions; // one per tile, in order
    // The contents' size: width = the left edge of the column the next tile would start, height =
    // viewHeight - 12. A last column that is only partly filled lies right of that width.
    QSize contents;
    // The width that reaches past every tile (its right edge + 10), 0 without tiles: what the
    // contents must be to show a partly filled last column.
    int extent = 0;
};

// Lays out count tiles of tileSize in a scroll area viewHeight pixels high: the first tile at
// (10, 7); after each tile y moves down by its height + 7, and once that y reaches
// viewHeight - tile height - 7 the next tile starts a new column tile width + 10 to the right,
// at y 7. The contents are (x, viewHeight - 12), x being the left edge of the column the next tile
// would take. A view too low for one tile puts every tile in its own column. A negative count
// counts as 0.
MvTileLayout mvLayoutTiles(int count, QSize tileSize, int viewHeight);
