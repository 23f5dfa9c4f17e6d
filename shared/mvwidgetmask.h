#pragma once

#include <QBitmap>
#include <QList>
#include <QPolygon>
#include <QSize>

// Masks that cut a small widget to the shape it draws, so only the shape takes the pointer and
// covers what lies below.
QBitmap mvPolygonMask(const QSize& size, const QList<QPolygon>& shapes);
QBitmap mvRoundedRectMask(const QSize& size);

// The rounded rectangle of a block face: roundness 10 across and 40 down (percent), the outline
// kept inside the widget.
QRectF mvBlockFaceRect(const QSize& size);
constexpr double kBlockRoundX = 10;
constexpr double kBlockRoundY = 40;
