#include "dzviewrenderer.h"

#include "dzlineraster.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzviewportmgr.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

enum Colour { Plain, Figure, Bone, ColourCount };

// Bone fills and their outlines: a figure, the selected figure, the selected bone.
const QColor kFill[ColourCount] = {QColor(168, 176, 190), QColor(236, 166, 76),
                                   QColor(255, 236, 110)};
const QColor kEdge[ColourCount] = {QColor(70, 76, 88), QColor(120, 72, 20), QColor(140, 100, 0)};
const QColor kBackground(46, 50, 58);
const QColor kGrid(72, 78, 90);
const QColor kGridCentre(96, 102, 116);
const QColor kAxis[3] = {QColor(214, 72, 72), QColor(90, 190, 90), QColor(80, 130, 230)};

constexpr double kGridStep = 50.0;
constexpr int kGridLines = 10; // on each side of the centre: a 10 m square
constexpr double kAxisLength = 100.0;
// A bone is widest a quarter of the way along; never thinner than a line.
constexpr double kWidestAt = 0.25;
constexpr double kMinWidth = 1.2;
constexpr double kDotRadius = 2.2;
// Overlays: line width, marker ring radius, arrow head length (pixels) and half-angle.
constexpr double kOverlayWidth = 2.0;
constexpr double kMarkerRadius = 4.5;
constexpr double kArrowHead = 9.0;
constexpr double kArrowHeadAngle = 0.45; // radians
// Points of a polyline closer than this on screen (pixels) are drawn as one.
constexpr double kLineStep = 0.75;

} // namespace

DzViewRenderer::Selection DzViewRenderer::sceneSelection()
{
    Selection s;
    DzNode* primary = dzScene->getPrimarySelection();
    if (!primary)
        return s;
    s.figure = primary->getSkeleton();
    if (s.figure && primary != s.figure)
        s.bone = primary;
    return s;
}

void DzViewRenderer::sceneOverlays(const DzViewportMgr* mgr, DzTime t, std::vector<Overlay>* out)
{
    out->clear();
    if (!mgr)
        return;
    const DzNode* figure = sceneSelection().figure;
    auto place = [&](const DzNode* node, const DzViewOverlay* overlay) {
        if (!overlay || !node || node->isHidden() ||
            !dzScene->getNodeList().contains(const_cast<DzNode*>(node)))
            return;
        out->push_back(Overlay{overlay, node->getWSPos(t), node->getWSRot(t), mgr->getRevision()});
    };
    for (const QString& kind : mgr->getOverlayKinds()) {
        if (!mgr->isOverlayShown(kind))
            continue;
        if (mgr->isOverlaySelectedOnly(kind)) {
            place(figure, mgr->getOverlay(kind, figure));
            continue;
        }
        for (const DzNode* node : mgr->getOverlayNodes(kind))
            place(node, mgr->getOverlay(kind, node));
    }
}

namespace {

// The pixels the viewport covers, when ground and overlays can go straight into them: an image
// in a format the line rasteriser takes, that the painter (on it, or on a widget that paints
// into its window's image) reaches through no more than a whole-pixel offset, with no clip of
// its own and nothing left out by the paint, no opacity and no other composition, so what goes
// into those pixels is what a copy of the kept picture would give. out then shares them.
bool directTarget(QPainter& painter, const QSize& size, QImage* out)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    if (image->devicePixelRatio() != 1.0 || !image->isDetached() ||
        (image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // The painter's own transform and a widget's place in its window, together.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
        device.dy() != std::floor(device.dy()))
        return false;
    const QRect area(QPoint(int(device.dx()), int(device.dy())), size);
    if (!image->rect().contains(area))
        return false;
    const QRegion shown = engine->systemClip();
    if (!shown.isEmpty() && !(QRegion(area) - shown).isEmpty())
        return false;
    const qsizetype stride = image->bytesPerLine();
    *out = QImage(image->bits() + area.y() * stride + area.x() * 4, size.width(), size.height(),
                  stride, image->format());
    return true;
}

} // namespace

