#pragma once

#include "mvpadgeometry.h"

#include <QFrame>
#include <QPointer>

namespace vivengine {
class MvBlock;
}
class MvPadLayer;
class MvPadPose;
class QMenu;

// The live steering rate all layers share (the clip player is one for all); starts at 1.
float mvPadLiveRate();
// Back to the start state (rate 1, last pointer and tick 0). For tests only.
void mvPadResetLiveSteeringForTests();

// The widget that shows one layer as a pad: the grid, the pose dots with their clip names and,
// outside Edit mode, the pointer marker. It maps pixels to pad units, zooms and pans, selects,
// moves, applies and updates dots, takes clips dropped from the library or a timeline as new
// dots, opens the pad's context menus, and outside Edit mode steers live playback from the
// pointer (updateLiveClip).
//
// The event handlers only unpack their events and call the pointer operations below, which
// scripts and tests call directly. Input is ignored while the layer has no figure.
//
// The mode comes from the layer's pane (0 Edit, 1 Preview, 2 Record vivBlock). A layer without a
// pane is drawn, and takes pointer input, as in Edit mode.
class MvPadLayerView : public QFrame
{
    Q_OBJECT
public:
    // Dot size and pointer marker size in pixels (the host style's two pad metrics).
    static constexpr int kDotSize = 12;
    static constexpr int kMarkerSize = 17;
    // Style flags a dot is drawn with: all dots outside Edit mode, the selected dot in Edit mode.
    static constexpr int kDotActive = 0x10000;
    static constexpr int kDotSelected = 0x8000;

    // Context menu kinds.
    enum MenuKind { EmptyPadMenu = 0, PreviewMenu = 1, DotMenu = 2 };

    // Made by its layer (MvPadLayer::makeView), which it shows and whose mapping it uses.
    explicit MvPadLayerView(MvPadLayer* layer, QWidget* parent = nullptr);
    ~MvPadLayerView() override;

    MvPadLayer* getLayer() const { return m_layer; }

    // Mapping (MvPadViewState) with the layer's zoom and origin.
    const MvPadViewState& viewState() const { return m_view; }
    // Replaces zoom and origin (bad values are mended) and repaints.
    void setViewState(const MvPadViewState& state);
    float getZoom() const { return m_view.zoom; }
    float getOriginX() const { return m_view.originX; }
    float getOriginY() const { return m_view.originY; }
    QPoint padToWidget(float x, float y) const { return m_view.padToWidget(x, y); }
    QPointF widgetToPad(const QPoint& p) const { return m_view.widgetToPad(p.x(), p.y()); }
    void setOrigin(float x, float y);
    // Ignored unless z > 0.
    void zoomAt(float z, int px, int py);
    void fit(bool doZoom, bool doCenter);
    void zoomOutToFit();
    void resetView();

    // The first dot whose 8-unit hit box holds the pad point, or null.
    MvPadPose* hitTest(float x, float y) const;

    // The context menu of a kind, filled with the host's pad actions (a new menu the caller owns;
    // null, with a warning, when there is no action manager).
    QMenu* buildContextMenu(int kind) const;
    // Runs that menu at a global position: the index of the chosen entry, or -1.
    int doContextMenu(int globalX, int globalY, int kind);

    // Pointer operations, in widget pixels. The ...At forms take the pad point as well, so a
    // replayed stroke hits pad points exactly (the pixel only matters for zoom and pan drags).
    void pointerPress(const QPoint& pos, const QPoint& globalPos, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers);
    void pointerPressAt(const QPointF& pad, const QPoint& pos, const QPoint& globalPos,
                        Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void pointerMove(const QPoint& pos, Qt::MouseButtons buttons);
    void pointerMoveAt(const QPointF& pad, const QPoint& pos, Qt::MouseButtons buttons);
    void pointerRelease(const QPoint& pos);
    // delta as a wheel delivers it (120 a notch; positive zooms out).
    void wheelZoom(int delta);

    // Drag and drop. A drag is welcome when it carries text and the layer has a figure.
    bool acceptsDrag(bool hasText) const;
    // A drop of text from source at pos: "MvFinderBlock" from a library tile or "MvMasterBlock"
    // from a timeline block of this system becomes a new dot at the drop point, made current;
    // true then. Other text, and these texts from any other source, change nothing (false).
    bool dropBlock(const QString& text, QObject* source, const QPoint& pos);

    // One step of live steering from the layer's pointer (see the pad's stroke ticks): the
    // nearest dot's clip is started on the clip player, and the rate follows the pointer's speed
    // when the pane's "Mouse Controls Speed" is on (1 otherwise).
    void updateLiveClip();
    // Frame filling: the clip of the dot nearest the pointer (with the same hysteresis) is
    // started when it is not playing, advanced by one frame at the live rate and written onto the
    // figure at the scene time.
    void fillFromPointer();

    // The pointer was lost while a button was held (the window lost the focus or was hidden, or
    // the release went elsewhere): a stroke, zoom or pan ends as a release would end it.
    void pointerLost();
    // Whether a stroke begun by a real button press has lost its button (the release never
    // came); replayed strokes never have.
    bool strokeLost() const;

    bool isBusy() const { return m_busy; }
    bool pointerMoved() const { return m_pointerMoved; }
    void setPointerMoved(bool moved) { m_pointerMoved = moved; }

    // The red dot in the top right corner while recording: centred 16 px from the top and the
    // right edge.
    static constexpr int kRecordDotRadius = 7;
    // The pad drawn into an image the size of the widget, as paintEvent shows it.
    QImage renderPad() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The dot steering picks (nearest to the pointer, the playing one kept unless another is
    // closer by more than 10 squared units); its clip is started when it is not the player's.
    vivengine::MvBlock* steerToNearest();
    int mode() const;
    bool inEditMode() const;
    bool takesInput() const;
    void paintPad(QPainter& p) const;
    void drawRecordingMark(QPainter& p) const;
    void drawDot(QPainter& p, const QRect& r, int flags) const;
    void drawMarker(QPainter& p, const QRect& r) const;
    std::vector<MvPadDotPoint> dotPoints() const;

    MvPadLayer* m_layer;
    // The layer's zoom and origin: scene data, kept by the layer whether it is shown or not.
    MvPadViewState& m_view;
    bool m_busy = false;
    bool m_pointerMoved = false;
    bool m_zooming = false;
    bool m_panning = false;
    // The current stroke came from a real button press (not a replay).
    bool m_realPress = false;
    float m_pressZoom = 1.0f;
    float m_pressOriginX = 0.0f;
    float m_pressOriginY = 0.0f;
    int m_pressX = 0;
    int m_pressY = 0;
};
