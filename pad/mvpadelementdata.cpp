/*
 * Carries a figure's pad layers between the pad pane's layer group and the scene file. Saving
 * prefers the live group and falls back on layers still waiting here. Loading runs through
 * loadSection, which reads the pointers, then setPointer, which collects the objects, then
 * loadComplete, which clears rival items and hands the layers on. The QObject parent is the mark
 * of ownership throughout: a layer counts as waiting just while its parent is this item.
 */
#include "mvpadelementdata.h"

#include "dzinfile.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadpane.h"

namespace {

// These ids are written into scene files, so a changed value would send stored sections to the
// default branches below.
enum Section : int {
    FigureSection = 512,
    LayersSection = 513,
};

} // namespace

MvPadElementData::MvPadElementData(DzNode* figure)
    : DzElementData(QStringLiteral("vivPadData"), true), m_figure(figure)
{
}

MvPadElementData::~MvPadElementData() = default;

bool MvPadElementData::hasLoadedLayers() const
{
    // An entry may be null (refused on load, or its layer destroyed), and a layer another group
    // adopted has a different parent; neither counts.
    for (const QPointer<MvPadLayer>& layer : m_layers) {
        if (layer && layer->parent() == this)
            return true;
    }
    return false;
}

void MvPadElementData::moveLoadedLayersTo(MvPadLayerGroup* group)
{
    if (!group)
        return;
    // The group is emptied even when nothing waits here, so a stored item without layers leaves
    // the group without layers.
    group->removeAllLayers();
    const QList<QPointer<MvPadLayer>> layers = std::move(m_layers);
    // Emptied before the first addLayerTab, so hasLoadedLayers already answers false while the
    // group takes the layers.
    m_layers.clear();
    for (const QPointer<MvPadLayer>& layer : layers) {
        // A layer some other group took meanwhile stays where it is.
        if (layer && layer->parent() == this)
            group->addLayerTab(layer);
    }
}

void MvPadElementData::save(DzOutFile* out)
{
    // Without a figure the base data is not written either.
    DzNode* figure = m_figure;
    if (!figure)
        return;
    QList<MvPadLayer*> layers;
    MvPadPane* pane = MvPadPane::findPadPane();
    if (MvPadLayerGroup* group = pane ? pane->getLayerGroupByNode(figure) : nullptr) {
        for (int i = 0; i < group->count(); ++i)
            layers.append(group->getLayer(i));
    } else if (hasLoadedLayers()) {
        // Skipped entries leave no gap: with the second of three entries null, the others are
        // written as 0 and 1.
        for (const QPointer<MvPadLayer>& layer : m_layers) {
            if (layer && layer->parent() == this)
                layers.append(layer);
        }
    } else {
        return;
    }
    out->writePointerSection(FigureSection, figure);
    out->startSection(LayersSection);
    for (int i = 0; i < layers.size(); ++i)
        out->writePointer(layers[i], i);
    out->endSection();
    DzBase::save(out);
}

void MvPadElementData::loadSection(DzInFile* in, int sectionId)
{
    switch (sectionId) {
    case FigureSection:
        in->readPointer();
        break;
    case LayersSection:
        // The loop body is empty because the objects arrive through setPointer; a nonzero result
        // ends the list.
        while (in->readPointer() == 0) {
        }
        break;
    default:
        DzBase::loadSection(in, sectionId);
        break;
    }
}

void MvPadElementData::setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object)
{
    switch (sectionId) {
    case FigureSection:
        m_figure = object ? qobject_cast<DzNode*>(object->assertCast("DzNode")) : nullptr;
        break;
    case LayersSection: {
        auto* layer =
            object ? qobject_cast<MvPadLayer*>(object->assertCast("MvPadLayer")) : nullptr;
        if (layer && MvPadLoadClaim::claim(layer, this)) {
            m_layers.append(layer);
        } else {
            // A null entry keeps its place in the list, as stored.
            m_layers.append(nullptr);
            m_claim.refuse(object);
        }
        break;
    }
    default:
        DzBase::setPointer(in, sectionId, pointerId, object);
        break;
    }
}

void MvPadElementData::loadComplete(DzInFile* in)
{
    DzBase::loadComplete(in);
    // Comes before the test for a figure, so refused objects are dealt with even when the figure
    // is missing.
    m_claim.destroyUnclaimed();
    DzNode* figure = m_figure;
    if (!figure)
        return;
    if (DzElementData* old = figure->findDataItem(QStringLiteral("vivPad Spatial Data")))
        figure->removeDataItem(old);
    // Only on its own figure: a damaged file must not take another figure's items away.
    for (int i = figure->getNumDataItems() - 1; i >= 0 && getElement() == figure; --i) {
        // Counting down keeps the indexes still to be visited valid after a removal.
        DzElementData* item = figure->getDataItem(i);
        if (item != this && qobject_cast<MvPadElementData*>(item))
            figure->removeDataItem(item);
    }
    // With no pane or group the layers simply stay in m_layers.
    MvPadPane* pane = MvPadPane::findPadPane();
    if (MvPadLayerGroup* group = pane ? pane->getLayerGroupByNode(figure) : nullptr)
        moveLoadedLayersTo(group);
}
