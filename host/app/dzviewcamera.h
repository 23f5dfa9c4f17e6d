#pragma once

#include "dzvec3.h"

#include <QPointF>
#include <QSize>
#include <QString>

// The viewport's camera and the plain geometry around it: projection of scene points to pixels,
// orbit, pan, zoom and framing. No widget is needed for any of it.
//
// The camera looks at target from distance units away, from the direction given by yaw (degrees
// about +y; 0 looks from +z, the side the standard figure faces, 90 from +x) and pitch (degrees
// above the horizon, -89..89; the top view uses 90). Perspective views have a vertical field of
// view of fovY degrees; the other views are orthographic and show 2 * distance * tan(fovY / 2)
// units from the bottom of the viewport to its top, so zooming works alike in both.
struct DzViewCamera
{
    enum View { Perspective, Front, Side, Top };

    View view = Perspective;
    DzVec3 target{0.0f, 90.0f, 0.0f};
    double yaw = 25.0;
    double pitch = 12.0;
    double distance = 420.0;
    double fovY = 40.0;

    // Sets the view; Front, Side and Top also fix yaw and pitch (0/0, 90/0, 0/90).
    void setView(View v);
    bool isOrthographic() const { return view != Perspective; }

    // Turns the camera about its target by pixels dragged: 0.4 degrees a pixel, pitch held
    // within +-89. An orthographic view becomes a perspective one.
    void orbit(double dxPixels, double dyPixels);
    // Moves target and camera together so the scene follows the pointer: a drag of one pixel
    // moves the picture one pixel at the target's depth, in a viewport of height viewportHeight.
    void pan(double dxPixels, double dyPixels, int viewportHeight);
    // Moves closer (positive steps, one wheel notch each) or away: 15 % a step, distance held
    // within [minDistance, maxDistance].
    void zoom(double steps);
    // Looks at the middle of the box [lo, hi] (corners in any order) from the nearest distance
    // at which all of it shows in a viewport of size, keeping the view's direction; a box side
    // shorter than 20 units is framed as one of 20.
    void frame(const DzVec3& lo, const DzVec3& hi, const QSize& size);

    // "view yaw pitch distance x y z" and back; false (and the camera unchanged) for text that
    // is not such a line or carries values out of range.
    QString toText() const;
    bool fromText(const QString& text);

    // The view's name as menus and scripts say it ("perspective", "front", "side", "top") and
    // back (case-insensitive; false for an unknown name).
    static QString viewName(View v);
    static bool viewFromName(const QString& name, View* v);

    static constexpr double minDistance = 5.0;
    static constexpr double maxDistance = 100000.0;
};

// Projects scene points into a viewport of a given size for one camera: x to the right, y down,
// pixel centres at half-integers, the target at the viewport's centre.
class DzViewProjector
{
public:
    DzViewProjector(const DzViewCamera& camera, const QSize& size);

    // The camera's axes in the scene: right, up and forward (unit, right-handed: right x up =
    // -forward) and the eye position.
    DzVec3 right() const { return m_right; }
    DzVec3 up() const { return m_up; }
    DzVec3 forward() const { return m_forward; }
    DzVec3 eye() const { return m_eye; }

    // Depth of p along the view (positive in front of the eye).
    double depth(const DzVec3& p) const;
    // The pixel of p, and whether p can be drawn: false for a point closer than nearPlane in a
    // perspective view (behind the eye included). depth is written when given.
    bool project(const DzVec3& p, QPointF* pixel, double* depth = nullptr) const;
    // Projects the segment a-b after cutting off the part closer than nearPlane (perspective
    // only). False when nothing of it is left.
    bool projectSegment(const DzVec3& a, const DzVec3& b, QPointF* pa, QPointF* pb) const;
    // Pixels per scene unit at depth d (the same at every depth in orthographic views).
    double pixelsPerUnit(double d) const;

    // projectSegment in two steps, for polylines whose points each begin one segment and end
    // another: a point in the camera's frame, worked out once; whether a segment between two
    // such points is cut by the near plane (then projectSegment draws it); the pixel of an uncut
    // end. The same numbers as projectSegment gives.
    struct CameraPoint
    {
        double x, y, z;
    };
    // Inline, with the vector's own dot product written out, as a path takes it for every
    // point of every frame of a camera move.
    CameraPoint cameraPoint(const DzVec3& p) const
    {
        const DzVec3 v = p - m_eye;
        return CameraPoint{dot(v, m_right), dot(v, m_up), dot(v, m_forward)};
    }
    bool cuts(const CameraPoint& a, const CameraPoint& b) const
    {
        return !m_ortho && (a.z < nearPlane || b.z < nearPlane);
    }
    QPointF pixelOf(const CameraPoint& c) const { return toPixel(c.x, c.y, c.z); }

    static constexpr double nearPlane = 1.0;

private:
    QPointF toPixel(double x, double y, double z) const
    {
        const double scale = m_ortho ? m_focal : m_focal / z;
        return QPointF(m_cx + x * scale, m_cy - y * scale);
    }
    // DzVec3::dot, to the bit.
    static double dot(const DzVec3& a, const DzVec3& b)
    {
        return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
    }

    DzVec3 m_right;
    DzVec3 m_up;
    DzVec3 m_forward;
    DzVec3 m_eye;
    double m_focal; // pixels per unit at depth 1 (perspective) or at every depth (orthographic)
    double m_cx;
    double m_cy;
    bool m_ortho;
};

// Distance in pixels from p to the segment a-b.
double dzDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);
