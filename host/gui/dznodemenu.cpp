/*
 * Offers nodes through a button whose popup is rebuilt each time it is about to open. A picked
 * entry goes through chooseNode(), which selects the node and emits selectionChanged; selectNode()
 * alone stays silent. Nodes are held by QPointer, so deleted ones read as null and are filtered
 * out when the list is read.
 */
#include "dznodemenu.h"

#include "dzguitext.h"
#include "dznode.h"

#include <QMenu>

DzNodeSelectionInterface::~DzNodeSelectionInterface() = default;

DzNodeMenu::DzNodeMenu(QWidget* parent, const QString& name, bool withNone)
    : QPushButton(parent), m_menu(new QMenu(this)), m_withNone(withNone)
{
    setObjectName(name);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &DzNodeMenu::prepareMenu);
    updateLabel();
}

DzNodeMenu::~DzNodeMenu() = default;

void DzNodeMenu::setNodeList(const QList<DzNode*>& nodes)
{
    m_nodes.clear();
    for (DzNode* n : nodes) {
        if (n)
            m_nodes.append(n);
    }
}

QList<DzNode*> DzNodeMenu::getNodeList() const
{
    QList<DzNode*> nodes;
    for (const QPointer<DzNode>& n : m_nodes) {
        if (n)
            nodes.append(n);
    }
    return nodes;
}

void DzNodeMenu::selectNode(DzNode* node)
{
    if (m_current) {
        disconnect(m_current, nullptr, this, nullptr);
    }
    m_current = node;
    if (node) {
        // QPointers are cleared before destroyed is emitted, so updateLabel() already finds no
        // node and shows the "None" text.
        connect(node, &QObject::destroyed, this, &DzNodeMenu::updateLabel);
    }
    updateLabel();
}

DzNode* DzNodeMenu::getCurrent() const
{
    return m_current;
}

void DzNodeMenu::prepareMenu()
{
    // Comes before the rebuild so that a list the owner sets in a directly connected slot is the
    // one shown.
    emit aboutToShowMenu();
    m_menu->clear();
    if (m_withNone) {
        QAction* none = m_menu->addAction(DzGuiText::none());
        none->setCheckable(true);
        none->setChecked(!m_current);
        connect(none, &QAction::triggered, this, [this] { chooseNode(nullptr); });
        m_menu->addSeparator();
    }
    for (DzNode* node : getNodeList()) {
        QAction* a = m_menu->addAction(node->getLabel());
        a->setCheckable(true);
        a->setChecked(node == m_current);
        // A node deleted while its entry still exists makes the pick do nothing; without the
        // guard's test it would count as choosing none.
        QPointer<DzNode> guard(node);
        connect(a, &QAction::triggered, this, [this, guard] {
            if (guard)
                chooseNode(guard);
        });
    }
}

bool DzNodeMenu::chooseNode(DzNode* node)
{
    if (node && !getNodeList().contains(node))
        return false;
    selectNode(node);
    // Emitted even when the node was already the chosen one.
    emit selectionChanged(node);
    return true;
}

void DzNodeMenu::updateLabel()
{
    setText(m_current ? m_current->getLabel() : DzGuiText::none());
}
