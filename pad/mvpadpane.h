#pragma once

#include "dznode.h"
#include "dzpane.h"
#include "dztime.h"
#include "mvpadlayergroup.h"

#include <QHash>
#include <QMap>
#include <QPointer>

class DzNodeMenu;
class DzScript;
class MvPadLayer;
class MvPadLayerView;
class MvPadScript;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QStackedWidget;

// The vivPad pane, shown under the title "vivPad": a figure chooser, the modes Edit (0), Preview
// (1) and Record vivBlock (2), the option "Mouse Controls Speed", and a stack of layer groups,
// one per figure of the scene plus a default group for no figure.
//
// It follows the scene: a figure added gets a group (and, when it has none, the element data
// "vivPadData" that keeps its layers in the scene file); the primary selection and the chooser
// pick the group shown; a figure removed takes its group out of the stack. A removed figure's
// group is kept aside while the figure exists, so undoing the removal brings its layers back; it
// is destroyed with the figure.
//
// Layer names asked for go through dzPrompts()->text. The pane carries the script interface of
// the pad as its child "vivPadScript" (MvPadScript).
class MvPadPane : public DzPane
{
    Q_OBJECT
public:
    explicit MvPadPane(QWidget* parent = nullptr);
    ~MvPadPane() override;

    // The pad pane of the host's main window, or null.
    static MvPadPane* findPadPane();

    void buildOptionsMenu(DzActionMenu* menu) const override;
    int getOptionsMenuFlags() const override;

    bool mouseControlsSpeed() const;
    void setMouseControlsSpeed(bool on);
    DzNode* getCurrentFigure() const { return m_currentFigure.data(); }
    DzNodeMenu* getNodeMenu() const { return m_nodeMenu; }
    QStackedWidget* getGroupStack() const { return m_groupStack; }
    MvPadLayerGroup* getDefaultGroup() const;
    MvPadScript* getScript() const { return m_script; }

public slots:
    void buildNodeList();
    void nodeAdded(DzNode* node);
    void nodeRemoved(DzNode* node);
    void primarySelectionChanged(DzNode* node);
    // Outside Edit mode, with the active layer's pointer standing still: frame filling on it
    // (MvPadLayer::fillFrame).
    void timeChanged(DzTime t);
    MvPadLayerGroup* getLayerGroupByNode(DzNode* node);
    MvPadLayerGroup* getActiveLayerGroup();
    MvPadLayer* getActiveLayer();
    MvPadLayerView* getActiveLayerView();
    MvPadLayer* addLayer(DzNode* node, QString name);
    void addLayer();
    void renameLayer();
    void deleteLayer();
    void deleteAllLayers(DzNode* node);
    void deleteEmptyDefaultLayer(DzNode* node);
    void clearLayer();
    // Clear Layer Animation of the active layer over the scene's play range.
    void clearLayerAnimation();
    bool playAudio();
    void setPlayAudio(bool on);
    bool fillFrames();
    void setFillFrames(bool on);
    bool extendFrames();
    void setExtendFrames(bool on);
    int mode();
    void setMode(int mode);
    void saveStateScript(DzScript& script);
    void sceneCleared();

signals:
    void playAudioChanged(bool on);
    void fillFramesChanged(bool on);
    void extendFramesChanged(bool on);

private slots:
    void selectNode(DzNode* node);
    void restoreFigure();

private:
    void addGroup(DzNode* node, MvPadLayerGroup* group);
    void parkGroup(DzNode* node, MvPadLayerGroup* group);

    DzNodeMenu* m_nodeMenu = nullptr;
    QGroupBox* m_modeGroupBox = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QCheckBox* m_mouseSpeedBox = nullptr;
    QStackedWidget* m_groupStack = nullptr;
    QHash<DzNode*, MvPadLayerGroup*> m_groups;
    // Groups of figures taken out of the scene, until the figure comes back or is destroyed.
    QHash<DzNode*, QPointer<MvPadLayerGroup>> m_parked;
    QPointer<DzNode> m_currentFigure;
    MvPadScript* m_script = nullptr;
    bool m_playAudio = true;
    bool m_fillFrames = true;
    bool m_extendFrames = true;
};
