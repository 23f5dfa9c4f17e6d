#pragma once

#include "dzelementdata.h"
#include "dznode.h"
#include "mvpadlayer.h"
#include "mvpadloadclaim.h"

#include <QList>
#include <QPointer>

class MvPadLayerGroup;

// Element data "vivPadData" on each figure: it carries the figure's pad layers (the tabs of the
// pad pane's layer group for the figure) into the scene file and back.
//
// Scene file sections (then DzBase::save):
//   512 pointer section: figure
//   513 one pointer per layer, index = tab index
// Nothing at all is written unless the pad pane has a group for the figure, or the layers read
// from a file still wait for one (a scene read while no pad pane existed keeps its layers).
//
// Once a scene is read (loadComplete) the stored layers replace the layers of the figure's group;
// without a pad pane or group they wait, owned by this item, until the pane makes the figure's
// group (moveLoadedLayersTo). The stored item also replaces any other pad data item on its figure
// (one the pad pane made while the figure joined the scene) and the old item "vivPad Spatial
// Data".
class MvPadElementData : public DzElementData
{
    Q_OBJECT
public:
    explicit MvPadElementData(DzNode* figure = nullptr);
    ~MvPadElementData() override;

    DzNode* getFigure() const { return m_figure.data(); }
    void setFigure(DzNode* figure) { m_figure = figure; }

    // Layers read from a file that no group has taken yet.
    bool hasLoadedLayers() const;
    // Replaces every layer of group by the layers read from the file, in file order.
    void moveLoadedLayersTo(MvPadLayerGroup* group);

    void save(DzOutFile* out) override;
    void loadSection(DzInFile* in, int sectionId) override;
    void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object) override;
    void loadComplete(DzInFile* in) override;

private:
    QPointer<DzNode> m_figure;
    QList<QPointer<MvPadLayer>> m_layers;
    MvPadLoadClaim m_claim;
};
