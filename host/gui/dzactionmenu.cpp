/*
 * Records menu entries as names and resolves them to live actions only when a menu is filled.
 */
#include "dzactionmenu.h"

#include "dzaction.h"
#include "dzactionmgr.h"

#include <QMenu>

void DzActionMenu::insertAction(const QString& className)
{
    m_items.append({ActionItem, className});
}

void DzActionMenu::insertSeparator()
{
    m_items.append({SeparatorItem, QString()});
}

void DzActionMenu::fillMenu(QMenu* menu, const DzActionMgr* mgr) const
{
    if (!menu || !mgr)
        return;
    bool separatorPending = false;
    // Entries already in the menu count, so a leading separator then divides old from new.
    bool anyAction = !menu->isEmpty();
    for (const Item& item : m_items) {
        if (item.type == SeparatorItem) {
            // Noted here, drawn only before the next action found: A, separator, unknown,
            // separator, B gives A, separator, B.
            separatorPending = anyAction;
            continue;
        }
        DzAction* action = mgr->findActionByClass(item.actionClass);
        if (!action)
            action = mgr->findAction(item.actionClass);
        if (!action)
            continue;
        if (separatorPending)
            menu->addSeparator();
        separatorPending = false;
        menu->addAction(action);
        anyAction = true;
    }
}
