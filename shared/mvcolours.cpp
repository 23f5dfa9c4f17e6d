/*
 * Supplies fixed colours, built anew at each call.
 */
#include "mvcolours.h"

QColor mvBlockColor()
{
    return QColor(83, 137, 231);
}

QColor mvPlayheadColor()
{
    return QColor(84, 118, 173);
}

QColor mvGray()
{
    return QColor(Qt::gray);
}

QColor mvDarkGray()
{
    return QColor(Qt::gray).darker(125);
}

QColor mvShadedWhite()
{
    // Divides the HSV value by 1.25, so white's 255 becomes 204.
    return QColor(Qt::white).darker(125);
}

QColor mvDropMarkerColor()
{
    return QColor(230, 60, 30);
}
