/*
 * Paints shapes in color1 on a bitmap cleared to color0; used as a widget mask, the set pixels are
 * the ones that stay.
 */
#include "mvwidgetmask.h"

#include <QPainter>

QBitmap mvPolygonMask(const QSize& size, const QList<QPolygon>& shapes)
{
    QBitmap mask(size);
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(Qt::color1);
    p.setBrush(Qt::color1);
    for (const QPolygon& shape : shapes)
        p.drawPolygon(shape);
    return mask;
}

QRectF mvBlockFaceRect(const QSize& size)
{
    // Half a pixel in on each side puts a one-pixel outline on pixel centres: 20 by 10 gives a 19
    // by 9 face.
    return QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
}

QBitmap mvRoundedRectMask(const QSize& size)
{
    QBitmap mask(size);
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(Qt::color1);
    p.setBrush(Qt::color1);
    p.drawRoundedRect(mvBlockFaceRect(size), kBlockRoundX, kBlockRoundY, Qt::RelativeSize);
    return mask;
}
