/*
 * Keeps the actions in the order they were added, finds them by object or class name and
 * initialises each once. m_initialised splits the list: entries below it have had their init(),
 * those from it on wait for initActions(). An action that is destroyed takes itself out of the
 * list and, where needed, moves that mark.
 */
#include "dzactionmgr.h"

#include "dzaction.h"
#include "dzfindbyname.h"

#include <QMenu>

DzActionMgr::DzActionMgr(QObject* parent) : QObject(parent) {}

DzActionMgr::~DzActionMgr() = default;

void DzActionMgr::addAction(DzAction* action)
{
    if (!action || m_actions.contains(action))
        return;
    action->setParent(this);
    m_actions.append(action);
    connect(action, &QObject::destroyed, this, [this](QObject* o) {
        // The object is half destroyed: compare addresses as QObject, never cast it down.
        int i = 0;
        while (i < m_actions.size() && static_cast<QObject*>(m_actions.at(i)) != o)
            ++i;
        if (i == m_actions.size())
            return;
        m_actions.removeAt(i);
        // With 3 of 5 initialised, losing entry 1 moves old entry 3 to index 2; the mark must drop
        // to 2 or that action would miss its init().
        if (i < m_initialised)
            --m_initialised;
    });
    emit actionAdded(action);
}

void DzActionMgr::initActions()
{
    // init() may add actions; those are initialised by this loop too.
    while (m_initialised < m_actions.size())
        m_actions.at(m_initialised++)->init();
}

DzAction* DzActionMgr::getAction(int index) const
{
    return index >= 0 && index < m_actions.size() ? m_actions.at(index) : nullptr;
}

DzAction* DzActionMgr::findAction(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (DzAction* a = dzFindByName(m_actions, name))
        return a;
    return findActionByClass(name);
}

DzAction* DzActionMgr::findActionByClass(const QString& className) const
{
    if (className.isEmpty())
        return nullptr;
    // Compares the exact run-time class, so an action of a subclass is not found under its base's
    // name.
    for (DzAction* a : m_actions) {
        if (QLatin1String(a->metaObject()->className()) == className)
            return a;
    }
    return nullptr;
}

bool DzActionMgr::addActionToMenu(QMenu* menu, const QString& className) const
{
    if (!menu)
        return false;
    DzAction* action = findActionByClass(className);
    // The class has been tried, so this can only add a match by object name.
    if (!action)
        action = findAction(className);
    if (!action)
        return false;
    menu->addAction(action);
    return true;
}
