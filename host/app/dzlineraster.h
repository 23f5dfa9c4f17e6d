#pragma once

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRgb>

// Antialiased one-pixel lines drawn straight into an image. The toolkit's antialiased cosmetic
// lines cost about 20 ns a pixel, which made the ground grid most of a frame while the camera
// moves; these cost a few. Each column (or row, for steep lines) gets the colour on the two
// pixels whose centres bracket the line, in proportion to its distance from each, so a line
// along a row of pixel centres (y = k + 0.5) covers exactly that row.
//
// Coordinates are the painter's: pixel (x, y) covers [x, x + 1) x [y, y + 1). Only lines that
// cross the image are drawn, cut to it first; lines with coordinates that are not finite are
// left out. Works on Format_RGB32 and Format_ARGB32_Premultiplied images (false, and nothing
// drawn, for any other format); the colour is taken as opaque.
bool dzDrawLinesAA(QImage* image, const QLineF* lines, int count, QRgb colour);

// An antialiased polyline of a width in pixels (at least 1) drawn straight into an image, for
// paths of thousands of points that the toolkit's stroker takes milliseconds over. Each segment
// covers the columns (or rows, when steep) whose centres lie in its span, the first one's
// included and the last one's left to the next segment, so the segments of a polyline meet
// without covering a pixel twice where they run the same way; across that axis each pixel gets
// the colour in proportion to how much of it the line's width covers. Points that are not
// finite break the line there. Same image formats as dzDrawLinesAA.
bool dzDrawPolylineAA(QImage* image, const QPointF* points, int count, QRgb colour, double width);
