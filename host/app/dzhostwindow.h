#pragma once

#include "dzmainwindow.h"

#include <QSize>
#include <QString>

#include <memory>

class DzAudioOutput;
class DzNode;
class DzPlugin;
class DzSceneChanges;
class DzParametersPane;
class DzScenePane;
class DzTimeBar;
class DzViewport;
class QDockWidget;
class QLabel;
class QMenu;

// The host's main window: menus for the scene commands, undo, figures and panes, the plug-in's
// own menu, a status line, and the plug-in's panes in docks.
//
// Settings: the pane settings and the window layout are saved to the application settings when
// the window closes (or on saveSettings()) and restored when the plug-in is installed.
//
// The viewport draws the overlays of the window's viewport manager; every overlay kind a
// plug-in registers gets a checkable View menu entry named "View" + kind, whose state is kept
// with the settings ("Viewport/overlay/<kind>": "on" or "off") and wins over the kind's default.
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
    QMenu* getViewMenu() const { return m_viewMenu; }
    QMenu* getRenderMenu() const { return m_renderMenu; }
    QMenu* getWindowMenu() const { return m_windowMenu; }
    // The central widget, showing the scene.
    DzViewport* getViewport() const { return m_viewport; }
    // The host's own docks: the time bar (bottom), the scene tree and the parameters (left).
    DzTimeBar* getTimeBar() const { return m_timeBar; }
    DzScenePane* getScenePane() const { return m_scenePane; }
    DzParametersPane* getParametersPane() const { return m_parametersPane; }
    // Null until a plug-in is installed.
    QMenu* getPluginMenu() const { return m_pluginMenu; }

    // Whether the scene changed since it was opened, saved or made new. The window's title
    // shows the scene's file name, and a "*" while it is changed.
    bool isSceneModified() const;

    // What the last failed command said (the warning's text); empty before any failed.
    QString lastError() const { return m_lastError; }

    // The path the scene was last opened from or saved to; empty for a new scene.
    QString getScenePath() const { return m_scenePath; }

    // Lays the window out at its size without showing it, so a window that is never shown (a
    // script run without one) has a viewport of the size it would have.
    void layoutHidden();

    // Writes the viewport's camera and overlay toggles, the pane settings and the layout to the
    // application settings and syncs the file. Without an installed plug-in only the camera is
    // written: the stored layout is the one its panes had, and it was never applied.
    void saveSettings();

public slots:
    // Before the scene is replaced or the window closes: when the scene changed, asks "Save
    // changes to the scene?" (Save, Discard, Cancel) through the prompts. True when the caller
    // may go on: nothing to save, saved (a new scene asks for its file first), or discarded.
    bool maybeSave();
    // Closes the window without asking about changes (a picture run).
    void closeDiscarding();
    // Clears the scene, without asking (File > New asks first).
    void newScene();
    void chooseNewScene();
    // Replaces the scene with the file's. On failure the scene and its path stay, and a warning
    // and the status line say why.
    bool openScene(const QString& path);
    // Saves to the current path (asking for one when there is none).
    bool saveScene();
    // On failure the file that was at path stays as it was, and a warning and the status line
    // say why; the scene keeps its path.
    bool saveSceneAs(const QString& path);
    // Adds a standard figure named "Figure", "Figure 2", ... (the first free name; or name, made
    // unique the same way), 100 units along x from the previous one, and makes it the primary
    // selection. One undo step.
    DzNode* addFigure(const QString& name = QString());
    // Removes the primary selection's figure (or the selected node when it is no figure's part).
    // One undo step; false when nothing is selected.
    bool deleteSelection();
    // The viewport's picture of the current frame, written to path at size (the viewport's size
    // when empty; 1280 x 720 while the window is not shown). On failure a warning and the status
    // line say why.
    bool renderFrameTo(const QString& path, const QSize& size = QSize());
    // Renders frames first..last (the play range when first > last) into folder as
    // baseName_NNNN.png at size (as renderFrameTo), with a cancellable progress while the window
    // is shown. Returns the frames written; -1 when a frame could not be written (a warning says
    // why).
    int renderAnimationTo(const QString& folder, const QString& baseName, int first = 1,
                          int last = 0, const QSize& size = QSize());
    // Render > Render Frame... and Render Animation...: ask for the image file (for an
    // animation, the name its frames are numbered after), then render.
    void chooseRenderFrame();
    void chooseRenderAnimation();
    // File > Open... and Save As...: ask for a file through the prompts, then open or save;
    // nothing happens when the user cancels. A name without an extension gets ".dzs". Open asks
    // about unsaved changes first.
    void chooseOpenScene();
    void chooseSaveSceneAs();
    // File > Import Audio...: asks for a WAV file through the prompts and attaches it to the
    // scene as its audio clip (dzImportAudio). A file that holds no sound: a warning says why and
    // the scene stays as it was. False when cancelled or refused.
    bool chooseImportAudio();
    bool importAudio(const QString& path);
    // File > Export Animation...: asks for a .glb, .gltf or .bvh file through the prompts (a
    // name without an extension gets ".glb") and writes every figure's motion over the
    // animation range (DzAnimationExport), with a cancellable progress while the window is
    // shown. A refusal: a warning says why and nothing is written. False when cancelled or
    // refused.
    bool chooseExportAnimation();
    bool exportAnimationTo(const QString& path);
    // File > Import Motion Capture...: asks for a capture file through the prompts, then shows
    // the import dialog (DzMocapImportDialog: the file, a summary of the clip it makes, a
    // progress bar) with the clip library's folder (clipFolder); the clip written, the library
    // shows its folder with the new tile. While the window is not shown (scripts, tests) the
    // clip is made at once with the file's name, and a refusal is a warning. False when
    // cancelled or refused.
    bool chooseImportMotionCapture();
    // The clip goes into folder (clipFolder() when empty) under clipName (the file's name when
    // empty).
    bool importMotionCapture(const QString& path, const QString& clipName = QString(),
                             const QString& folder = QString());
    // Where imported clips go: where the plug-in's clip library starts a new clip (the user's
    // own folder unless they chose another of theirs), else the content folder's vivBlocks/.
    QString clipFolder() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildPaneMenus();
    void buildViewMenu();
    void addOverlayToggle(const QString& kind);
    void buildHostDocks();
    // Space, Home, End, Left and Right: the time bar's transport, window-wide.
    void buildTransportKeys();
    // Where the scene file dialogs start: the scene's own file, or before there is one the
    // user's documents folder (the home folder without one).
    QString sceneDialogStart() const;
    QSize renderSize(const QSize& asked) const;
    void restoreCamera();
    void updateSceneSummary();
    void updateUndoActions();
    void updateTitle();
    void reportFailure(const QString& caption, const QString& text);

    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_createMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_renderMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_pluginMenu = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QLabel* m_sceneSummary = nullptr;
    DzViewport* m_viewport = nullptr;
    DzTimeBar* m_timeBar = nullptr;
    DzScenePane* m_scenePane = nullptr;
    DzParametersPane* m_parametersPane = nullptr;
    QDockWidget* m_timeDock = nullptr;
    QDockWidget* m_sceneDock = nullptr;
    QDockWidget* m_parametersDock = nullptr;
    QString m_scenePath;
    QString m_renderPath;
    QString m_exportPath;
    QString m_capturePath;
    QString m_lastError;
    DzSceneChanges* m_changes = nullptr;
    DzAudioOutput* m_audioOutput = nullptr;
    bool m_closeDiscarding = false;
    bool m_pluginInstalled = false;
};
