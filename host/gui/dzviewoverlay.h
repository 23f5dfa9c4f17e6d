#pragma once

#include "dzvec3.h"

#include <QColor>

#include <vector>

// A drawing laid over the scene in the viewports: lines, markers and arrows that a plug-in
// works out and hands to the viewport manager (DzViewportMgr::setOverlay), which the viewports
// draw over the ground and under the figures. An overlay belongs to a node, and its points are
// in that node's space: a point p is drawn at the node's world position plus the node's world
// rotation applied to p (scale is not applied), at the scene's current time, so an overlay
// moves with its node without being worked out again. Units are the scene's (centimetres).
//
// It only holds values; the viewport reads it while it paints and never keeps a pointer into it.
struct DzViewOverlay
{
    struct Arrow
    {
        DzVec3 from;
        DzVec3 to; // the head; an arrow whose ends coincide is not drawn
    };

    // Each polyline joins its points in order; one of fewer than two points draws nothing.
    std::vector<std::vector<DzVec3>> polylines;
    // Drawn as small rings of a fixed size on screen, whatever the distance.
    std::vector<DzVec3> markers;
    std::vector<Arrow> arrows;
    // Lines, rings and arrows are drawn in this colour.
    QColor colour = QColor(90, 200, 230);

    bool isEmpty() const { return polylines.empty() && markers.empty() && arrows.empty(); }
};
