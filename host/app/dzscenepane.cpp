/*
 * Keeps a tree widget and the scene's primary selection in step, in both directions. A node list
 * change drops the node-to-row map at once and queues one rebuild, which fills the tree and then
 * shows the selection. m_showing is set while the code itself alters the tree, so that those
 * changes aren't taken for a user's choice and sent back to the scene.
 */
#include "dzscenepane.h"

#include "dznode.h"
#include "dzscene.h"
#include "dzselection.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kNodeRole = Qt::UserRole;
} // namespace

DzScenePane::DzScenePane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SceneTree"));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tree);

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_showing)
            return;
        const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
        auto* node = chosen.isEmpty()
                         ? nullptr
                         : static_cast<DzNode*>(chosen.first()->data(0, kNodeRole).value<void*>());
        // A row can outlive its node until the queued rebuild, so the stored address is checked
        // with the scene first. No row, or a stale one, selects nothing.
        dzSelectOnly(node && dzScene->contains(node) ? node : nullptr);
    });
    DzScene* scene = dzScene;
    connect(scene, &DzScene::nodeListChanged, this, &DzScenePane::scheduleRebuild);
    connect(scene, &DzScene::primarySelectionChanged, this, &DzScenePane::showSelection);
    rebuild();
}

DzScenePane::~DzScenePane() = default;

void DzScenePane::scheduleRebuild()
{
    // Further changes in the same turn share the timer already queued.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Until the rebuild, rows may name nodes that are gone: nothing may be read through them.
    m_items.clear();
    QTimer::singleShot(0, this, &DzScenePane::rebuild);
}

// Depth first: a row is made before its children's rows, which need it as their parent. A null
// parent makes a top-level row.
void DzScenePane::addRows(DzNode* node, QTreeWidgetItem* parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, node->getLabel());
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
    m_items.insert(node, item);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        addRows(node->getNodeChild(i), item);
}

void DzScenePane::rebuild()
{
    // Cleared first, so a later node list change can queue a new rebuild. After a direct call, a
    // timer already queued still fires and rebuilds once more.
    m_rebuildPending = false;
    m_showing = true;
    m_tree->clear();
    m_items.clear();
    for (DzNode* node : dzScene->getNodeList()) {
        if (!node->getNodeParent())
            addRows(node, nullptr);
    }
    // Figures open one level, so their hips show.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setExpanded(true);
    m_showing = false;
    showSelection();
}

void DzScenePane::showSelection()
{
    m_showing = true;
    // Null when nothing is selected or the map is empty while a rebuild is pending; the tree then
    // shows no choice, and the rebuild calls this again.
    QTreeWidgetItem* item = m_items.value(dzScene->getPrimarySelection());
    m_tree->clearSelection();
    if (item) {
        item->setSelected(true);
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    }
    m_showing = false;
}

bool DzScenePane::chooseNode(DzNode* node)
{
    // The map is empty while a rebuild is pending, so the lookup below would fail for nodes that
    // do exist.
    if (m_rebuildPending)
        rebuild();
    QTreeWidgetItem* item = m_items.value(node);
    if (!item)
        return false;
    // As a click does: one change of the tree's selection, which the selection follows.
    m_tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    return true;
}
