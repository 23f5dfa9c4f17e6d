#pragma once

#include "clipstore.h"
#include "dzbase.h"
#include "dznode.h"
#include "dztime.h"
#include "mvpadlayerview.h"
#include "mvpadloadclaim.h"
#include "mvpadpane.h"
#include "mvpadpose.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class DzPointControl0;
class QTimer;
class QWidget;

// One named layer of pose dots of a figure: the dots (owned, in drawing order), the selected dot,
// the layer's pad widget (MvPadLayerView, owned), its pointer with its key track
// (DzPointControl0, owned) and the per-node flags Clear Layer Animation reads.
//
// Strokes: outside Edit mode a press on a layer with more than one dot begins a stroke and the
// release ends it. While it lasts a zero-interval timer runs timerUpdate(), which steers live
// playback from the pointer (MvPadLayerView::updateLiveClip) as long as the stroke began inside
// the scene's play range; the end stops the live playback of the layer's clips.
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
    // pad pane of the main window (null without one), a view without a parent widget.
    explicit MvPadLayer(QObject* parent = nullptr);
    // As a layer group makes it: object name "Layer", the view a child widget of viewParent.
    MvPadLayer(MvPadPane* pane, QObject* parent, QWidget* viewParent, const QString& name);
    ~MvPadLayer() override;

    MvPadLayerView* getView() const { return m_view; }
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
    void endStroke();
    bool isStroking() const;

    void save(DzOutFile* out) override;
    void loadSection(DzInFile* in, int sectionId) override;
    void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object) override;
    void loadComplete(DzInFile* in) override;

public slots:
    // One stroke tick.
    void timerUpdate();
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
    void init(QWidget* viewParent);
    void takePose(MvPadPose* pose);

    QPointer<MvPadLayerView> m_view;
    QString m_name;
    QPointer<MvPadPane> m_pane;
    QList<MvPadPose*> m_poses;
    QList<bool> m_clearAnimFlags;
    QList<bool> m_clearKeyFlags;
    std::unique_ptr<DzPointControl0> m_pointer;
    QPointer<MvPadPose> m_currentPose;
    QPointer<DzNode> m_figure;
    QTimer* m_strokeTimer = nullptr;
    DzTime m_strokeStart = 0;
    MvPadLoadClaim m_claim;
};
