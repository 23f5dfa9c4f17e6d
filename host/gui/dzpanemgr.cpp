/*
 * Keeps weak pointers to the panes and shows or hides them through their docks. A name goes
 * through findPane() and containerOf() to the widget acted on. Destroyed panes stay in the list as
 * null entries, which counting, indexing and searching skip.
 */
#include "dzpanemgr.h"

#include "dzpane.h"

#include <QDockWidget>

namespace {

QWidget* containerOf(DzPane* pane)
{
    if (auto* dock = qobject_cast<QDockWidget*>(pane->parentWidget()))
        return dock;
    return pane;
}

} // namespace

DzPaneMgr::DzPaneMgr(QObject* parent) : QObject(parent) {}

DzPaneMgr::~DzPaneMgr() = default;

void DzPaneMgr::addPane(DzPane* pane)
{
    if (!pane)
        return;
    for (const QPointer<DzPane>& p : m_panes) {
        if (p == pane)
            return;
    }
    m_panes.append(pane);
    emit paneAdded(pane);
}

void DzPaneMgr::removePane(DzPane* pane)
{
    m_panes.removeAll(pane);
}

int DzPaneMgr::getNumPanes() const
{
    int n = 0;
    for (const QPointer<DzPane>& p : m_panes)
        n += p ? 1 : 0;
    return n;
}

DzPane* DzPaneMgr::getPane(int index) const
{
    int i = 0;
    for (const QPointer<DzPane>& p : m_panes) {
        if (!p)
            continue;
        // Only live panes are counted, in step with getNumPanes(): for A, a destroyed pane and C,
        // index 1 gives C.
        if (i++ == index)
            return p;
    }
    return nullptr;
}

DzPane* DzPaneMgr::findPane(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // Two passes, so a class match anywhere in the list beats an object name match nearer the
    // front.
    for (const QPointer<DzPane>& p : m_panes) {
        if (p && QLatin1String(p->metaObject()->className()) == name)
            return p;
    }
    for (const QPointer<DzPane>& p : m_panes) {
        if (p && p->objectName() == name)
            return p;
    }
    return nullptr;
}

bool DzPaneMgr::showPane(const QString& name, bool show)
{
    DzPane* pane = findPane(name);
    if (!pane)
        return false;
    QWidget* container = containerOf(pane);
    // Equal means a change is due: hidden and to be shown, or not hidden and to be hidden.
    // Otherwise nothing is done or emitted.
    if (container->isHidden() == show) {
        container->setVisible(show);
        if (show)
            container->raise();
        // A dock also reports through its own signal, but only while its window is on screen.
        emit paneVisibilityChanged(QLatin1String(pane->metaObject()->className()), show);
    }
    return true;
}

bool DzPaneMgr::isPaneShown(const QString& name) const
{
    DzPane* pane = findPane(name);
    return pane && !containerOf(pane)->isHidden();
}
