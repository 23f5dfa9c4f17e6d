/*
 * Keeps a viewport's camera as a target, two angles and a distance, and projects scene points
 * through it. A DzViewProjector works out axes, eye and focal length once from the camera it is
 * given, so it must be built again after the camera changes; pan and frame build their own to get
 * the axes they need. Orthographic views divide the focal length by the camera's distance instead
 * of the point's depth, so both kinds of view agree in scale at the target.
 */
#include "dzviewcamera.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kOrbitDegreesPerPixel = 0.4;
constexpr double kZoomPerStep = 0.85;
constexpr double kMinFrameSize = 20.0;
constexpr double kFrameRoom = 1.08;

// Indexed by DzViewCamera::View, so the order must be the enum's; viewFromName also relies on
// there being four.
const char* const kViewNames[] = {"perspective", "front", "side", "top"};

// Pixels per unit at depth 1 for a perspective view, and at every depth for an orthographic one.
double focalLength(const DzViewCamera& c, int height)
{
    const double halfTan = std::tan(c.fovY * 0.5 * kDegToRad);
    // For height 720 and fovY 40 this is 360 / tan(20 degrees), about 989; an orthographic view at
    // distance 420 then has about 2.36 pixels per unit.
    const double f = height * 0.5 / halfTan;
    return c.isOrthographic() ? f / c.distance : f;
}

} // namespace

// Target and distance stay in every case, and Perspective keeps the angles too: coming from Front,
// it still looks from the front until the next orbit.
void DzViewCamera::setView(View v)
{
    view = v;
    switch (v) {
    case Front:
        yaw = 0.0;
        pitch = 0.0;
        break;
    case Side:
        yaw = 90.0;
        pitch = 0.0;
        break;
    case Top:
        yaw = 0.0;
        pitch = 90.0;
        break;
    case Perspective:
        break;
    }
}

void DzViewCamera::orbit(double dxPixels, double dyPixels)
{
    view = Perspective;
    // fmod keeps yaw between -360 and 360 however long the drag. The clamp also takes a drag begun
    // in the top view from 90 down to at most 89.
    yaw = std::fmod(yaw - dxPixels * kOrbitDegreesPerPixel, 360.0);
    pitch = std::clamp(pitch + dyPixels * kOrbitDegreesPerPixel, -89.0, 89.0);
}

void DzViewCamera::pan(double dxPixels, double dyPixels, int viewportHeight)
{
    if (viewportHeight < 1)
        return;
    const DzViewProjector projector(*this, QSize(1, viewportHeight));
    const double perPixel = 1.0 / projector.pixelsPerUnit(distance);
    // Pixel y runs down, hence the opposite signs. At distance 420 and height 720, a drag of 100
    // pixels moves the target about 42.5 units.
    target = target - projector.right() * float(dxPixels * perPixel) +
             projector.up() * float(dyPixels * perPixel);
}

void DzViewCamera::zoom(double steps)
{
    // Steps multiply, so fractions and negative values work: from 420, one step gives 357 and
    // minus one about 494.
    distance = std::clamp(distance * std::pow(kZoomPerStep, steps), minDistance, maxDistance);
}

void DzViewCamera::frame(const DzVec3& lo, const DzVec3& hi, const QSize& size)
{
    DzVec3 a(std::min(lo.x(), hi.x()), std::min(lo.y(), hi.y()), std::min(lo.z(), hi.z()));
    DzVec3 b(std::max(lo.x(), hi.x()), std::max(lo.y(), hi.y()), std::max(lo.z(), hi.z()));
    for (int i = 0; i < 3; ++i) {
        // Half of the missing length goes on either side, so the middle stays put: a side of 4
        // grows by 8 both ways.
        const float grow = float(std::max(0.0, kMinFrameSize - (b[i] - a[i])) * 0.5);
        a[i] -= grow;
        b[i] += grow;
    }
    target = (a + b) * 0.5f;
    // The nearest distance at which every corner lies inside both fields of view, with a little
    // room around: in a perspective view a corner nearer the eye (depth offset z < 0) needs
    // more distance, in an orthographic one depth plays no part.
    const DzViewProjector axes(*this, QSize(1, 1));
    const double tanV = std::tan(fovY * 0.5 * kDegToRad);
    const double aspect = size.height() > 0 ? double(size.width()) / size.height() : 1.0;
    const double tanH = tanV * std::max(aspect, 1e-3);
    double needed = 0.0;
    for (int i = 0; i < 8; ++i) {
        const DzVec3 corner(i & 1 ? b.x() : a.x(), i & 2 ? b.y() : a.y(), i & 4 ? b.z() : a.z());
        const DzVec3 v = corner - target;
        const double fit = kFrameRoom * std::max(std::abs(v.dot(axes.right())) / tanH,
                                                 std::abs(v.dot(axes.up())) / tanV);
        // A corner's depth is distance + v.forward, which must be at least fit. For a 200-unit
        // cube seen from the front in a square viewport, fit is 1.08 * 100 / 0.364, about 297; the
        // near corners lie at -100, so perspective needs about 397.
        needed = std::max(needed, isOrthographic() ? fit : fit - v.dot(axes.forward()));
    }
    distance = std::clamp(needed, minDistance, maxDistance);
}

