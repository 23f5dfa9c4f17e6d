#pragma once

#include "clipstore.h"
#include "dzbase.h"
#include "dznode.h"
#include "dztime.h"
#include "mvpadgeometry.h"
#include "mvpadlayerview.h"
#include "mvpadloadclaim.h"
#include "mvpadpane.h"
#include "mvpadpose.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class DzElement;
class DzPointControl0;
class DzProperty;
class DzUndoStackHold;
class QTimer;
class QWidget;

// One named layer of pose dots of a figure: the dots (owned, in drawing order), the selected dot,
// the pad's zoom and origin, its pointer with its key track (DzPointControl0, owned) and the
// per-node flags Clear Layer Animation reads. The layer is scene data and needs no widget: its
// pad widget (MvPadLayerView, owned) is made only when a layer group shows the layer (makeView),
// so a scene is read, changed and written by programs without a window too.
//
// Strokes: outside Edit mode a press on a layer with more than one dot begins a stroke and the
// release ends it. While it lasts a zero-interval timer runs timerUpdate(), which steers live
// playback from the pointer (MvPadLayerView::updateLiveClip) as long as the stroke began inside
// the scene's play range; the viewports are in manipulation, the scene's audio plays from the
// stroke's scene time (when the pane's playAudio is on), and an undo hold is open, so everything
// the stroke changes is one undo step "vivPading". The end stops the live playback of the layer's
// clips; a recording (Record vivBlock) is written as keys and offered as a clip at once, inside
// the stroke's step, its frames' pointer positions become the pointer track's keys at the frames'
// times, and the nodes it keyed are marked for Clear Layer Animation. A stroke whose release
// never comes (the window loses the pointer or the focus) is ended the same way (endStroke), as is
// a stroke still running when the layer goes.
//
// Frame filling (fillFrame, from the pane's time changes outside Edit): the pointer follows its
// track; with the pane's fillFrames on, a whole frame inside the track's keys that the recording
// skipped (no pointer key within the frame) is keyed from the clip of the dot nearest the
// track's pointer. Fills within 500 ms of each other are one undo step "vivPad Fill Frames".
//
// Clear Layer Animation (clearAnimation): deletes, within a range, the keys of the nodes marked
// for it (the nodes a recording of this layer keyed, and the properties its dots drive) and the
// pointer track's keys, as one undo step.
//
// Scene file sections (written in this order, then DzBase::save):
//   514 string section: the name
//   517 three floats: the view's zoom, originX, originY
//   515 pointer section: figure
//   516 one pointer per dot, in drawing order, index = position
class MvPadLayer : public DzBase
{
    Q_OBJECT
public:
    // As the host's factory makes it: no parent, object name "MvPadLayer", an empty name, the
    // pad pane of the main window (null without one), no view yet.
    explicit MvPadLayer(QObject* parent = nullptr);
    // As a layer group makes it: object name "Layer", no view yet (the group makes it).
    MvPadLayer(MvPadPane* pane, QObject* parent, const QString& name);
    ~MvPadLayer() override;

    // The layer's pad widget, or null while no group shows the layer.
    MvPadLayerView* getView() const { return m_view; }
    // The pad widget, made on the first call as a child of parent (later calls return it as it
    // is). Needs a widget application.
    MvPadLayerView* makeView(QWidget* parent);
    // The pad's zoom and origin (the view maps with these; written to the scene file).
    MvPadViewState& viewState() { return m_viewState; }
    const MvPadViewState& viewState() const { return m_viewState; }
    // Replaces zoom and origin (as read from a scene file; bad values are mended) and repaints.
    void setViewState(const MvPadViewState& state);
    // The layer's own name (its tab label); not the object name.
    QString getLayerName() const { return m_name; }
    void setLayerName(const QString& name) { m_name = name; }
    MvPadPane* getPane() const { return m_pane.data(); }
    const QList<MvPadPose*>& getPoses() const { return m_poses; }
    MvPadPose* getCurrentPose() const { return m_currentPose.data(); }
    // Makes pose (one of this layer's dots, or null) the selected dot.
    void setCurrentPose(MvPadPose* pose);
    DzPointControl0* getPointer() const { return m_pointer.get(); }
    DzNode* getFigure() const { return m_figure.data(); }
    // Replaces the figure (resetting the node flags when it changes) and repaints.
    void setFigure(DzNode* node);
    const QList<bool>& getClearAnimFlags() const { return m_clearAnimFlags; }
    const QList<bool>& getClearKeyFlags() const { return m_clearKeyFlags; }
    // One false per node of the figure's node list in each flag list (empty without a figure).
    void resetNodeFlags();
    // Destroys every dot; no dot is selected afterwards.
    void clearPoses();
    // Edit mode's click on a dot: the dot's pose onto the figure, as one undo step.
    void applyPose(MvPadPose* pose);
    // The index of a dot, or -1.
    int indexOfPose(const MvPadPose* pose) const { return m_poses.indexOf(pose); }

