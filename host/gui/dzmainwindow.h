#pragma once

#include <QMainWindow>
#include <QString>

class DzActionMgr;
class DzAppSettingsMgr;
class DzPane;
class DzPaneMgr;
class DzViewportMgr;
class QDockWidget;
class QMenu;

// The host's main window with its pane, action and viewport managers. Panes live in dock widgets;
// their settings and the window's layout persist in the application settings (saveLayout /
// restoreLayout and savePaneSettings / restorePaneSettings).
class DzMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DzMainWindow(QWidget* parent = nullptr);
    ~DzMainWindow() override;

    DzPaneMgr* getPaneMgr() const { return m_paneMgr; }
    DzActionMgr* getActionMgr() const { return m_actionMgr; }
    DzViewportMgr* getViewportMgr() const { return m_viewportMgr; }

    // Puts the pane into a new dock (object name "<class name>Dock", title the pane's title) in
    // area and registers it with the pane manager. The dock owns the pane.
    QDockWidget* addPaneDock(DzPane* pane, Qt::DockWidgetArea area = Qt::BottomDockWidgetArea);
    // The dock holding the pane, or null.
    QDockWidget* getPaneDock(const DzPane* pane) const;

    // Every pane's settings: group "PaneSettings/<class name>" of settings.
    void savePaneSettings(DzAppSettingsMgr* settings) const;
    // Hands each pane what savePaneSettings stored in an earlier run (empty settings when none).
    void restorePaneSettings(DzAppSettingsMgr* settings);
    // Window geometry, dock placement and visibility: group "MainWindow".
    void saveLayout(DzAppSettingsMgr* settings) const;
    // False (changing nothing) when nothing usable is stored.
    bool restoreLayout(DzAppSettingsMgr* settings);

    // Fills menu with the pane's options menu (DzPane::buildOptionsMenu) from the actions the
    // action manager holds.
    void fillPaneOptionsMenu(const DzPane* pane, QMenu* menu) const;

private:
    DzPaneMgr* m_paneMgr;
    DzActionMgr* m_actionMgr;
    DzViewportMgr* m_viewportMgr;
};
