/*
 * Draws one pad layer and turns pointer, wheel and drop input into changes to its view, its pose
 * dots or live clip playback. A press picks zoom, pan, edit or stroke, and the moves and release
 * that follow act on the flags it left. Hit testing, fitting and steering all run on a snapshot of
 * the dots that keeps the layer's pose order. Outside Edit mode, moves only set the layer's
 * pointer; a separate live step then picks the nearest clip and works out a rate from the
 * pointer's speed, using one state shared by all layers.
 */
#include "mvpadlayerview.h"

#include "clipstore.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzpointcontrol0.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "mvhelp.h"
#include "mvpadlayer.h"
#include "mvpadlinks.h"
#include "mvpadpane.h"
#include "mvpadpose.h"
#include "mvpadtext.h"
#include "player.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace vivengine;

namespace {

// Live steering is one process-wide state for all layers: the clip player is one too.
struct LiveSteering
{
    // The previous rate is an input of padNextRate, so this value must last from one step to the
    // next.
    float rate = 1.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    // Stays 0, because the pad is flat; the distance in updateLiveClip comes from x and y alone.
    float lastZ = 0.0f;
    // The elapsedMs value of the previous step, in milliseconds.
    int32_t lastTick = 0;
};
LiveSteering gLive;

const QColor kGridColour = QColor(83, 137, 231).lighter(150);

} // namespace

float mvPadLiveRate()
{
    return gLive.rate;
}

void mvPadResetLiveSteeringForTests()
{
    gLive = LiveSteering();
}

// m_view is a reference into the layer, so each zoom or pan here writes the layer's own state at
// once. The layer must stay alive for as long as the view uses it.
MvPadLayerView::MvPadLayerView(MvPadLayer* layer, QWidget* parent)
    : QFrame(parent), m_layer(layer), m_view(layer->viewState())
{
    setObjectName(QStringLiteral("MvPadLayerLayerView"));
    // Every pixel is painted from the pad's own pixmap, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // paintEvent replaces QFrame's own, so this style shows only because paintEvent and renderPad
    // call drawFrame.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    setAcceptDrops(true);
    mvSetOnlineHelp(this, MvPadText::padViewHelp());
    // Recording can start or stop without any pointer input, so the recording mark needs its own
    // repaint.
    connect(dzScene.get(), &DzScene::recordingChanged, this, qOverload<>(&QWidget::update));
}

MvPadLayerView::~MvPadLayerView() = default;

int MvPadLayerView::mode() const
{
    MvPadPane* pane = m_layer ? m_layer->getPane() : nullptr;
    return pane ? pane->mode() : 0;
}

bool MvPadLayerView::inEditMode() const
{
    return mode() == 0;
}

bool MvPadLayerView::takesInput() const
{
    return m_layer && m_layer->getFigure();
}

void MvPadLayerView::setViewState(const MvPadViewState& state)
{
    m_view = state;
    // Mended before anything can use it: panning divides by the zoom.
    m_view.sanitize();
    update();
}

// Does not repaint, and neither does zoomAt. Callers ask for one update after their last change,
// as resetView does.
void MvPadLayerView::setOrigin(float x, float y)
{
    m_view.setOrigin(x, y);
}

void MvPadLayerView::zoomAt(float z, int px, int py)
{
    m_view.zoomAt(z, px, py);
}

// Entry i describes pose i of the layer, and hitTest and steerToNearest use the index that way, so
// no pose may be skipped here. The third value marks a dot whose clip is the current one; a pose
// without a clip gets false.
std::vector<MvPadDotPoint> MvPadLayerView::dotPoints() const
{
    std::vector<MvPadDotPoint> dots;
    if (!m_layer)
        return dots;
    for (const MvPadPose* pose : m_layer->getPoses()) {
        MvBlock* block = pose->getBlock();
        dots.push_back({pose->getPadX(), pose->getPadY(), block && isCurrentBlock(block)});
    }
    return dots;
}

