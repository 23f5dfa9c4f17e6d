#pragma once

#include "dzfigurepose.h"
#include "dzviewcamera.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <vector>

class DzNode;
class QPainter;

// Draws what the viewport shows: a ground grid at y = 0 with the world axes, then every figure's
// bones as tapered shapes (far ones first) and its joints as dots. The selected figure and the
// selected bone stand out. Used by the viewport widget, by renders and by the benchmarks; it
// only reads the poses it is given.
class DzViewRenderer
{
public:
    struct Selection
    {
        const DzNode* figure = nullptr;
        const DzNode* bone = nullptr;
    };

    // The selection as the scene has it: the primary selection's figure, and the primary
    // selection itself when it is one of that figure's bones.
    static Selection sceneSelection();

    // Paints a viewport of size onto painter (whose device is at least that large).
    void paint(QPainter& painter, const QSize& size, const DzViewCamera& camera,
               const std::vector<DzFigurePose>& poses, const Selection& selection);
    // The scene's figures at time t, painted into a new image of size (RGB32), as a render shows
    // them: without the selection's highlight.
    QImage renderScene(const QSize& size, const DzViewCamera& camera, DzTime t);

private:
    struct Item
    {
        double depth;
        QPointF outline[4];
        int colour; // index into the palette
    };
    void paintGround(QPainter& painter, const DzViewProjector& projector);
    void paintFigures(QPainter& painter, const DzViewProjector& projector,
                      const std::vector<DzFigurePose>& poses, const Selection& selection);

    // Scratch storage kept between paints, so a steady picture allocates nothing.
    std::vector<Item> m_items;
    std::vector<int> m_order;
    std::vector<QPointF> m_dots;
    std::vector<int> m_dotColours;
    std::vector<DzFigurePose> m_poses;
    // The background and ground grid for the camera of m_groundKey.
    QImage m_ground;
    QString m_groundKey;
};
