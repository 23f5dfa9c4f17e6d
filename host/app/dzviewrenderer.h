#pragma once

#include "dzfigurepose.h"
#include "dzquat.h"
#include "dzviewcamera.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <vector>

class DzNode;
class DzViewportMgr;
struct DzViewOverlay;
class QPainter;

// Draws what the viewport shows: a ground grid at y = 0 with the world axes, the overlays it is
// given, then every figure's bones as tapered shapes (far ones first) and its joints as dots.
// The selected figure and the selected bone stand out. Used by the viewport widget, by renders
// and by the benchmarks; it only reads the poses and overlays it is given.
class DzViewRenderer
{
public:
    struct Selection
    {
        const DzNode* figure = nullptr;
        const DzNode* bone = nullptr;
    };

    // An overlay placed in the scene: its points p are drawn at origin + rotation * p.
    // revision tells the renderer whether the overlay changed since the last paint (it keeps a
    // picture of the ground with the overlays while the camera, the overlays, their revisions
    // and placements stay as they are).
    struct Overlay
    {
        const DzViewOverlay* overlay = nullptr;
        DzVec3 origin;
        DzQuat rotation;
        quint64 revision = 0;
        bool operator==(const Overlay& o) const
        {
            return overlay == o.overlay && revision == o.revision && origin == o.origin &&
                   rotation == o.rotation;
        }
    };

    // The selection as the scene has it: the primary selection's figure, and the primary
    // selection itself when it is one of that figure's bones.
    static Selection sceneSelection();
    // The overlays the manager has for the scene at time t: of every shown kind, the selected
    // figure's (selectedOnly kinds) or those of every node in the scene that is not hidden,
    // each placed by its node's world transform at t. The pointers are valid until the
    // manager's overlays change.
    static void sceneOverlays(const DzViewportMgr* mgr, DzTime t, std::vector<Overlay>* out);

    // Paints a viewport of size onto painter (whose device is at least that large).
    void paint(QPainter& painter, const QSize& size, const DzViewCamera& camera,
               const std::vector<DzFigurePose>& poses, const Selection& selection,
               const std::vector<Overlay>& overlays = {});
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
    // The grid and axes into the ground picture (already filled with the background); painter
    // is active on that picture, the toolkit's shapes go through it, the rest into its pixels.
    void paintGround(QImage* ground, QPainter& painter, const DzViewProjector& projector);
    // Onto the picture (the ground, the ground's copy or the target), the same way.
    void paintOverlays(QImage* target, QPainter& painter, const DzViewProjector& projector,
                       const std::vector<Overlay>& overlays);
    // A marker's ring in a colour, centred in its picture (kept for the last colour asked).
    const QImage& ringOf(const QColor& colour);
    void paintFigures(QPainter& painter, const DzViewProjector& projector,
                      const std::vector<DzFigurePose>& poses, const Selection& selection);

    // Scratch storage kept between paints, so a steady picture allocates nothing.
    std::vector<Item> m_items;
    std::vector<int> m_order;
    std::vector<QPointF> m_dots;
    std::vector<int> m_dotColours;
    std::vector<DzFigurePose> m_poses;
    QPolygonF m_line;
    QImage m_ring;
    QColor m_ringColour;
    std::vector<QLineF> m_groundLines; // the ground's lines of one colour
    // The camera of the last paint: a different one means it is moving.
    QString m_lastKey;
    // The background and ground grid for the camera of m_groundKey.
    QImage m_ground;
    QString m_groundKey;
    // The ground with the overlays of m_underlayOverlays over it, for the same camera.
    QImage m_underlay;
    QString m_underlayKey;
    std::vector<Overlay> m_underlayOverlays;
};