void MvPadLayerView::fit(bool doZoom, bool doCenter)
{
    if (padFit(m_view, dotPoints(), width(), height(), doZoom, doCenter))
        update();
}

void MvPadLayerView::zoomOutToFit()
{
    if (padZoomOutToFit(m_view, dotPoints(), width(), height()))
        update();
}

void MvPadLayerView::resetView()
{
    setOrigin(0.0f, 0.0f);
    zoomAt(1.0f, 0, 0);
    update();
}

MvPadPose* MvPadLayerView::hitTest(float x, float y) const
{
    const int i = padHitTest(dotPoints(), x, y);
    return i >= 0 ? m_layer->getPoses().at(i) : nullptr;
}

QMenu* MvPadLayerView::buildContextMenu(int kind) const
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    DzActionMgr* mgr = mw ? mw->getActionMgr() : nullptr;
    if (!mgr) {
        qWarning("No Action Manager found in MvPadLayerView::doContextMenu()");
        return nullptr;
    }
    // Not a child of the view: a chosen action may delete the view while the menu still runs.
    auto* menu = new QMenu;
    auto add = [&](const char* className) {
        mgr->addActionToMenu(menu, QString::fromLatin1(className));
    };
    switch (kind) {
    case EmptyPadMenu:
        add("MvPadZoomToFitAction");
        add("MvPadCenterViewAction");
        add("MvPadResetViewAction");
        menu->addSeparator();
        add("MvPadAddLayerAction");
        add("MvPadDeleteLayerAction");
        add("MvPadRenameLayerAction");
        add("MvPadClearLayerAction");
        break;
    case PreviewMenu:
        add("MvPadZoomToFitAction");
        add("MvPadCenterViewAction");
        add("MvPadResetViewAction");
        menu->addSeparator();
        add("MvPadClearLayerAnimationAction");
        break;
    case DotMenu:
        add("MvPadDeletePoseAction");
        break;
    default:
        break;
    }
    return menu;
}

// The index counts separators, since they are actions of the menu too. Where each add gives one
// entry, the first entry after the separator in the empty pad menu has index 4. A menu that could
// not be built gives -1, just like one closed without a choice.
int MvPadLayerView::doContextMenu(int globalX, int globalY, int kind)
{
    std::unique_ptr<QMenu> menu(buildContextMenu(kind));
    if (!menu)
        return -1;
    // The view may be gone when this returns, so nothing after it touches a member. The local
    // pointer keeps the menu, and with it the action list, alive until the index is found.
    QAction* chosen = mvPadRunMenu(menu.get(), QPoint(globalX, globalY));
    return chosen ? int(menu->actions().indexOf(chosen)) : -1;
}

void MvPadLayerView::pointerPress(const QPoint& pos, const QPoint& globalPos,
                                  Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    pointerPressAt(widgetToPad(pos), pos, globalPos, button, modifiers);
}

