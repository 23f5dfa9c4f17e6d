#pragma once
// The pad's pure computations: pixels <-> pad units, zooming and fitting, hit tests, the
// nearest-dot choice that steers playback, the playback rate from the pointer's speed, the grid
// and the dot labels. No widgets; the view and the tests call them alike.

#include <QPoint>
#include <QPointF>
#include <QString>

#include <vector>

// Hit box half-size of a dot, pad units.
constexpr float kPadHitBox = 8.0f;
// Margin around the dots when fitting the view, pad units.
constexpr float kPadFitMargin = 16.0f;
// Grid spacing, pad units.
constexpr float kPadGridSpacing = 20.0f;

// What the view shows: zoom in pixels per pad unit (always > 0) and the pad point at the widget's
// top-left pixel.
struct MvPadViewState
{
    float zoom = 1.0f;
    float originX = 0.0f;
    float originY = 0.0f;

    // Pixel of a pad point: each product taken in float and truncated toward zero (saturating
    // at the int range).
    QPoint padToWidget(float x, float y) const;
    // Pad point of a pixel.
    QPointF widgetToPad(int px, int py) const;
    void setOrigin(float x, float y)
    {
        originX = x;
        originY = y;
    }
    // Zooms to z keeping the pad point under pixel (px, py) where it is. z must be > 0 (and
    // finite); otherwise nothing changes and the result is false.
    bool zoomAt(float z, int px, int py);
    // A state read from a file: a zoom that is not a finite positive number becomes 1, an origin
    // that is not finite becomes 0. True when nothing had to be mended.
    bool sanitize();
};

// A dot as the pure functions see it.
struct MvPadDotPoint
{
    float x = 0.0f;
    float y = 0.0f;
    // Its clip is the clip player's current block.
    bool playing = false;
};

// The first dot (in order) whose hit box |x - dot.x| <= 8, |y - dot.y| <= 8 holds the pad point,
// or -1.
int padHitTest(const std::vector<MvPadDotPoint>& dots, float x, float y);

// Fits the view to the dots' bounding box grown by 16 pad units on every side, in a widget of
// width x height pixels: doZoom zooms so the box fits (zoomAt the smaller of the two ratios, about
// pixel (0, 0)); doCenter puts the box centre at the widget centre. Nothing without dots or when
// both flags are false; false then.
bool padFit(MvPadViewState& view, const std::vector<MvPadDotPoint>& dots, int width, int height,
            bool doZoom, bool doCenter);
// Fits, but never zooms in: when fitting would enlarge the dots, the old zoom stays and the view
// is only centred.
bool padZoomOutToFit(MvPadViewState& view, const std::vector<MvPadDotPoint>& dots, int width,
                     int height);

// The dot that steers playback from pointer (px, py), or -1. The dot of the playing clip holds on
// (its squared distance is the bar, 100000 when no dot plays); another dot takes over only when
// it is closer by more than 10 squared pad units.
int padNearestDot(const std::vector<MvPadDotPoint>& dots, float px, float py);

// One step of the pointer-speed rate. dist: pad units the pointer moved since the last tick
// (capped at 30 here); dt: ms since the last tick (<= 0 counts as 1, > 100 as 100). The target is
// 5 x dist / dt, at most 2; the rate moves toward it by at most 0.001 per ms. When the pointer
// did not move the rate stays and moved is false (nothing is sent).
struct MvPadRateStep
{
    float rate;
    bool moved;
};
MvPadRateStep padNextRate(float rate, float dist, int dt);

// Where the grid lines start: the grid's pixel through the pad origin moved by whole spacings
// into [0, spacing) when it lies left of (or above) the widget, or into (-spacing, 0] otherwise.
float padGridStart(int originPixel, float spacing);

// A dot's label from its clip's display name: a leading "s_" dropped, then cut to 15 characters
// followed by "..." when longer, then every "_" shown as a space.
QString padDotLabel(const QString& displayName);
