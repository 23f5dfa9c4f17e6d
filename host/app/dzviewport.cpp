/*
 * Shows the scene's figures in a widget and turns mouse, wheel, key and script calls into camera
 * moves and bone selection. Scene, node and overlay signals and camera moves all end in
 * scheduleRepaint, which queues refreshPicture; that stores poses and overlays, and paintEvent
 * draws from the store. Picking and framing cannot wait for the queue, so they compute the poses
 * anew into the same m_poses. A press, its moves and its release share m_drag, which tells click,
 * orbit and pan apart. dzScene must exist before the widget is built.
 */
#include "dzviewport.h"

#include "dzapptext.h"
#include "dzframes.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzselection.h"
#include "dzskeleton.h"
#include "dzviewportmgr.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
// A press that moves less than this is a click, not a drag.
constexpr int kClickSlop = 3;
constexpr double kPickTolerance = 6.0;
constexpr QSize kDefaultRenderSize(1280, 720);
} // namespace

DzViewport::DzViewport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Viewport"));
    setMinimumSize(320, 200);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);

    DzScene* scene = dzScene;
    connect(scene, &DzScene::nodeListChanged, this, &DzViewport::scheduleRepaint);
    connect(scene, &DzScene::timeChanged, this, &DzViewport::scheduleRepaint);
    connect(scene, &DzScene::primarySelectionChanged, this, &DzViewport::scheduleRepaint);
    connect(scene, &DzScene::sceneUpdated, this, &DzViewport::scheduleRepaint);
    connect(scene, &DzScene::nodeAdded, this, &DzViewport::watchNode);
    for (DzNode* node : scene->getNodeList())
        watchNode(node);
}

DzViewport::~DzViewport() = default;

void DzViewport::watchNode(DzNode* node)
{
    // A removed node is deleted or kept by an undo step; its signals go nowhere visible then,
    // and the node list no longer names it, so it is not drawn.
    connect(node, &DzNode::transformChanged, this, &DzViewport::scheduleRepaint,
            Qt::UniqueConnection);
    // UniqueConnection keeps a node that is added again from being connected twice; it needs a
    // member function as the slot, not a lambda.
    connect(node, &DzNode::hiddenChanged, this, &DzViewport::scheduleRepaint, Qt::UniqueConnection);
}

void DzViewport::scheduleRepaint()
{
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    // Once this turn's changes are in: the poses are worked out then, and the paint only draws.
    QMetaObject::invokeMethod(this, &DzViewport::refreshPicture, Qt::QueuedConnection);
}

void DzViewport::refreshPicture()
{
    // Cleared first, so a change arriving during the work below queues another refresh.
    m_repaintPending = false;
    // Hidden, nothing is drawn: the poses wait until it is shown.
    if (!isVisible()) {
        m_pictureStale = true;
        return;
    }
    m_pictureStale = false;
    dzComputeScenePoses(dzScene->getTime(), &m_poses);
    DzViewRenderer::sceneOverlays(m_mgr, dzScene->getTime(), &m_overlays);
    update();
}

void DzViewport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Called directly rather than queued, so the first paint after showing already has current
    // poses. The flag starts true, which covers the very first show.
    if (m_pictureStale)
        refreshPicture();
}

void DzViewport::setViewportMgr(DzViewportMgr* mgr)
{
    // Without this the old manager would go on causing repaints, and setting the same one twice
    // would connect it twice.
    if (m_mgr)
        disconnect(m_mgr, nullptr, this, nullptr);
    m_mgr = mgr;
    if (mgr)
        connect(mgr, &DzViewportMgr::overlaysChanged, this, &DzViewport::scheduleRepaint);
    scheduleRepaint();
}

void DzViewport::setCamera(const DzViewCamera& camera)
{
    m_camera = camera;
    cameraMoved();
}

void DzViewport::cameraMoved()
{
    // The paint comes later, so receivers of cameraChanged see the new camera but still the old
    // picture. The signal also goes out when a limit left the camera as it was.
    scheduleRepaint();
    emit cameraChanged();
}