void MvPadLayerView::pointerPressAt(const QPointF& pt, const QPoint& pos, const QPoint& globalPos,
                                    Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Only a press that came through mousePressEvent is a real one.
    const bool real = m_realPress;
    // Used up by this press whatever it turns out to be. It is set again below only when a stroke
    // begins, so zooms, pans and edits never count as real strokes.
    m_realPress = false;
    if (!takesInput())
        return;
    // Ctrl wins over Alt and the middle button, and both drags are tested before the mode, so they
    // work in every mode. The start values are kept because moves compute from them and not from
    // the previous move.
    if (modifiers & Qt::ControlModifier) {
        m_zooming = true;
        m_pressX = pos.x();
        m_pressY = pos.y();
        m_pressZoom = m_view.zoom;
        return;
    }
    if ((modifiers & Qt::AltModifier) || button == Qt::MiddleButton) {
        m_panning = true;
        m_pressX = pos.x();
        m_pressY = pos.y();
        m_pressOriginX = m_view.originX;
        m_pressOriginY = m_view.originY;
        return;
    }
    // A menu entry or a message box run from here may delete this view or its dots.
    QPointer<MvPadLayerView> self(this);
    if (inEditMode()) {
        // A menu or message box runs its own event loop inside this press. While the flag is set
        // pointerMoveAt ignores moves, so the selected dot is not dragged meanwhile.
        m_busy = true;
        QPointer<MvPadPose> dot = hitTest(float(pt.x()), float(pt.y()));
        if (dot) {
            // The clicked dot becomes current before the menu opens, so the menu's actions find it
            // selected. The old selection is put back when nothing was chosen, and is guarded
            // because it may be destroyed while the menu runs.
            QPointer<MvPadPose> previous = m_layer->getCurrentPose();
            m_layer->setCurrentPose(dot);
            update();
            if (button == Qt::RightButton) {
                const int chosen = doContextMenu(globalPos.x(), globalPos.y(), DotMenu);
                if (!self)
                    return;
                if (chosen == -1) {
                    m_layer->setCurrentPose(previous);
                    update();
                }
            } else if (modifiers & Qt::ShiftModifier) {
                m_layer->setPose(dot);
            } else {
                m_layer->applyPose(dot);
            }
        } else if (button == Qt::RightButton) {
            doContextMenu(globalPos.x(), globalPos.y(), EmptyPadMenu);
            if (!self)
                return;
        } else {
            dzPrompts()->information(MvPadText::vivPad(), MvPadText::dropVivBlocksHere());
            if (!self)
                return;
        }
        // Paths that ran a menu or message box have checked self before coming here, because this
        // write needs a living view.
        m_busy = false;
        return;
    }
    if (button == Qt::RightButton) {
        doContextMenu(globalPos.x(), globalPos.y(), PreviewMenu);
        return;
    }
    // Steering chooses between dots, so a stroke needs at least two; with none or one the press
    // does nothing.
    if (m_layer->getPoses().size() > 1) {
        // The stroke is opened before the pointer is set, so that the press point already belongs
        // to it.
        m_layer->beginStroke();
        m_realPress = real;
        m_layer->getPointer()->setValue(float(pt.x()), float(pt.y()));
    }
}

void MvPadLayerView::pointerMove(const QPoint& pos, Qt::MouseButtons buttons)
{
    pointerMoveAt(widgetToPad(pos), pos, buttons);
}

void MvPadLayerView::pointerMoveAt(const QPointF& pt, const QPoint& pos, Qt::MouseButtons buttons)
{
    if (!takesInput() || m_busy)
        return;
    if (m_zooming) {
        // Dragging down zooms in: 100 pixels double the zoom held at the press, so 1.5 becomes 3,
        // and 100 pixels up halve it. Going back to the start pixel restores the old zoom exactly,
        // and the result stays positive as zoomAt requires.
        const float z = std::exp2(float(pos.y() - m_pressY) * 0.01f) * m_pressZoom;
        zoomAt(z, width() / 2, height() / 2);
        update();
        return;
    }
    if (m_panning) {
        // Pixels are divided by the zoom to get pad units, and the sign makes the pad follow the
        // hand. At zoom 2, a drag 40 pixels to the right moves the origin by -20 units.
        setOrigin(m_pressOriginX + float(m_pressX - pos.x()) / m_view.zoom,
                  m_pressOriginY + float(m_pressY - pos.y()) / m_view.zoom);
        update();
        return;
    }
    if (inEditMode()) {
        // The dot's centre goes straight to the pointer; no grab offset is kept. Moves with the
        // right button held are left out, so that opening a dot's menu does not shift the dot.
        if (!(buttons & Qt::RightButton)) {
            if (MvPadPose* current = m_layer->getCurrentPose())
                current->setPadPos(float(pt.x()), float(pt.y()));
        }
        update();
        return;
    }
    m_pointerMoved = true;
    m_layer->getPointer()->setValue(float(pt.x()), float(pt.y()));
    update();
}

