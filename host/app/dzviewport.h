#pragma once

#include "dzfigurepose.h"
#include "dzviewcamera.h"
#include "dzviewportmgr.h"
#include "dzviewrenderer.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <vector>

class DzNode;

// The main window's centre: the scene's figures at the current time, seen through a camera the
// user moves. Left drag orbits, middle drag (or Shift + left drag) pans, the wheel zooms, F frames
// the selection. A click on a bone makes it the only selection; a click on empty space clears
// the selection.
//
// It repaints on the scene's node, time, selection and update signals and on any node's
// transform change, at most once per event-loop turn however many changes arrive. Its object
// name is "Viewport", so scripts find it (App.findObject("Viewport")).
//
// Overlays: given a viewport manager, it draws the manager's shown overlays (see DzViewportMgr)
// and repaints when they change. Renders (renderImage) leave them out, as they leave out the
// selection's highlight: a render is the picture of the scene.
class DzViewport : public QWidget
{
    Q_OBJECT
public:
    explicit DzViewport(QWidget* parent = nullptr);
    ~DzViewport() override;

    DzViewCamera camera() const { return m_camera; }
    void setCamera(const DzViewCamera& camera);

    // The picture of the scene at the current time as a render shows it, at size (the widget's
    // own size when empty).
    QImage renderImage(const QSize& size = QSize());

    // The manager whose overlays are drawn; null for none (the default).
    void setViewportMgr(DzViewportMgr* mgr);
    DzViewportMgr* viewportMgr() const { return m_mgr; }

    // Paint events handled so far (tests count repaints with it).
    int paintCount() const { return m_paintCount; }

public slots:
    // "perspective", "front", "side" or "top"; false for another name.
    bool setView(const QString& name);
    QString view() const;
    // Frames the primary selection's figure, or every figure when none is selected.
    void frameSelection();
    // The camera moves of the pointer, in pixels (and wheel notches).
    void orbit(double dx, double dy);
    void pan(double dx, double dy);
    void zoom(double steps);
    // A click at a pixel: selects the bone there, or clears the selection. Returns the bone's
    // name ("" when none).
    QString clickAt(int x, int y);
    // The bone under a pixel, or null; changes nothing.
    DzNode* boneAt(int x, int y);
    // Asks for a repaint in the next event-loop turn; repeated calls before it cost nothing.
    void scheduleRepaint();

signals:
    void cameraChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Drag { NoDrag, Pressed, Orbiting, Panning };
    void watchNode(DzNode* node);
    void cameraMoved();
    // Works out the poses and overlays at the scene's time and asks for the paint that draws
    // them (the scheduled repaint's first half).
    void refreshPicture();

    DzViewCamera m_camera;
    DzViewRenderer m_renderer;
    std::vector<DzFigurePose> m_poses;
    std::vector<DzViewRenderer::Overlay> m_overlays;
    QPointer<DzViewportMgr> m_mgr;
    Drag m_drag = NoDrag;
    QPoint m_pressPos;
    QPoint m_lastPos;
    bool m_repaintPending = false;
    // Changes arrived while hidden: the poses are worked out when it is shown.
    bool m_pictureStale = true;
    int m_paintCount = 0;
};