void DzViewRenderer::paint(QPainter& painter, const QSize& size, const DzViewCamera& camera,
                           const std::vector<DzFigurePose>& poses, const Selection& selection,
                           const std::vector<Overlay>& overlays)
{
    const DzViewProjector projector(camera, size);
    // The ground changes only with the camera, so while time plays it is copied, not drawn.
    const QString key = camera.toText();
    const bool moving = key != m_lastKey;
    m_lastKey = key;
    QImage target;
    if (moving && directTarget(painter, size, &target)) {
        QImage* direct = &target;
        // While the camera moves a kept picture would serve no other frame: ground and
        // overlays go straight into the target, which saves filling and copying a whole
        // picture more each frame.
        painter.save();
        painter.fillRect(QRect(QPoint(0, 0), size), kBackground);
        paintGround(direct, painter, projector);
        if (!overlays.empty())
            paintOverlays(direct, painter, projector, overlays);
        painter.restore();
    } else {
        if (m_ground.size() != size || key != m_groundKey) {
            if (m_ground.size() != size)
                m_ground = QImage(size, QImage::Format_RGB32);
            m_ground.fill(kBackground);
            QPainter groundPainter(&m_ground);
            paintGround(&m_ground, groundPainter, projector);
            m_groundKey = key;
        }
        // So are the overlays, which change with an edit, not with the time. While the camera
        // moves the overlays go straight into the ground picture: a kept picture would serve
        // no other frame.
        if (overlays.empty()) {
            painter.drawImage(0, 0, m_ground);
        } else if (moving) {
            {
                QPainter groundPainter(&m_ground);
                paintOverlays(&m_ground, groundPainter, projector, overlays);
            }
            painter.drawImage(0, 0, m_ground);
            // The picture holds the overlays now: the ground is drawn again for the next frame.
            m_groundKey.clear();
        } else {
            if (m_underlayKey != key || m_underlay.size() != size ||
                m_underlayOverlays != overlays) {
                m_underlay = m_ground.copy();
                QPainter underlayPainter(&m_underlay);
                paintOverlays(&m_underlay, underlayPainter, projector, overlays);
                m_underlayKey = key;
                m_underlayOverlays = overlays;
            }
            painter.drawImage(0, 0, m_underlay);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintFigures(painter, projector, poses, selection);
}

void DzViewRenderer::paintOverlays(QImage* target, QPainter& painter,
                                   const DzViewProjector& projector,
                                   const std::vector<Overlay>& overlays)
{
    // The paths straight into the picture (see dzlineraster.h): the toolkit's stroker took
    // milliseconds over a path of thousands of points, every frame of a camera move.
    for (const Overlay& o : overlays) {
        const DzViewOverlay& ov = *o.overlay;
        auto scene = [&o](const DzVec3& p) { return o.origin + o.rotation.multVec(p); };
        const QRgb colour = ov.colour.rgb();
        // Runs of segments that survive the near-plane cut go out as one polyline each; points
        // that land on nearly the same pixel as the one before are passed over.
        for (const std::vector<DzVec3>& line : ov.polylines) {
            QPointF end;
            auto flush = [&] {
                if (!m_line.isEmpty() && m_line.back() != end)
                    m_line.append(end);
                if (m_line.size() > 1)
                    dzDrawPolylineAA(target, m_line.constData(), int(m_line.size()), colour,
                                     kOverlayWidth);
                m_line.clear();
            };
            // Each point is placed and taken into the camera's frame once, for both its
            // segments; a segment the near plane cuts goes through projectSegment.
            DzVec3 before;
            DzViewProjector::CameraPoint cameraBefore{0, 0, 0};
            QPointF pixelBefore;
            for (size_t i = 0; i < line.size(); ++i) {
                const DzVec3 at = scene(line[i]);
                const DzViewProjector::CameraPoint camera = projector.cameraPoint(at);
                const QPointF pixel = projector.pixelOf(camera);
                const bool cut = i > 0 && projector.cuts(cameraBefore, camera);
                const DzVec3 from = before;
                const QPointF a0 = pixelBefore;
                before = at;
                cameraBefore = camera;
                pixelBefore = pixel;
                if (i == 0)
                    continue;
                QPointF a = a0, b = pixel;
                if (cut && !projector.projectSegment(from, at, &a, &b)) {
                    flush();
                    continue;
                }
                if (m_line.isEmpty() || a != end) {
                    flush();
                    m_line.append(a);
                }
                end = b;
                const QPointF step = b - m_line.back();
                if (std::abs(step.x()) + std::abs(step.y()) >= kLineStep)
                    m_line.append(b);
            }
            flush();
        }
    }
    // Arrows go the same way; the rings are one picture each colour, drawn at every marker,
    // each at a whole pixel.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Overlay& o : overlays) {
        const DzViewOverlay& ov = *o.overlay;
        auto scene = [&o](const DzVec3& p) { return o.origin + o.rotation.multVec(p); };
        const QRgb colour = ov.colour.rgb();
        for (const DzViewOverlay::Arrow& arrow : ov.arrows) {
            QPointF a, b;
            if (!projector.projectSegment(scene(arrow.from), scene(arrow.to), &a, &b))
                continue;
            const QPointF along = b - a;
            const double length = std::sqrt(QPointF::dotProduct(along, along));
            if (length < 1e-6)
                continue;
            const double angle = std::atan2(along.y(), along.x());
            const double head = std::min(kArrowHead, length * 0.6);
            QPointF barb[2];
            for (int side = 0; side < 2; ++side) {
                const double t = angle + M_PI + (side == 0 ? -1.0 : 1.0) * kArrowHeadAngle;
                barb[side] = b + QPointF(std::cos(t), std::sin(t)) * head;
            }
            const QPointF shape[4] = {a, b, barb[0], b};
            dzDrawPolylineAA(target, shape, 4, colour, kOverlayWidth);
            const QPointF other[2] = {b, barb[1]};
            dzDrawPolylineAA(target, other, 2, colour, kOverlayWidth);
        }
        const QImage& ring = ringOf(ov.colour);
        const QPointF centre(ring.width() * 0.5, ring.height() * 0.5);
        for (const DzVec3& m : ov.markers) {
            QPointF p;
            if (projector.project(scene(m), &p) && std::isfinite(p.x()) && std::isfinite(p.y()))
                painter.drawImage(QPointF(std::round(p.x() - centre.x()),
                                          std::round(p.y() - centre.y())),
                                  ring);
        }
    }
}

const QImage& DzViewRenderer::ringOf(const QColor& colour)
{
    if (m_ring.isNull() || m_ringColour != colour) {
        const int size = int(std::ceil(2 * (kMarkerRadius + kOverlayWidth))) + 2;
        m_ring = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        m_ring.fill(Qt::transparent);
        QPainter p(&m_ring);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(colour, kOverlayWidth);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(colour.darker(250));
        p.drawEllipse(QPointF(size * 0.5, size * 0.5), kMarkerRadius, kMarkerRadius);
        m_ringColour = colour;
    }
    return m_ring;
}

void DzViewRenderer::paintGround(QImage* ground, QPainter& painter,
                                 const DzViewProjector& projector)
{
    auto add = [&](const DzVec3& a, const DzVec3& b) {
        QPointF pa, pb;
        if (projector.projectSegment(a, b, &pa, &pb))
            m_groundLines.push_back(QLineF(pa, pb));
    };
    // The grid's one-pixel lines go straight into the picture (see dzlineraster.h); the
    // toolkit's antialiased lines were most of a frame while the camera moves.
    auto draw = [&](const QColor& colour) {
        dzDrawLinesAA(ground, m_groundLines.data(), int(m_groundLines.size()), colour.rgb());
        m_groundLines.clear();
    };
    const double extent = kGridStep * kGridLines;
    m_groundLines.clear();
    for (int i = -kGridLines; i <= kGridLines; ++i) {
        if (i == 0)
            continue;
        const float c = float(i * kGridStep);
        add(DzVec3(c, 0.0f, float(-extent)), DzVec3(c, 0.0f, float(extent)));
        add(DzVec3(float(-extent), 0.0f, c), DzVec3(float(extent), 0.0f, c));
    }
    draw(kGrid);
    // The centre lines on the negative side; the axes draw the positive side.
    add(DzVec3(float(-extent), 0.0f, 0.0f), DzVec3(0.0f, 0.0f, 0.0f));
    add(DzVec3(0.0f, 0.0f, float(-extent)), DzVec3(0.0f, 0.0f, 0.0f));
    add(DzVec3(float(kAxisLength), 0.0f, 0.0f), DzVec3(float(extent), 0.0f, 0.0f));
    add(DzVec3(0.0f, 0.0f, float(kAxisLength)), DzVec3(0.0f, 0.0f, float(extent)));
    draw(kGridCentre);
    // The axes, two pixels wide, with the toolkit.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(kAxis[0], 2.0);
    pen.setCosmetic(true);
    for (int axis = 0; axis < 3; ++axis) {
        DzVec3 end(0.0f, 0.0f, 0.0f);
        end[axis] = float(kAxisLength);
        pen.setColor(kAxis[axis]);
        painter.setPen(pen);
        QPointF pa, pb;
        if (projector.projectSegment(DzVec3(0.0f, 0.0f, 0.0f), end, &pa, &pb))
            painter.drawLine(pa, pb);
    }
}

void DzViewRenderer::paintFigures(QPainter& painter, const DzViewProjector& projector,
                                  const std::vector<DzFigurePose>& poses,
                                  const Selection& selection)
{
    m_items.clear();
    m_dots.clear();
    m_dotColours.clear();
    for (const DzFigurePose& pose : poses) {
        const bool selectedFigure = pose.figure && pose.figure == selection.figure;
        auto colourOf = [&](int joint) {
            if (selection.bone && pose.joints[size_t(joint)].node == selection.bone)
                return Bone;
            return selectedFigure ? Figure : Plain;
        };
        for (const DzFigurePose::Shape& s : pose.shapes) {
            QPointF a, b;
            if (!projector.projectSegment(s.from, s.to, &a, &b))
                continue;
            const double depth = (projector.depth(s.from) + projector.depth(s.to)) * 0.5;
            const QPointF along = b - a;
            const double length = std::sqrt(QPointF::dotProduct(along, along));
            // Width in the scene, so a bone seen end-on still shows.
            const double width = std::max(kMinWidth, s.width * projector.pixelsPerUnit(depth));
            const QPointF across =
                length > 1e-6 ? QPointF(-along.y(), along.x()) / length : QPointF(1.0, 0.0);
            const QPointF widest = a + along * kWidestAt;
            Item item;
            item.depth = depth;
            item.outline[0] = a;
            item.outline[1] = widest + across * width;
            item.outline[2] = b;
            item.outline[3] = widest - across * width;
            item.colour = colourOf(s.joint);
            m_items.push_back(item);
        }
        for (size_t j = 0; j < pose.joints.size(); ++j) {
            QPointF p;
            if (!projector.project(pose.joints[j].pos, &p))
                continue;
            m_dots.push_back(p);
            m_dotColours.push_back(colourOf(int(j)));
        }
    }

    // Far shapes first, so near ones cover them.
    m_order.resize(m_items.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    std::sort(m_order.begin(), m_order.end(),
              [this](int a, int b) { return m_items[size_t(a)].depth > m_items[size_t(b)].depth; });
    QPen edge(kEdge[Plain], 1.0);
    edge.setCosmetic(true);
    for (int i : m_order) {
        const Item& item = m_items[size_t(i)];
        edge.setColor(kEdge[item.colour]);
        painter.setPen(edge);
        painter.setBrush(kFill[item.colour]);
        painter.drawPolygon(item.outline, 4);
    }
    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < m_dots.size(); ++i) {
        const int colour = m_dotColours[i];
        painter.setBrush(kEdge[colour]);
        const double r = colour == Bone ? kDotRadius * 1.6 : kDotRadius;
        painter.drawEllipse(m_dots[i], r, r);
    }
}

QImage DzViewRenderer::renderScene(const QSize& size, const DzViewCamera& camera, DzTime t)
{
    QImage image(size, QImage::Format_RGB32);
    dzComputeScenePoses(t, &m_poses);
    QPainter painter(&image);
    paint(painter, size, camera, m_poses, Selection());
    return image;
}