void MvPadLayerView::pointerRelease(const QPoint& pos)
{
    Q_UNUSED(pos);
    if (!takesInput())
        return;
    m_zooming = false;
    m_panning = false;
    // Outside Edit mode endStroke is called even when no stroke was begun, for example after a
    // zoom drag or a press on a pad with one dot, so it has to cope with that.
    if (!inEditMode()) {
        m_pointerMoved = false;
        m_layer->endStroke();
    }
}

void MvPadLayerView::wheelZoom(int delta)
{
    // One notch of 120 gives 2 to the power -0.18, about 0.88 times the zoom. A notch back
    // multiplies by the inverse, so equal turns both ways cancel out.
    const float z = std::exp2(-float(delta) * 0.0015f) * m_view.zoom;
    zoomAt(z, width() / 2, height() / 2);
    update();
}

bool MvPadLayerView::acceptsDrag(bool hasText) const
{
    return hasText && takesInput();
}

bool MvPadLayerView::dropBlock(const QString& text, QObject* source, const QPoint& pos)
{
    if (!takesInput())
        return false;
    MvPadDragClip dragged;
    if (text == QLatin1String("MvMasterBlock"))
        dragged = mvPadTimelineBlockClip(source);
    else if (text == QLatin1String("MvFinderBlock"))
        dragged = mvPadLibraryTileClip(source);
    // Tests isBlock and not the clip: a tile whose file could not be read still passes here with a
    // null clip.
    if (!dragged.isBlock)
        return false;
    const QPointF pt = widgetToPad(pos);
    // The drop point is cut to whole pad units towards zero: 12.7 becomes 12 and -3.6 becomes -3.
    m_layer->addPose(dragged.clip, int(pt.x()), int(pt.y()));
    update();
    return true;
}

// Gives null when the chosen dot has no clip. Callers must have checked that there is a layer.
MvBlock* MvPadLayerView::steerToNearest()
{
    const DzPointControl0* pointer = m_layer->getPointer();
    const int best = padNearestDot(dotPoints(), pointer->getX(), pointer->getY());
    MvBlock* clip = best >= 0 ? m_layer->getPoses().at(best)->getBlock() : nullptr;
    // Only a change of clip calls play; otherwise each step would start the running clip again.
    if (clip && !isCurrentBlock(clip))
        MvBlock::play(clip, 0, -1);
    return clip;
}

void MvPadLayerView::updateLiveClip()
{
    if (!m_layer || m_layer->getPoses().isEmpty() || !m_layer->getFigure())
        return;
    // Must come before the play and record calls below, which use the clip player's current clip.
    MvBlock* clip = steerToNearest();
    const DzPointControl0* pointer = m_layer->getPointer();
    const float px = pointer->getX();
    const float py = pointer->getY();

    const int32_t now = elapsedMs();
    const float dx = px - gLive.lastX;
    const float dy = py - gLive.lastY;
    const float dz = 0.0f - gLive.lastZ;
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Works from the distance and the time since the last step: a pointer that went from (0, 0) to
    // (3, 4) in 20 ms passes in 5 units and 20 ms.
    const MvPadRateStep step = padNextRate(gLive.rate, dist, now - gLive.lastTick);
    if (step.moved) {
        gLive.rate = step.rate;
        MvPadPane* pane = m_layer->getPane();
        // The fixed rate is stored in the shared state, so mvPadLiveRate reports 1 as well.
        if (pane && !pane->mouseControlsSpeed())
            gLive.rate = 1.0f;
        if (clip) {
            if (mode() == 2)
                mvPadRecordLive(gLive.rate);
            else
                mvPadPlayLive(gLive.rate);
        }
    }
    // Stored even when the step did not count as a move, so the next distance and time are
    // measured from this step.
    gLive.lastX = px;
    gLive.lastY = py;
    gLive.lastZ = 0.0f;
    gLive.lastTick = now;
}

