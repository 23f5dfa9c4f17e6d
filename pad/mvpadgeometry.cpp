/*
 * Does the pad's arithmetic on plain values: a view state, a list of dots and sizes in pixels. The
 * conversions all rest on pixel = (pad - origin) * zoom, and zoomAt and padFit change zoom and
 * origin so that this relation keeps a chosen point in place. Dot order matters, since hit tests
 * and the nearest-dot search settle close cases by position in the list.
 */
#include "mvpadgeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Truncation toward zero into the int range; NaN gives 0.
int truncToInt(float v)
{
    // NaN is the one value unequal to itself. It must be caught first, because it fails both range
    // tests and converting it to int is undefined.
    if (!(v == v))
        return 0;
    // float(INT_MAX) rounds up to 2147483648, so >= is needed to keep that value away from the
    // cast.
    if (v >= float(INT_MAX))
        return INT_MAX;
    if (v <= float(INT_MIN))
        return INT_MIN;
    return int(v);
}

struct Box
{
    float left, top, right, bottom;
};

bool dotBox(const std::vector<MvPadDotPoint>& dots, Box* box)
{
    if (dots.empty())
        return false;
    // Starts at the first dot rather than at zero, so the pad origin is not drawn into the box.
    Box b{dots[0].x, dots[0].y, dots[0].x, dots[0].y};
    for (const MvPadDotPoint& d : dots) {
        b.left = std::min(b.left, d.x);
        b.top = std::min(b.top, d.y);
        b.right = std::max(b.right, d.x);
        b.bottom = std::max(b.bottom, d.y);
    }
    // The margin also gives a single dot a size: one at (0, 0) yields a box from -16 to 16, so
    // padFit divides by 32 and not by 0.
    b.left -= kPadFitMargin;
    b.top -= kPadFitMargin;
    b.right += kPadFitMargin;
    b.bottom += kPadFitMargin;
    *box = b;
    return true;
}

} // namespace

QPoint MvPadViewState::padToWidget(float x, float y) const
{
    const float px = zoom * (x - originX);
    const float py = (y - originY) * zoom;
    return QPoint(truncToInt(px), truncToInt(py));
}

QPointF MvPadViewState::widgetToPad(int px, int py) const
{
    return QPointF(float(px) / zoom + originX, float(py) / zoom + originY);
}

bool MvPadViewState::zoomAt(float z, int px, int py)
{
    // Written as a negated test so that NaN is refused too.
    if (!(z > 0.0f) || !std::isfinite(z))
        return false;
    // Must be taken with the old zoom. From zoom 1 and origin 0, zooming to 2 at pixel 100 gives
    // pad point 100 and origin 100 - 50 = 50, and (100 - 50) * 2 is pixel 100 again.
    const QPointF p = widgetToPad(px, py);
    zoom = z;
    setOrigin(float(p.x()) - float(px) / z, float(p.y()) - float(py) / z);
    return true;
}

bool MvPadViewState::sanitize()
{
    bool sound = true;
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        zoom = 1.0f;
        sound = false;
    }
    if (!std::isfinite(originX)) {
        originX = 0.0f;
        sound = false;
    }
    if (!std::isfinite(originY)) {
        originY = 0.0f;
        sound = false;
    }
    return sound;
}

int padHitTest(const std::vector<MvPadDotPoint>& dots, float x, float y)
{
    // Where hit boxes overlap, the dot earlier in the list wins.
    for (size_t i = 0; i < dots.size(); ++i) {
        if (std::fabs(dots[i].x - x) <= kPadHitBox && std::fabs(dots[i].y - y) <= kPadHitBox)
            return int(i);
    }
    return -1;
}

bool padFit(MvPadViewState& view, const std::vector<MvPadDotPoint>& dots, int width, int height,
            bool doZoom, bool doCenter)
{
    Box box;
    if ((!doZoom && !doCenter) || !dotBox(dots, &box))
        return false;
    if (doZoom) {
        const float zx = float(width) / (box.right - box.left);
        const float zy = float(height) / (box.bottom - box.top);
        // About pixel (0, 0) the origin stays put. A box 200 wide in 400 pixels allows zoom 2; the
        // smaller ratio lets both directions fit. A widget of zero width gives ratio 0, which
        // zoomAt refuses, leaving the old zoom.
        view.zoomAt(std::min(zx, zy), 0, 0);
    }
    if (doCenter) {
        // Centring follows zooming because the half widget size in pad units depends on the new
        // zoom.
        const float cx = (box.left + box.right) * 0.5f;
        const float cy = (box.top + box.bottom) * 0.5f;
        view.setOrigin(cx - (float(width) / view.zoom) * 0.5f,
                       cy - (float(height) / view.zoom) * 0.5f);
    }
    return true;
}

bool padZoomOutToFit(MvPadViewState& view, const std::vector<MvPadDotPoint>& dots, int width,
                     int height)
{
    const float before = view.zoom;
    if (!padFit(view, dots, width, height, true, true))
        return false;
    if (before < view.zoom) {
        // The first fit centred for the larger zoom, so the view has to be centred again once the
        // old zoom is back.
        view.zoomAt(before, 0, 0);
        padFit(view, dots, width, height, false, true);
    }
    return true;
}

int padNearestDot(const std::vector<MvPadDotPoint>& dots, float px, float py)
{
    auto dist2 = [&](const MvPadDotPoint& d) {
        const float dx = d.x - px;
        const float dy = d.y - py;
        return dx * dx + dy * dy;
    };
    int best = -1;
    float bestD = 100000.0f;
    for (size_t i = 0; i < dots.size(); ++i) {
        if (dots[i].playing) {
            best = int(i);
            bestD = dist2(dots[i]);
            break;
        }
    }
    // The 10-unit lead applies between candidates as well: after a dot at squared distance 105,
    // one at 100 does not take over, but one at 94 does.
    for (size_t i = 0; i < dots.size(); ++i) {
        const float d = dist2(dots[i]);
        if (bestD > d + 10.0f) {
            best = int(i);
            bestD = d;
        }
    }
    return best;
}

MvPadRateStep padNextRate(float rate, float dist, int dt)
{
    dist = std::min(dist, 30.0f);
    if (dt <= 0)
        dt = 1;
    else if (dt > 100)
        dt = 100;
    if (dist == 0.0f)
        return {rate, false};
    // With dist 6 and dt 20 the target is 1.5. From rate 1 the step would be 0.025 per ms, is
    // clamped to 0.001, and the new rate is 1.02.
    const float target = std::min(5.0f * dist / float(dt), 2.0f);
    const float step = std::clamp((target - rate) / float(dt), -0.001f, 0.001f);
    return {rate + step * float(dt), true};
}

float padGridStart(int originPixel, float spacing)
{
    const float c = float(originPixel);
    // fmod keeps the sign of its first argument: with spacing 20, pixel -30 gives -10 and then 10,
    // while pixel 30 gives 10 and then -10.
    float r = std::fmod(c, spacing);
    if (c < 0.0f && r < 0.0f)
        r += spacing;
    else if (c > 0.0f && r > 0.0f)
        r -= spacing;
    return r;
}

QString padDotLabel(const QString& displayName)
{
    QString label = displayName;
    if (label.startsWith(QLatin1String("s_")))
        label.remove(0, 2);
    // The prefix is gone by now and does not count toward the 15 characters; the dots come on top,
    // so a label can reach 18.
    if (label.size() > 15)
        label = label.left(15) + QLatin1String("...");
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}
