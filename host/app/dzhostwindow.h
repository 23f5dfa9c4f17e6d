#pragma once

#include "dzmainwindow.h"

#include <QString>

class DzNode;
class DzPlugin;
class QLabel;
class QMenu;

// The host's main window: menus for the scene commands, undo, figures and panes, the plug-in's
// own menu, a status line, and the plug-in's panes in docks.
//
// Settings: the pane settings and the window layout are saved to the application settings when
// the window closes (or on saveSettings()) and restored when the plug-in is installed.
class DzHostWindow : public DzMainWindow
{
    Q_OBJECT
public:
    explicit DzHostWindow(QWidget* parent = nullptr);
    ~DzHostWindow() override;

    // Creates, through the plug-in's factories and in registration order, every pane (each in a
    // dock) and every action (into the action manager); then restores the layout and the pane
    // settings, initialises the actions and fills the Window menu and the plug-in's menu. Scene
    // data and element data are left to the scene reader. Returns the number of objects made.
    int installPlugin(const DzPlugin* plugin);

    QMenu* getFileMenu() const { return m_fileMenu; }
    QMenu* getEditMenu() const { return m_editMenu; }
    QMenu* getCreateMenu() const { return m_createMenu; }
    QMenu* getWindowMenu() const { return m_windowMenu; }
    // Null until a plug-in is installed.
    QMenu* getPluginMenu() const { return m_pluginMenu; }

    // The path the scene was last opened from or saved to; empty for a new scene.
    QString getScenePath() const { return m_scenePath; }

    // Writes the pane settings and the layout to the application settings and syncs the file.
    // Without an installed plug-in nothing is written: the stored layout is the one its panes
    // had, and it was never applied.
    void saveSettings();

public slots:
    // Clears the scene.
    void newScene();
    // Replaces the scene with the file's; on failure the scene stays and the status line says why.
    bool openScene(const QString& path);
    // Saves to the current path (asking for one when there is none).
    bool saveScene();
    bool saveSceneAs(const QString& path);
    // Adds a standard figure to the scene and makes it the primary selection.
    DzNode* addFigure();
    // The dialog versions of open and save as.
    void chooseOpenScene();
    void chooseSaveSceneAs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildPaneMenus();
    void updateSceneSummary();
    void updateUndoActions();

    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_createMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_pluginMenu = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QLabel* m_sceneSummary = nullptr;
    QString m_scenePath;
    bool m_pluginInstalled = false;
};