void MvPadLayerView::fillFromPointer()
{
    if (!m_layer || m_layer->getPoses().isEmpty() || !m_layer->getFigure())
        return;
    if (!steerToNearest())
        return;
    MvPadPane* pane = m_layer->getPane();
    // Picks the fixed rate for this frame only and leaves the shared rate as it is.
    const float rate = pane && !pane->mouseControlsSpeed() ? 1.0f : gLive.rate;
    // The product is formed in 64 bits so that it cannot overflow. The division drops the
    // fraction: a step of a thirtieth of a second gives 33 ms.
    const int frameMs = int(qint64(dzScene->getTimeStep()) * 1000 / DZ_TICKS_PER_SECOND);
    mvPadKeyLivePose(frameMs, rate);
}

// The test keeps a plain hide or loss of focus from ending a stroke that never began. The release
// does not use its position, so an empty point will do.
void MvPadLayerView::pointerLost()
{
    if (m_zooming || m_panning || (m_layer && m_layer->isStroking()))
        pointerRelease(QPoint());
}

bool MvPadLayerView::strokeLost() const
{
    // m_realPress stays set after a stroke has ended, until the next press, so isStroking has to
    // be asked too.
    return m_realPress && m_layer && m_layer->isStroking() &&
           QGuiApplication::mouseButtons() == Qt::NoButton;
}

void MvPadLayerView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Qt sends this event when the window gains activation as well; only the loss ends a drag.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        pointerLost();
}

void MvPadLayerView::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    pointerLost();
}

void MvPadLayerView::drawDot(QPainter& p, const QRect& r, int flags) const
{
    QColor fill(83, 137, 231);
    QColor rim = fill.darker(160);
    // The active colours win if both flags are set, but the white ring below depends on the
    // selected flag alone.
    if (flags & kDotActive) {
        fill = QColor(76, 175, 80);
        rim = fill.darker(170);
    } else if (flags & kDotSelected) {
        fill = QColor(226, 54, 54);
        rim = Qt::black;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(rim, 1.5));
    p.setBrush(fill);
    // The inset is half the pen width, which keeps the rim inside r: a 12 pixel dot has an ellipse
    // of 10.5 plus 1.5 of pen.
    p.drawEllipse(QRectF(r).adjusted(0.75, 0.75, -0.75, -0.75));
    if (flags & kDotSelected) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(r).adjusted(3.0, 3.0, -3.0, -3.0));
    }
    p.restore();
}