    void beginStroke();
    // Ends a stroke; a release without a stroke only stops the scene's audio.
    void endStroke();
    bool isStroking() const { return m_stroking; }
    // The frames the main pane recorded during the last (or current) stroke; 0 when it recorded
    // nothing.
    int recordedFrames() const { return m_recordedStroke ? int(m_recorded.size()) : 0; }
    // Notes the frames the main pane recorded since the last look, each with the pointer as it is
    // now (run by every stroke tick; a replay runs it after each of its main pane ticks).
    void followRecording();

    // The undo hold of a stroke or a fill: the begin hooks of the figure's nodes and of the
    // properties the dots drive, then a new hold (an open one is dropped first); closing calls the
    // end hooks of exactly what was begun and accepts the hold under caption (when it is open).
    void openUndoHold();
    void closeUndoHold(const QString& caption);
    bool hasUndoHold() const;
    QTimer* holdTimer() const { return m_holdTimer; }

    // A scene time change outside Edit mode while the pointer stands still (see above).
    void fillFrame(DzTime t);
    // Clear Layer Animation over range (both ends included).
    void clearAnimation(const DzTimeRange& range);
    // Marks node index i of the figure's node list for Clear Layer Animation: its own animation
    // (clearAnim) and the keys of the properties the dots drive (clearKeys).
    void markForClearing(int i, bool clearAnim, bool clearKeys);

    void save(DzOutFile* out) override;
    void loadSection(DzInFile* in, int sectionId) override;
    void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object) override;
    void loadComplete(DzInFile* in) override;

public slots:
    // One stroke tick.
    void timerUpdate();
    // The fill's hold timer ran out: the fill's undo step is closed.
    void undoTimeout();
    // A new dot at (x, y) of the layer's figure with default records, not added.
    MvPadPose* newPose(int x, int y);
    // A new dot for block at (x, y) holding the figure's pose now; appended (not applied) and
    // made the selected dot.
    MvPadPose* addPose(vivengine::MvBlock* block, int x, int y);
    // Appends pose (taking it over) and repaints; with backwardCompatible (the default) the pose
    // is applied to the figure and normalised.
    void addPose(MvPadPose* pose);
    void addPose(MvPadPose* pose, bool backwardCompatible);
    // Destroys one of this layer's dots (null and other dots are ignored).
    void removePose(MvPadPose* pose);
    // Stores the figure's pose now in the dot ("Update Selected vivBlock"); null is ignored.
    void setPose(MvPadPose* pose);
    void zoomToFit();
    void centerView();
    void resetView();
    void zoomOutToFit();

private:
    struct RecordedFrame
    {
        int ms;
        float x;
        float y;
    };

    void init();
    void takePose(MvPadPose* pose);
    void endStroke(bool finishRecording);
    void beginHooks();
    void endHooks();
    void keyRecordedPointer();
    void markRecordedNodes();
    bool skippedFrame(DzTime t) const;

    QPointer<MvPadLayerView> m_view;
    MvPadViewState m_viewState;
    QString m_name;
    QPointer<MvPadPane> m_pane;
    QList<MvPadPose*> m_poses;
    QList<bool> m_clearAnimFlags;
    QList<bool> m_clearKeyFlags;
    std::unique_ptr<DzPointControl0> m_pointer;
    QPointer<MvPadPose> m_currentPose;
    QPointer<DzNode> m_figure;
    QTimer* m_strokeTimer = nullptr;
    QTimer* m_holdTimer = nullptr;
    DzTime m_strokeStart = 0;
    bool m_stroking = false;
    bool m_manipulating = false;
    std::unique_ptr<DzUndoStackHold> m_undoHold;
    // What the begin hooks were called on, so the end hooks pair with them exactly.
    QList<QPointer<DzElement>> m_hookedNodes;
    QList<QPointer<DzProperty>> m_hookedProperties;
    // The frames a recording captured during the stroke, with the pointer at each.
    QList<RecordedFrame> m_recorded;
    bool m_recordedStroke = false;
    MvPadLoadClaim m_claim;
};
