#pragma once

#include <QHash>
#include <QWidget>

class DzNode;
class QTreeWidget;
class QTreeWidgetItem;

// The "Scene" dock's contents: the scene's node tree (figures with their bones), one row per
// node, labelled with the node's label. Choosing a row makes its node the only selection; the
// row of the primary selection is shown chosen, whoever selected it. The tree is rebuilt once per
// event-loop turn after the node list changes. Object name "SceneTree".
class DzScenePane : public QWidget
{
    Q_OBJECT
public:
    explicit DzScenePane(QWidget* parent = nullptr);
    ~DzScenePane() override;

    QTreeWidget* tree() const { return m_tree; }
    // The row of a node, or null.
    QTreeWidgetItem* itemFor(const DzNode* node) const { return m_items.value(node); }

public slots:
    // Chooses the node's row, as a click on it does. False for a node without a row.
    bool chooseNode(DzNode* node);
    // Rebuilds the tree now (normally done in the next event-loop turn).
    void rebuild();

private:
    void scheduleRebuild();
    void showSelection();
    void addRows(DzNode* node, QTreeWidgetItem* parent);

    QTreeWidget* m_tree;
    QHash<const DzNode*, QTreeWidgetItem*> m_items;
    bool m_rebuildPending = false;
    bool m_showing = false;
};
