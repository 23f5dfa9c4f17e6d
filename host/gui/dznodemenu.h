#pragma once

// Complete, not declared: selectionChanged's argument needs its meta-type where the moc code is
// compiled (signal spies and queued connections look it up).
#include "dznode.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QMenu;

// Something that offers the user a choice among nodes.
class DzNodeSelectionInterface
{
public:
    virtual ~DzNodeSelectionInterface();
    // The nodes to offer, in order; replaces the previous list.
    virtual void setNodeList(const QList<DzNode*>& nodes) = 0;
    // Shows node as the chosen one (null: none) without telling anyone.
    virtual void selectNode(DzNode* node) = 0;
    // The chosen node, or null.
    virtual DzNode* getCurrent() const = 0;
};

// A figure chooser: a button showing the chosen node's label that pops up a menu of the offered
// nodes. Just before the menu opens it emits aboutToShowMenu() so the owner can offer a fresh
// list; when the user picks an entry it emits selectionChanged with the node (null for the
// "None" entry). Nodes deleted while offered or chosen drop out by themselves.
class DzNodeMenu : public QPushButton, public DzNodeSelectionInterface
{
    Q_OBJECT
public:
    // withNone: the menu starts with a "None" entry that chooses no node.
    DzNodeMenu(QWidget* parent = nullptr, const QString& name = QString(), bool withNone = false);
    ~DzNodeMenu() override;

    void setNodeList(const QList<DzNode*>& nodes) override;
    QList<DzNode*> getNodeList() const;
    void selectNode(DzNode* node) override;
    DzNode* getCurrent() const override;

    // The popup menu, for tests and scripted use.
    QMenu* getMenu() const { return m_menu; }
    // Rebuilds the menu (after emitting aboutToShowMenu), as opening it does.
    void prepareMenu();
    // Chooses the node as the user would: selects it and emits selectionChanged. A node that is
    // not offered is refused (false), except null, which means none.
    bool chooseNode(DzNode* node);

signals:
    void aboutToShowMenu();
    void selectionChanged(DzNode* node);

private:
    void updateLabel();

    QMenu* m_menu;
    QList<QPointer<DzNode>> m_nodes;
    QPointer<DzNode> m_current;
    bool m_withNone;
};
