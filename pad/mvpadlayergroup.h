#pragma once

#include "dznode.h"

#include <QList>
#include <QPointer>
#include <QTabWidget>

class MvPadLayer;
class MvPadPane;

// The layers of one figure (or, for the pane's default group, of no figure): one tab per layer,
// the tab page being the layer's view and the label the layer's name. The group owns its layers.
// A new group starts with one layer "Layer 1".
class MvPadLayerGroup : public QTabWidget
{
    Q_OBJECT
public:
    MvPadLayerGroup(MvPadPane* pane, DzNode* figure, QWidget* parent, const QString& name);
    ~MvPadLayerGroup() override;

    MvPadPane* getPane() const { return m_pane; }
    DzNode* getFigure() const { return m_figure.data(); }

    // "Layer %1" with the first n = 1, 2, ... that no tab carries.
    QString nextLayerName() const;
    // A new layer of the group's figure, named name (nextLayerName when empty), in a new tab
    // that is shown.
    MvPadLayer* addLayer(const QString& name);
    // Takes a layer over (as read from a scene file): its view (made now when the layer has none
    // yet) joins as a new tab, shown.
    void addLayerTab(MvPadLayer* layer);
    // Removes the layer's tab and destroys its view and the layer. A layer whose view is busy
    // with a press (a menu entry chosen from it removed its own layer) goes as soon as that
    // press is over.
    void removeLayerTab(MvPadLayer* layer);
    void removeCurrentLayer();
    void removeAllLayers();
    // Changes the current tab's label and its layer's name; false without a current layer.
    bool renameCurrentLayer(const QString& name);

    int getNumLayers() const { return count(); }
    // The layer of tab i, or null.
    MvPadLayer* getLayer(int i) const;
    MvPadLayer* getCurrentLayer() const { return getLayer(currentIndex()); }
    QList<MvPadLayer*> getLayers() const;

private:
    // The pane outlives the group: groups are its widgets.
    MvPadPane* m_pane;
    QPointer<DzNode> m_figure;
};