void MvPadLayerView::drawMarker(QPainter& p, const QRect& r) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF f = QRectF(r).adjusted(1.0, 1.0, -1.0, -1.0);
    p.setPen(QPen(QColor(200, 30, 30), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(f);
    const QPointF c = f.center();
    p.drawLine(QPointF(f.left(), c.y()), QPointF(f.right(), c.y()));
    p.drawLine(QPointF(c.x(), f.top()), QPointF(c.x(), f.bottom()));
    p.restore();
}

void MvPadLayerView::paintPad(QPainter& p) const
{
    const QRect area = rect();
    // The whole area has to be filled first, because the opaque paint attribute means Qt erases
    // nothing beforehand.
    p.fillRect(area, palette().color(QPalette::Window).lighter(120));

    // Grid through the pad origin.
    p.setPen(kGridColour);
    // At least one pixel, since this is the step of both loops below: a tiny spacing would draw a
    // huge number of lines and a zero one would never end.
    const float s = std::max(1.0f, kPadGridSpacing * m_view.zoom);
    const QPoint origin = padToWidget(0.0f, 0.0f);
    for (float y = padGridStart(origin.y(), s); y < float(area.bottom()); y += s)
        p.drawLine(QLineF(0.0, y, area.right(), y));
    for (float x = padGridStart(origin.x(), s); x < float(area.right()); x += s)
        p.drawLine(QLineF(x, 0.0, x, area.bottom()));

    if (!m_layer)
        return;
    MvPadPane* pane = m_layer->getPane();
    const bool editLook = !pane || pane->mode() == 0;
    const int m = kDotSize;
    const QFontMetrics metrics(font());
    for (const MvPadPose* pose : m_layer->getPoses()) {
        int flags = 0;
        if (!editLook)
            flags = kDotActive;
        else if (pose == m_layer->getCurrentPose())
            flags = kDotSelected;
        const QPoint c = padToWidget(pose->getPadX(), pose->getPadY());
        drawDot(p, QRect(c.x() - m / 2, c.y() - m / 2, m, m), flags);

        const MvBlock* block = pose->getBlock();
        if (!block)
            continue;
        const QString label = padDotLabel(QString::fromStdString(block->mName));
        const bool red = editLook && pose == m_layer->getCurrentPose();
        p.setPen(red ? Qt::red : Qt::black);
        const int w = metrics.horizontalAdvance(label);
        // Centred over the dot, with the baseline 8 pixels above its centre. The dot reaches up 6
        // pixels, which leaves a gap of 2.
        p.drawText(c.x() - w / 2, c.y() - (2 * m) / 3, label);
    }

    // Drawn after the dots and labels so that the marker lies on top of them.
    if (!editLook) {
        const int n = kMarkerSize;
        const QPoint pt = padToWidget(m_layer->getPointer()->getX(), m_layer->getPointer()->getY());
        QRect r(0, 0, n, n);
        r.moveCenter(QPoint(pt.x() - 1, pt.y() - 1));
        drawMarker(p, r);
    }
}

void MvPadLayerView::drawRecordingMark(QPainter& p) const
{
    // While a recording runs the pad says so: a red frame and a red dot in its top right corner.
    if (!mvPadRecordingActive())
        return;
    const QColor red(220, 0, 0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(red, 3));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the full 3 pixels of the frame stay inside the widget.
    p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(QPointF(width() - 16, 16), kRecordDotRadius, kRecordDotRadius);
    p.restore();
}

QImage MvPadLayerView::renderPad() const
{
    // The new image holds undefined pixels until paintPad fills all of it.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    paintPad(p);
    // drawFrame is not const in QFrame, hence the cast.
    const_cast<MvPadLayerView*>(this)->drawFrame(&p);
    drawRecordingMark(p);
    p.end();
    return image;
}

void MvPadLayerView::paintEvent(QPaintEvent*)
{
    // Straight onto the widget, which the window's backing store already buffers; the painter is
    // clipped to the exposed area.
    QPainter p(this);
    paintPad(p);
    drawFrame(&p);
    // Comes last because the red frame lies over the ordinary one.
    drawRecordingMark(p);
}

void MvPadLayerView::mousePressEvent(QMouseEvent* event)
{
    // Set just before the call that uses it up, so direct calls of pointerPress are not taken for
    // real presses.
    m_realPress = true;
    pointerPress(event->position().toPoint(), event->globalPosition().toPoint(), event->button(),
                 event->modifiers());
}

void MvPadLayerView::mouseMoveEvent(QMouseEvent* event)
{
    pointerMove(event->position().toPoint(), event->buttons());
}

void MvPadLayerView::mouseReleaseEvent(QMouseEvent* event)
{
    pointerRelease(event->position().toPoint());
}

void MvPadLayerView::wheelEvent(QWheelEvent* event)
{
    // A purely horizontal turn gives 0 here, which leaves the zoom unchanged.
    wheelZoom(event->angleDelta().y());
    event->accept();
}

void MvPadLayerView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the presence of text is checked at this point; which text and which source are accepted
    // is decided at the drop.
    if (acceptsDrag(event->mimeData()->hasText()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MvPadLayerView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    if (dropBlock(event->mimeData()->text(), event->source(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}