QString DzViewCamera::toText() const
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(viewName(view))
        .arg(yaw, 0, 'g', 9)
        .arg(pitch, 0, 'g', 9)
        .arg(distance, 0, 'g', 9)
        .arg(double(target.x()), 0, 'g', 9)
        .arg(double(target.y()), 0, 'g', 9)
        .arg(double(target.z()), 0, 'g', 9);
}

bool DzViewCamera::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 7)
        return false;
    View v;
    if (!viewFromName(parts[0], &v))
        return false;
    double values[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        values[i] = parts[i + 1].toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    // Pitch may reach 90 here, beyond orbit's limit, so a saved top view reads back.
    if (values[1] < -90.0 || values[1] > 90.0 || values[2] < minDistance || values[2] > maxDistance)
        return false;
    for (int i = 3; i < 6; ++i) {
        if (std::abs(values[i]) > 1.0e7)
            return false;
    }
    view = v;
    yaw = values[0];
    pitch = values[1];
    distance = values[2];
    target = DzVec3(values[3], values[4], values[5]);
    return true;
}

QString DzViewCamera::viewName(View v)
{
    return QString::fromLatin1(kViewNames[int(v)]);
}

bool DzViewCamera::viewFromName(const QString& name, View* v)
{
    for (int i = 0; i < 4; ++i) {
        if (name.compare(QLatin1String(kViewNames[i]), Qt::CaseInsensitive) == 0) {
            *v = View(i);
            return true;
        }
    }
    return false;
}

DzViewProjector::DzViewProjector(const DzViewCamera& camera, const QSize& size)
    : m_focal(focalLength(camera, std::max(1, size.height()))), m_cx(size.width() * 0.5),
      m_cy(size.height() * 0.5), m_ortho(camera.isOrthographic())
{
    const double y = camera.yaw * kDegToRad;
    const double p = camera.pitch * kDegToRad;
    // From the target towards the eye.
    const DzVec3 back(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
    m_forward = -back;
    // Taken from yaw alone, so it stays defined when looking straight down. At pitch 0 and yaw 0
    // up is +y; at pitch 90 it is -z.
    m_right = DzVec3(std::cos(y), 0.0, -std::sin(y));
    m_up = m_right.cross(m_forward);
    m_eye = camera.target + back * float(camera.distance);
}

double DzViewProjector::depth(const DzVec3& p) const
{
    return (p - m_eye).dot(m_forward);
}

bool DzViewProjector::project(const DzVec3& p, QPointF* pixel, double* depthOut) const
{
    const DzVec3 v = p - m_eye;
    const double z = v.dot(m_forward);
    if (depthOut)
        *depthOut = z;
    // On false, pixel is left untouched. Orthographic views also draw points behind the eye, as
    // they never divide by depth.
    if (!m_ortho && z < nearPlane)
        return false;
    *pixel = toPixel(v.dot(m_right), v.dot(m_up), z);
    return true;
}

bool DzViewProjector::projectSegment(const DzVec3& a, const DzVec3& b, QPointF* pa,
                                     QPointF* pb) const
{
    const DzVec3 va = a - m_eye;
    const DzVec3 vb = b - m_eye;
    double xa = va.dot(m_right), ya = va.dot(m_up), za = va.dot(m_forward);
    double xb = vb.dot(m_right), yb = vb.dot(m_up), zb = vb.dot(m_forward);
    if (!m_ortho) {
        if (za < nearPlane && zb < nearPlane)
            return false;
        // Cut the part in front of the near plane off at the plane.
        if (za < nearPlane || zb < nearPlane) {
            // One end lies on either side here, so the divisor is not zero. With za = -1 and zb =
            // 3, s is 0.5.
            const double s = (nearPlane - za) / (zb - za);
            const double xc = xa + (xb - xa) * s, yc = ya + (yb - ya) * s;
            if (za < nearPlane) {
                xa = xc, ya = yc, za = nearPlane;
            } else {
                xb = xc, yb = yc, zb = nearPlane;
            }
        }
    }
    *pa = toPixel(xa, ya, za);
    *pb = toPixel(xb, yb, zb);
    return true;
}

double DzViewProjector::pixelsPerUnit(double d) const
{
    return m_ortho ? m_focal : m_focal / std::max(d, nearPlane);
}

double dzDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // A segment without length counts as point a. For a (0,0), b (10,0), p (13,4), s is 1.3,
    // clamped to 1: distance 5.
    double s = len2 > 0.0 ? QPointF::dotProduct(p - a, ab) / len2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    const QPointF d = p - (a + ab * s);
    return std::sqrt(QPointF::dotProduct(d, d));
}
