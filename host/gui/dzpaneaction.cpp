/*
 * Ties a checkable action to one pane's visibility in both directions. A user's toggle goes to
 * DzPaneMgr::showPane(), and the manager's paneVisibilityChanged comes back to set the on-state.
 * That does not loop, because setChecked() does not emit triggered.
 */
#include "dzpaneaction.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzpane.h"
#include "dzpanemgr.h"

namespace {

DzPaneMgr* paneMgr()
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    return mw ? mw->getPaneMgr() : nullptr;
}

} // namespace

DzPaneAction::DzPaneAction(const QString& paneClassName, QObject* parent)
    : DzAction(paneClassName, paneClassName, parent), m_paneClass(paneClassName)
{
    setCheckable(true);
}

DzPaneAction::~DzPaneAction() = default;

void DzPaneAction::init()
{
    DzPaneMgr* mgr = paneMgr();
    if (!mgr)
        return;
    if (DzPane* pane = mgr->findPane(m_paneClass)) {
        // A subclass that chose its own text keeps it.
        if (text() == m_paneClass) {
            setText(pane->getTitle());
            setDescription(pane->getTitle());
        }
        setChecked(mgr->isPaneShown(m_paneClass));
    }
    // init() may run again, and a second connection would deliver each change twice. The
    // connection is made even if the pane was not found, so one added later is followed too.
    if (!m_connected) {
        connect(mgr, &DzPaneMgr::paneVisibilityChanged, this, &DzPaneAction::paneVisibilityChanged);
        m_connected = true;
    }
}

void DzPaneAction::toggleAction(bool on)
{
    if (DzPaneMgr* mgr = paneMgr())
        mgr->showPane(m_paneClass, on);
}

void DzPaneAction::paneVisibilityChanged(const QString& className, bool shown)
{
    if (className == m_paneClass)
        setChecked(shown);
}
