#pragma once

#include <QList>
#include <QString>

class DzActionMgr;
class QMenu;

// A menu described by action class names and separators, filled in by a pane for its options
// menu. The host turns it into a real menu with fillMenu().
class DzActionMenu
{
public:
    enum ItemType { ActionItem, SeparatorItem };
    struct Item
    {
        ItemType type;
        QString actionClass; // empty for a separator
    };

    void insertAction(const QString& className);
    void insertSeparator();
    void clear() { m_items.clear(); }

    int getNumItems() const { return m_items.size(); }
    const QList<Item>& getItems() const { return m_items; }

    // Appends the entries to menu in order. Actions the manager does not know are left out, and
    // so are separators that would open the menu, close it or follow another separator.
    void fillMenu(QMenu* menu, const DzActionMgr* mgr) const;

private:
    QList<Item> m_items;
};
