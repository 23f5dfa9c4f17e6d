/*
 * Docks panes and moves their settings and the window's layout to and from the application
 * settings. addPaneDock() wraps a pane in a dock, relays the dock's visibility to the pane manager
 * and registers the pane there. Pane settings are keyed by class name and the layout by dock
 * object name, so the panes must be docked before either restore call can reach them.
 */
#include "dzmainwindow.h"

#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzappsettings.h"
#include "dzpane.h"
#include "dzpanemgr.h"
#include "dzpanesettings.h"
#include "dzviewportmgr.h"

#include <QByteArray>
#include <QDockWidget>
#include <QMenu>

namespace {

// The run-time class name identifies a pane in its dock's name, its settings group and its
// visibility reports. Renaming a pane class cuts it off from what was stored under the old name.
QString className(const QObject* o)
{
    return QString::fromLatin1(o->metaObject()->className());
}

} // namespace

DzMainWindow::DzMainWindow(QWidget* parent)
    : QMainWindow(parent), m_paneMgr(new DzPaneMgr(this)), m_actionMgr(new DzActionMgr(this)),
      m_viewportMgr(new DzViewportMgr(this))
{
    setObjectName(QStringLiteral("DzMainWindow"));
    setDockOptions(dockOptions() | QMainWindow::AllowTabbedDocks);
}

DzMainWindow::~DzMainWindow()
{
    // A window destroyed while shown hides its docks on the way out, after this part of it is
    // gone: their visibility must no longer reach the pane manager.
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        disconnect(dock, nullptr, this, nullptr);
}

QDockWidget* DzMainWindow::addPaneDock(DzPane* pane, Qt::DockWidgetArea area)
{
    if (!pane)
        return nullptr;
    // Asking again for a docked pane gives its present dock; area is then ignored.
    if (QDockWidget* existing = getPaneDock(pane))
        return existing;
    auto* dock = new QDockWidget(pane->getTitle(), this);
    // saveState() and restoreState() match docks by object name, so it must be the same in every
    // run.
    dock->setObjectName(className(pane) + QStringLiteral("Dock"));
    dock->setWidget(pane);
    connect(pane, &DzPane::titleChanged, dock, &QDockWidget::setWindowTitle);
    const QString paneClass = className(pane);
    // The dock's own action hides it; its close button too. Either way the pane action follows.
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, paneClass] {
        // Asks isHidden() instead of using the signal's own flag: a dock behind another tab
        // reports itself invisible without being hidden, and its action must stay on.
        m_paneMgr->announceVisibility(paneClass, !dock->isHidden());
    });
    addDockWidget(area, dock);
    // Registered last, so a slot on paneAdded finds the pane already in its dock.
    m_paneMgr->addPane(pane);
    return dock;
}

QDockWidget* DzMainWindow::getPaneDock(const DzPane* pane) const
{
    return pane ? qobject_cast<QDockWidget*>(pane->parentWidget()) : nullptr;
}

void DzMainWindow::savePaneSettings(DzAppSettingsMgr* settings) const
{
    if (!settings)
        return;
    for (int i = 0; i < m_paneMgr->getNumPanes(); ++i) {
        DzPane* pane = m_paneMgr->getPane(i);
        DzPaneSettings ps;
        pane->saveSettings(ps);
        settings->pushPath(QStringLiteral("PaneSettings/") + className(pane));
        ps.save(settings);
        settings->popPath();
    }
}

void DzMainWindow::restorePaneSettings(DzAppSettingsMgr* settings)
{
    for (int i = 0; i < m_paneMgr->getNumPanes(); ++i) {
        DzPane* pane = m_paneMgr->getPane(i);
        DzPaneSettings ps;
        // Without settings each pane still gets its restoreSettings() call, as on a first run.
        if (settings) {
            settings->pushPath(QStringLiteral("PaneSettings/") + className(pane));
            ps.load(settings);
            // The group is closed again before any pane code runs.
            settings->popPath();
        }
        pane->restoreSettings(ps);
    }
}

void DzMainWindow::saveLayout(DzAppSettingsMgr* settings) const
{
    if (!settings)
        return;
    settings->pushPath(QStringLiteral("MainWindow"));
    // Qt gives geometry and state as raw bytes; Base64 lets them be stored as strings.
    settings->setStringValue(QStringLiteral("geometry"),
                             QString::fromLatin1(saveGeometry().toBase64()));
    settings->setStringValue(QStringLiteral("state"), QString::fromLatin1(saveState().toBase64()));
    settings->popPath();
}

bool DzMainWindow::restoreLayout(DzAppSettingsMgr* settings)
{
    if (!settings)
        return false;
    settings->pushPath(QStringLiteral("MainWindow"));
    const QByteArray geometry =
        QByteArray::fromBase64(settings->getStringValue(QStringLiteral("geometry")).toLatin1());
    const QByteArray state =
        QByteArray::fromBase64(settings->getStringValue(QStringLiteral("state")).toLatin1());
    settings->popPath();
    bool restored = false;
    if (!geometry.isEmpty())
        restored = restoreGeometry(geometry);
    // restoreState() must stand first: with the operands swapped, a restored geometry would
    // short-circuit the call and the docks would stay where they are.
    if (!state.isEmpty())
        restored = restoreState(state) || restored;
    return restored;
}

void DzMainWindow::fillPaneOptionsMenu(const DzPane* pane, QMenu* menu) const
{
    if (!pane || !menu)
        return;
    DzActionMenu items;
    pane->buildOptionsMenu(&items);
    items.fillMenu(menu, m_actionMgr);
}
