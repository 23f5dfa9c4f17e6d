#pragma once
// The colours the system draws with: block faces and library tiles, the playhead, and the grays.

#include <QColor>

QColor mvBlockColor();    // RGB(83, 137, 231)
QColor mvPlayheadColor(); // RGB(84, 118, 173)
// Gray as the drawing uses it, and the darker forms of gray and white (darker by 125).
QColor mvGray();
QColor mvDarkGray();
QColor mvShadedWhite();
QColor mvDropMarkerColor(); // RGB(230, 60, 30), the line where a dragged clip will land
