#include "mvmastericons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kStripWidth = 275;
constexpr int kStripHeight = 29;
constexpr int kIconHeight = 28;
// Left edge of each icon in the strip; each reaches to the next one (the last to the end).
constexpr int kOffsets[] = {4, 33, 59, 81, 102, 143, 173, 204, 244};
constexpr int kIcons = sizeof(kOffsets) / sizeof(kOffsets[0]);

int iconWidth(int i)
{
    return (i + 1 < kIcons ? kOffsets[i + 1] : kStripWidth) - kOffsets[i];
}

// Each icon is drawn in its own cell, centred, in the button text colour of a light palette.
void drawIcon(QPainter& p, int index, const QRectF& cell)
{
    const QColor ink(60, 60, 70);
    const QPointF c = cell.center();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: { // loop: a circle of two arrows
        const QRectF ring(c.x() - 8, c.y() - 7, 16, 14);
        p.drawArc(ring, 30 * 16, 150 * 16);
        p.drawArc(ring, 210 * 16, 150 * 16);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(c.x() + 8, c.y() - 5), QPointF(c.x() + 4, c.y() - 8),
                                 QPointF(c.x() + 9, c.y() - 10)}));
        p.drawPolygon(QPolygonF({QPointF(c.x() - 8, c.y() + 5), QPointF(c.x() - 4, c.y() + 8),
                                 QPointF(c.x() - 9, c.y() + 10)}));
        break;
    }
    case 1: // to the start: a bar and a triangle pointing left
        p.setBrush(ink);
        p.drawLine(QPointF(c.x() - 7, c.y() - 7), QPointF(c.x() - 7, c.y() + 7));
        p.drawPolygon(QPolygonF({QPointF(c.x() + 6, c.y() - 7), QPointF(c.x() + 6, c.y() + 7),
                                 QPointF(c.x() - 4, c.y())}));
        break;
    case 2: // play: a triangle pointing right
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(c.x() - 5, c.y() - 8), QPointF(c.x() - 5, c.y() + 8),
                                 QPointF(c.x() + 7, c.y())}));
        break;
    case 3: // to the end: a triangle pointing right and a bar
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(c.x() - 6, c.y() - 7), QPointF(c.x() - 6, c.y() + 7),
                                 QPointF(c.x() + 4, c.y())}));
        p.drawLine(QPointF(c.x() + 7, c.y() - 7), QPointF(c.x() + 7, c.y() + 7));
        break;
    case 4: // record: a filled circle
        p.setBrush(QColor(190, 40, 40));
        p.drawEllipse(c, 6, 6);
        break;
    case 5: // split: a block cut by a blade
        p.drawRect(QRectF(c.x() - 11, c.y() - 5, 22, 10));
        p.setPen(QPen(QColor(190, 40, 40), 2));
        p.drawLine(QPointF(c.x(), c.y() - 10), QPointF(c.x(), c.y() + 10));
        break;
    case 6: // join: two blocks pushed together
        p.drawRect(QRectF(c.x() - 12, c.y() - 5, 10, 10));
        p.drawRect(QRectF(c.x() + 2, c.y() - 5, 10, 10));
        p.drawLine(QPointF(c.x() - 2, c.y()), QPointF(c.x() + 2, c.y()));
        break;
    case 7: // pause: two bars
        p.setBrush(ink);
        p.drawRect(QRectF(c.x() - 5, c.y() - 7, 3, 14));
        p.drawRect(QRectF(c.x() + 2, c.y() - 7, 3, 14));
        break;
    case 8: // crop: two corner marks
        p.drawPolyline(QPolygonF({QPointF(c.x() - 6, c.y() - 10), QPointF(c.x() - 6, c.y() + 6),
                                  QPointF(c.x() + 10, c.y() + 6)}));
        p.drawPolyline(QPolygonF({QPointF(c.x() - 10, c.y() - 6), QPointF(c.x() + 6, c.y() - 6),
                                  QPointF(c.x() + 6, c.y() + 10)}));
        break;
    default:
        break;
    }
}

QImage drawStrip()
{
    QImage strip(kStripWidth, kStripHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kIcons; ++i)
        drawIcon(p, i, QRectF(kOffsets[i], 0, iconWidth(i), kIconHeight));
    return strip;
}

} // namespace

const QImage& mvMasterIconStrip()
{
    // An image, not a pixmap: it may outlive the application object.
    static const QImage strip = drawStrip();
    return strip;
}

QIcon mvMasterIcon(MvMasterIcon icon)
{
    const int i = static_cast<int>(icon);
    return QIcon(
        QPixmap::fromImage(mvMasterIconStrip().copy(kOffsets[i], 0, iconWidth(i), kIconHeight)));
}
