/*
 * Shows a figure's pad layers as tabs, one view per layer. The tabs themselves are the record of
 * which layers exist: getLayer finds a layer through its tab's view, and the other methods build
 * on that. The group starts with one layer and owns those it shows, so removing a tab through
 * removeLayerTab also destroys its layer.
 */
#include "mvpadlayergroup.h"

#include "dzapp.h"
#include "dzhelpmgr.h"
#include "dzmainwindow.h"
#include "dznode.h"
#include "mvhelp.h"
#include "mvpadlayer.h"
#include "mvpadlayerview.h"
#include "mvpadtext.h"

MvPadLayerGroup::MvPadLayerGroup(MvPadPane* pane, DzNode* figure, QWidget* parent,
                                 const QString& name)
    : QTabWidget(parent), m_pane(pane), m_figure(figure)
{
    setObjectName(name);
    mvSetOnlineHelp(this, MvPadText::layerGroupHelp());
    addLayer(nextLayerName());
}

MvPadLayerGroup::~MvPadLayerGroup()
{
    // Collected beforehand, because deleting a layer deletes its view, which takes the tab away
    // and shifts the indexes.
    const QList<MvPadLayer*> layers = getLayers();
    for (MvPadLayer* layer : layers)
        delete layer;
}

QString MvPadLayerGroup::nextLayerName() const
{
    // Finds the lowest free number: with the names for 1 and 3 taken, the result is the name for
    // 2.
    for (int n = 1;; ++n) {
        const QString candidate = MvPadText::layerN().arg(n);
        bool taken = false;
        for (int i = 0; i < count() && !taken; ++i)
            taken = tabText(i) == candidate;
        if (!taken)
            return candidate;
    }
}

MvPadLayer* MvPadLayerGroup::addLayer(const QString& name)
{
    const QString layerName = name.isEmpty() ? nextLayerName() : name;
    auto* layer = new MvPadLayer(m_pane, this, layerName);
    layer->setFigure(m_figure);
    addLayerTab(layer);
    return layer;
}

void MvPadLayerGroup::addLayerTab(MvPadLayer* layer)
{
    if (!layer)
        return;
    if (layer->parent() != this)
        layer->setParent(this);
    MvPadLayerView* view = layer->makeView(this);
    // A view made earlier under another parent is moved here; makeView ignores its argument then.
    if (view->parentWidget() != this) {
        view->hide();
        view->setParent(this);
        view->move(0, 0);
    }
    const int index = addTab(view, layer->getLayerName());
    setCurrentIndex(index);
}

void MvPadLayerGroup::removeLayerTab(MvPadLayer* layer)
{
    if (!layer || !layer->getView())
        return;
    MvPadLayerView* view = layer->getView();
    const int index = indexOf(view);
    if (index < 0)
        return;
    // removeTab only detaches the view; the layer's destructor deletes it.
    removeTab(index);
    // A busy view must outlive the current call, so the layer goes once control is back in the
    // event loop.
    if (view->isBusy()) {
        view->hide();
        layer->deleteLater();
    } else {
        delete layer;
    }
}

void MvPadLayerGroup::removeCurrentLayer()
{
    removeLayerTab(getCurrentLayer());
}

void MvPadLayerGroup::removeAllLayers()
{
    while (count() > 0) {
        MvPadLayer* layer = getLayer(0);
        // A tab holding no layer is removed directly; otherwise the count would never reach 0.
        if (!layer) {
            removeTab(0);
            continue;
        }
        removeLayerTab(layer);
    }
}

bool MvPadLayerGroup::renameCurrentLayer(const QString& name)
{
    MvPadLayer* layer = getCurrentLayer();
    if (!layer)
        return false;
    // Both names change together, since nextLayerName compares tab texts and the layer saves its
    // own.
    setTabText(currentIndex(), name);
    layer->setLayerName(name);
    return true;
}

MvPadLayer* MvPadLayerGroup::getLayer(int i) const
{
    auto* view = qobject_cast<MvPadLayerView*>(widget(i));
    return view ? view->getLayer() : nullptr;
}

QList<MvPadLayer*> MvPadLayerGroup::getLayers() const
{
    QList<MvPadLayer*> layers;
    for (int i = 0; i < count(); ++i) {
        if (MvPadLayer* layer = getLayer(i))
            layers.append(layer);
    }
    return layers;
}