QImage DzViewport::renderImage(const QSize& size)
{
    QSize s = size;
    if (s.isEmpty())
        s = isVisible() ? this->size() : kDefaultRenderSize;
    // The renderer computes poses of its own, so the image is current even while a refresh is
    // pending or the widget is hidden.
    return m_renderer.renderScene(s, m_camera, dzScene->getTime());
}

bool DzViewport::setView(const QString& name)
{
    DzViewCamera::View v;
    if (!DzViewCamera::viewFromName(name, &v))
        return false;
    m_camera.setView(v);
    cameraMoved();
    return true;
}

QString DzViewport::view() const
{
    return DzViewCamera::viewName(m_camera.view);
}

void DzViewport::frameSelection()
{
    DzNode* primary = dzScene->getPrimarySelection();
    // A script may have just changed the time, with the queued refresh yet to run; the stored
    // poses would then be old.
    dzComputeScenePoses(dzScene->getTime(), &m_poses);
    DzVec3 lo, hi;
    if (!dzPosesBounds(m_poses, primary ? primary->getSkeleton() : nullptr, &lo, &hi))
        return;
    m_camera.frame(lo, hi, size());
    cameraMoved();
}

void DzViewport::orbit(double dx, double dy)
{
    m_camera.orbit(dx, dy);
    cameraMoved();
}

void DzViewport::pan(double dx, double dy)
{
    m_camera.pan(dx, dy, height());
    cameraMoved();
}

void DzViewport::zoom(double steps)
{
    m_camera.zoom(steps);
    cameraMoved();
}

DzNode* DzViewport::boneAt(int x, int y)
{
    dzComputeScenePoses(dzScene->getTime(), &m_poses);
    const DzViewProjector projector(m_camera, size());
    // Pixel centres lie at half-integers.
    const DzNode* bone = dzPickBone(m_poses, projector, QPointF(x + 0.5, y + 0.5), kPickTolerance);
    return const_cast<DzNode*>(bone);
}

QString DzViewport::clickAt(int x, int y)
{
    DzNode* bone = boneAt(x, y);
    dzSelectOnly(bone);
    return bone ? bone->getName() : QString();
}

// Camera, selection and time label are read at paint time, while poses and overlays come from the
// last refresh; an expose alone recomputes neither.
void DzViewport::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    QPainter painter(this);
    m_renderer.paint(painter, size(), m_camera, m_poses, DzViewRenderer::sceneSelection(),
                     m_overlays);
    painter.setPen(QColor(200, 204, 212));
    painter.drawText(QRect(8, 6, width() - 16, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     DzAppText::viewportTitle()
                         .arg(view().at(0).toUpper() + view().mid(1))
                         .arg(dzFrameOf(dzScene->getTime(), dzScene->getTimeStep())));
}

void DzViewport::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = m_lastPos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)))
        m_drag = Panning;
    else if (event->button() == Qt::LeftButton)
        m_drag = Pressed;
    else
        m_drag = NoDrag;
}

void DzViewport::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - m_lastPos;
    // A move of (1,1) stays a click; (2,1) reaches 3 and starts an orbit. m_lastPos stands still
    // until then, so the first orbit covers the whole way from the press.
    if (m_drag == Pressed && (pos - m_pressPos).manhattanLength() >= kClickSlop)
        m_drag = Orbiting;
    if (m_drag == Orbiting)
        orbit(delta.x(), delta.y());
    else if (m_drag == Panning)
        pan(delta.x(), delta.y());
    if (m_drag == Orbiting || m_drag == Panning)
        m_lastPos = pos;
}

void DzViewport::mouseReleaseEvent(QMouseEvent* event)
{
    // Selects at the press position, so a slip below the threshold does not change the bone hit.
    if (m_drag == Pressed && event->button() == Qt::LeftButton)
        clickAt(m_pressPos.x(), m_pressPos.y());
    m_drag = NoDrag;
}

void DzViewport::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 per wheel notch; finer devices send less, so 30 zooms a quarter step.
    zoom(event->angleDelta().y() / 120.0);
    event->accept();
}

void DzViewport::keyPressEvent(QKeyEvent* event)
{
    // F on its own only: with Ctrl, Shift or Alt the key goes on to the base class.
    if (event->key() == Qt::Key_F && !(event->modifiers() & ~Qt::KeypadModifier)) {
        frameSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}
