/*
 * Builds the main window around one viewport and carries its commands: scene files, imports,
 * export, rendering, figures and undo. For files, a choose method asks for a path through the
 * prompts and hands it to a second method, which does the work and reports a failure through
 * reportFailure. The menus and host docks exist from construction; installPlugin later adds the
 * plug-in's panes and actions and restores the stored layout, which saveSettings writes back on
 * closing. m_changes tracks edits, and its clean mark, set after a new, opened or saved scene,
 * decides whether the user is asked to save.
 */
#include "dzhostwindow.h"

#include "dzaction.h"
#include "dzactionmgr.h"
#include "dzanimationexport.h"
#include "dzapp.h"
#include "dzappsettings.h"
#include "dzapptext.h"
#include "dzaudioimport.h"
#include "dzaudiooutput.h"
#include "dzclassfactory.h"
#include "dzcontentmgr.h"
#include "dzfloatproperty.h"
#include "dzframerender.h"
#include "dzframes.h"
#include "dzhostactions.h"
#include "dzmocapimport.h"
#include "dznodeundo.h"
#include "dzpane.h"
#include "dzpaneaction.h"
#include "dzpanemgr.h"
#include "dzparameterspane.h"
#include "dzplugin.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzscenechanges.h"
#include "dzscenefile.h"
#include "dzscenepane.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dztimebar.h"
#include "dzundostack.h"
#include "dzviewport.h"
#include "dzviewportmgr.h"

#include <QSet>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringList>

// The order of the build steps matters. buildHostDocks makes m_timeBar, which buildTransportKeys
// connects to, and the docks that buildPaneMenus lists. buildMenus needs the viewport for its view
// entries and makes the window menu and the undo and redo actions that later steps fill or update.
DzHostWindow::DzHostWindow(QWidget* parent) : DzMainWindow(parent)
{
    resize(1280, 800);
    // Made before the first updateTitle, which asks it whether the scene is modified.
    m_changes = new DzSceneChanges(this);
    m_audioOutput = new DzAudioOutput(this);
    connect(m_changes, &DzSceneChanges::modifiedChanged, this, &DzHostWindow::updateTitle);
    updateTitle();

    m_viewport = new DzViewport(this);
    m_viewport->setViewportMgr(getViewportMgr());
    setCentralWidget(m_viewport);
    // Done before the view menu is built, so the menu's first tick already matches the restored
    // camera.
    restoreCamera();

    m_sceneSummary = new QLabel(this);
    statusBar()->addPermanentWidget(m_sceneSummary);

    buildHostDocks();
    buildMenus();
    buildTransportKeys();
    buildPaneMenus();

    DzScene* scene = dzScene;
    connect(scene, &DzScene::nodeListChanged, this, &DzHostWindow::updateSceneSummary);
    connect(scene, &DzScene::primarySelectionChanged, this, &DzHostWindow::updateSceneSummary);
    connect(dzUndoStack.get(), &DzUndoStack::stackChanged, this, &DzHostWindow::updateUndoActions);
    // The signals report only later changes, so the label and the undo entries are brought up to
    // date once by hand.
    updateSceneSummary();
    updateUndoActions();
    statusBar()->showMessage(DzAppText::ready());
}

DzHostWindow::~DzHostWindow() = default;

// The text is kept in m_lastError and shown in the status bar before the warning is raised, so
// both are already in place while a dialog waits for its answer.
void DzHostWindow::reportFailure(const QString& caption, const QString& text)
{
    // The status line alone is wiped by the next menu hover; the warning makes sure it is read.
    m_lastError = text;
    statusBar()->showMessage(text);
    dzPrompts()->warning(caption, text);
}

// The menus stand in the order in which they are added here, which is why buildViewMenu is called
// between Create and Render. The window menu is left empty for buildPaneMenus to fill.
void DzHostWindow::buildMenus()
{
    m_fileMenu = menuBar()->addMenu(DzAppText::menuFile());
    // Object names let scripts find the entries (App.findAction("FileNew")).
    m_fileMenu
        ->addAction(DzAppText::menuNew(), QKeySequence::New, this, &DzHostWindow::chooseNewScene)
        ->setObjectName(QStringLiteral("FileNew"));
    m_fileMenu
        ->addAction(DzAppText::menuOpen(), QKeySequence::Open, this, &DzHostWindow::chooseOpenScene)
        ->setObjectName(QStringLiteral("FileOpen"));
    m_fileMenu->addAction(DzAppText::menuSave(), QKeySequence::Save, this, [this] { saveScene(); })
        ->setObjectName(QStringLiteral("FileSave"));
    m_fileMenu
        ->addAction(DzAppText::save(), QKeySequence::SaveAs, this, &DzHostWindow::chooseSaveSceneAs)
        ->setObjectName(QStringLiteral("FileSaveAs"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(DzAppText::menuImportAudio(), this, &DzHostWindow::chooseImportAudio)
        ->setObjectName(QStringLiteral("FileImportAudio"));
    m_fileMenu
        ->addAction(DzAppText::menuImportMotionCapture(), this,
                    &DzHostWindow::chooseImportMotionCapture)
        ->setObjectName(QStringLiteral("FileImportMotionCapture"));
    m_fileMenu
        ->addAction(DzAppText::menuExportAnimation(), this, &DzHostWindow::chooseExportAnimation)
        ->setObjectName(QStringLiteral("FileExportAnimation"));
    m_fileMenu->addSeparator();
    // Quitting goes through close(), so closeEvent asks about unsaved changes and stores the
    // settings just as it does for the window's own close button.
    m_fileMenu->addAction(DzAppText::menuQuit(), QKeySequence::Quit, this, &QWidget::close)
        ->setObjectName(QStringLiteral("FileQuit"));

    m_editMenu = menuBar()->addMenu(DzAppText::menuEdit());
    // The undo and redo actions are kept in members because updateUndoActions renames and enables
    // them whenever the stack changes.
    m_undoAction = m_editMenu->addAction(DzAppText::menuUndo(), QKeySequence::Undo, this,
                                         [] { dzUndoStack->undo(); });
    m_undoAction->setObjectName(QStringLiteral("EditUndo"));
    m_redoAction = m_editMenu->addAction(DzAppText::menuRedo(), QKeySequence::Redo, this,
                                         [] { dzUndoStack->redo(); });
    m_redoAction->setObjectName(QStringLiteral("EditRedo"));
    m_editMenu->addSeparator();
    QAction* remove = m_editMenu->addAction(DzAppText::menuDelete(), QKeySequence::Delete, this,
                                            [this] { deleteSelection(); });
    remove->setObjectName(QStringLiteral("EditDelete"));
    m_editMenu->addSeparator();
    // The menu shows the very object that is registered with the action manager, so running it
    // from the menu and finding it through the manager reach the same action.
    auto* restore = new DzRestoreFigureAction;
    getActionMgr()->addAction(restore);
    m_editMenu->addAction(restore);

    m_createMenu = menuBar()->addMenu(DzAppText::menuCreate());
    m_createMenu->addAction(DzAppText::menuAddFigure(), this, [this] { addFigure(); })
        ->setObjectName(QStringLiteral("CreateAddFigure"));

    buildViewMenu();
    m_renderMenu = menuBar()->addMenu(DzAppText::menuRender());
    m_renderMenu->addAction(DzAppText::menuRenderFrame(), this, &DzHostWindow::chooseRenderFrame)
        ->setObjectName(QStringLiteral("RenderFrame"));
    m_renderMenu
        ->addAction(DzAppText::menuRenderAnimation(), this, &DzHostWindow::chooseRenderAnimation)
        ->setObjectName(QStringLiteral("RenderAnimation"));
    m_windowMenu = menuBar()->addMenu(DzAppText::menuWindow());
}

// Each row of the table becomes one action wired to a slot of the time bar, so m_timeBar must
// exist already. The texts are only marked for translation in the table; tableText looks them up
// when the action is made.
void DzHostWindow::buildTransportKeys()
{
    // The transport answers wherever the keyboard is in the window; a text or number field being
    // typed in keeps these keys for itself (it claims them before any shortcut).
    const struct
    {
        const char* name;
        const char* text;
        Qt::Key key;
        void (DzTimeBar::*slot)();
    } keys[] = {
        {"TimePlay", QT_TRANSLATE_NOOP("DzAppText", "Play/Stop"), Qt::Key_Space,
         &DzTimeBar::togglePlay},
        {"TimeStart", QT_TRANSLATE_NOOP("DzAppText", "Go to Start"), Qt::Key_Home,
         &DzTimeBar::goToStart},
        {"TimeEnd", QT_TRANSLATE_NOOP("DzAppText", "Go to End"), Qt::Key_End, &DzTimeBar::goToEnd},
        {"TimePrevious", QT_TRANSLATE_NOOP("DzAppText", "Previous Frame"), Qt::Key_Left,
         &DzTimeBar::previousFrame},
        {"TimeNext", QT_TRANSLATE_NOOP("DzAppText", "Next Frame"), Qt::Key_Right,
         &DzTimeBar::nextFrame},
    };
    for (const auto& k : keys) {
        auto* action = new QAction(DzAppText::tableText(k.text), this);
        action->setObjectName(QLatin1String(k.name));
        action->setShortcut(QKeySequence(k.key));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, m_timeBar, k.slot);
        // No menu holds these actions, and a shortcut works only for an action that is attached to
        // a widget, so the window itself takes them.
        addAction(action);
    }
}

// Makes the three docks that exist without a plug-in. The contents are created without a parent
// because QDockWidget::setWidget takes them over.
void DzHostWindow::buildHostDocks()
{
    auto dock = [this](QWidget* content, const QString& title, const char* name,
                       Qt::DockWidgetArea area) {
        auto* d = new QDockWidget(title, this);
        // Qt identifies docks by object name when it stores and restores a main window's state, so
        // these names must stay unique and unchanged from run to run.
        d->setObjectName(QLatin1String(name));
        d->setWidget(content);
        addDockWidget(area, d, Qt::Vertical);
        return d;
    };
    m_timeBar = new DzTimeBar;
    m_timeDock = dock(m_timeBar, DzAppText::timeBar(), "TimeBarDock", Qt::BottomDockWidgetArea);
    m_scenePane = new DzScenePane;
    m_sceneDock = dock(m_scenePane, DzAppText::scene(), "SceneDock", Qt::LeftDockWidgetArea);
    m_parametersPane = new DzParametersPane;
    m_parametersDock =
        dock(m_parametersPane, DzAppText::parameters(), "ParametersDock", Qt::LeftDockWidgetArea);
    // The scene and parameters docks share the left column, so setting the width of one sets it
    // for both.
    resizeDocks({m_sceneDock}, {260}, Qt::Horizontal);
}

// Builds the view choices, the framing entry and the overlay toggles. The viewport is the
// authority on the current view: a click only asks it for another one, and the ticks are then read
// back from it.
void DzHostWindow::buildViewMenu()
{
    m_viewMenu = menuBar()->addMenu(DzAppText::menuView());
    // An action group is exclusive unless told otherwise, so ticking one view clears the tick of
    // the previous one.
    auto* group = new QActionGroup(this);
    const struct
    {
        DzViewCamera::View view;
        const char* text;
        const char* name;
    } views[] = {
        {DzViewCamera::Perspective, QT_TRANSLATE_NOOP("DzAppText", "&Perspective"),
         "ViewPerspective"},
        {DzViewCamera::Front, QT_TRANSLATE_NOOP("DzAppText", "&Front"), "ViewFront"},
        {DzViewCamera::Side, QT_TRANSLATE_NOOP("DzAppText", "&Side"), "ViewSide"},
        {DzViewCamera::Top, QT_TRANSLATE_NOOP("DzAppText", "&Top"), "ViewTop"},
    };
    for (const auto& v : views) {
        QAction* action = m_viewMenu->addAction(DzAppText::tableText(v.text));
        action->setObjectName(QLatin1String(v.name));
        action->setCheckable(true);
        group->addAction(action);
        // The lambda outlives the local table, so it captures its own copy of the name.
        const QString name = DzViewCamera::viewName(v.view);
        connect(action, &QAction::triggered, m_viewport,
                [this, name] { m_viewport->setView(name); });
    }
    // Ticks the entry for the view the viewport reports, so a view changed by other means than the
    // menu shows up too. The entries react to triggered, which setChecked does not emit, so
    // ticking here does not set the view again.
    auto showView = [this, group] {
        const QString current = m_viewport->view();
        for (QAction* a : group->actions())
            a->setChecked(
                a->objectName().compare(DzAppText::view() + current, Qt::CaseInsensitive) == 0);
    };
    connect(m_viewport, &DzViewport::cameraChanged, this, showView);
    showView();
    m_viewMenu->addSeparator();
    // The viewport takes the F key itself, so typing an F elsewhere stays an F.
    m_viewMenu->addAction(DzAppText::frameSelectionTF(), m_viewport, &DzViewport::frameSelection)
        ->setObjectName(QStringLiteral("ViewFrameSelection"));
    // Kinds that are registered already get their entries now, and the signal brings in those
    // added later, for instance while a plug-in is being installed.
    DzViewportMgr* mgr = getViewportMgr();
    for (const QString& kind : mgr->getOverlayKinds())
        addOverlayToggle(kind);
    connect(mgr, &DzViewportMgr::overlayKindAdded, this, &DzHostWindow::addOverlayToggle);
}

// Adds one checkable entry for an overlay kind and ties it to the viewport manager in both
// directions. A kind that already has its entry is skipped, so hearing of it twice does no harm.
void DzHostWindow::addOverlayToggle(const QString& kind)
{
    DzViewportMgr* mgr = getViewportMgr();
    const QString name = DzAppText::view() + kind;
    if (findChild<QAction*>(name))
        return;
    // Only the kind at the head of the manager's list brings a separator, so the toggles form one
    // block below the framing entry.
    if (mgr->getOverlayKinds().indexOf(kind) == 0)
        m_viewMenu->addSeparator();
    QAction* action = m_viewMenu->addAction(mgr->getOverlayText(kind));
    action->setObjectName(name);
    action->setCheckable(true);
    // The user's choice of an earlier run wins over the provider's default.
    DzAppSettingsMgr* settings = dzApp ? dzApp->getAppSettingsMgr() : nullptr;
    // A null text, which is also what a run without settings gets, leaves the manager's own state
    // in force. Otherwise "on" shows the overlay and a different text hides it.
    const QString stored =
        settings ? settings->getRootStringValue(QStringLiteral("Viewport/overlay/") + kind)
                 : QString();
    if (!stored.isNull())
        mgr->setOverlayShown(kind, stored == QLatin1String("on"));
    // Set before the connections below, so taking over the manager's state is not sent back to it
    // as a choice.
    action->setChecked(mgr->isOverlayShown(kind));
    connect(action, &QAction::toggled, mgr,
            [mgr, kind](bool on) { mgr->setOverlayShown(kind, on); });
    // Keeps the tick right when the overlay is switched elsewhere. The two connections cannot
    // chase each other: toggled is emitted only when the state really changes, so the manager's
    // echo of a click ends here.
    connect(mgr, &DzViewportMgr::overlayShownChanged, action,
            [action, kind](const QString& changed, bool on) {
                if (changed == kind)
                    action->setChecked(on);
            });
}

// Makes the plug-in's panes and actions, arranges the docks, restores layout and settings,
// initialises the actions and finally rebuilds the menus. Returns the number of panes and actions
// made, 0 for a null plug-in.
int DzHostWindow::installPlugin(const DzPlugin* plugin)
{
    if (!plugin)
        return 0;
    int made = 0;
    bool firstPane = true;
    QList<QDockWidget*> bottom;
    QList<QDockWidget*> right;
    QList<DzAction*> pluginActions;
    for (DzClassFactory* factory : plugin->getClassFactories()) {
        // The meta object tells the class before anything is created, so a factory for data
        // objects is passed over without making an instance.
        const QMetaObject* mo = factory->getMetaObject();
        if (!mo)
            continue;
        // Only interface objects are made here; data objects come from scene files.
        const bool isPane = mo->inherits(&DzPane::staticMetaObject);
        const bool isAction = mo->inherits(&DzAction::staticMetaObject);
        if (!isPane && !isAction)
            continue;
        QObject* object = factory->createInstance();
        // The instance itself is checked again, because the meta object only announced what the
        // factory would make.
        if (auto* pane = qobject_cast<DzPane*>(object)) {
            // The first pane (the plug-in's main one) spans the bottom; the others stand right.
            QDockWidget* dock =
                addPaneDock(pane, firstPane ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea);
            (firstPane ? bottom : right).append(dock);
            firstPane = false;
            ++made;
        } else if (auto* action = qobject_cast<DzAction*>(object)) {
            getActionMgr()->addAction(action);
            pluginActions.append(action);
            ++made;
        } else {
            // Neither a pane nor an action, so nobody would take it over. Deleting null does
            // nothing, which covers a factory that returned no object.
            delete object;
        }
    }

    // The time bar stands under the plug-in's main pane.
    if (!bottom.isEmpty())
        splitDockWidget(bottom.first(), m_timeDock, Qt::Vertical);
    // Room to work in on the first run; a stored layout replaces it.
    if (!bottom.isEmpty())
        resizeDocks(bottom, QList<int>(bottom.size(), height() * 2 / 5), Qt::Vertical);
    // The docks on the right ask for 300 pixels of width, while the bottom one has just asked for
    // two fifths of the height, which is 320 at a height of 800.
    if (!right.isEmpty())
        resizeDocks(right, QList<int>(right.size(), 300), Qt::Horizontal);

    DzAppSettingsMgr* settings = dzApp ? dzApp->getAppSettingsMgr() : nullptr;
    // From now on saveSettings may store the panes and the layout as well. The docks have to exist
    // before restoreLayout, since Qt can only put back docks that are present.
    m_pluginInstalled = true;
    restoreLayout(settings);
    // Panes restore after every action exists, so they can set their toggles; actions initialise
    // after that and take their state from the restored panes.
    restorePaneSettings(settings);
    getActionMgr()->initActions();

    // The menu is made once and goes in just before the window menu. A further call adds to the
    // same menu, which keeps the first plug-in's name.
    if (!m_pluginMenu) {
        m_pluginMenu = new QMenu(plugin->getName(), this);
        menuBar()->insertMenu(m_windowMenu->menuAction(), m_pluginMenu);
    }
    // Ungrouped actions first, in registration order; then one submenu per action group, in the
    // order the groups first appear.
    QStringList groupOrder;
    // A QMap runs through its keys in sorted order, so the order of first appearance is kept
    // separately. Groups met as B, A, B give the order B, A, where the map alone would give A, B.
    QMap<QString, QList<QAction*>> grouped;
    for (DzAction* action : pluginActions) {
        // Pane actions are left out here because buildPaneMenus lists them in the window menu.
        if (qobject_cast<DzPaneAction*>(action))
            continue;
        const QString group = action->getActionGroup();
        if (group.isEmpty()) {
            m_pluginMenu->addAction(action);
            continue;
        }
        if (!grouped.contains(group))
            groupOrder.append(group);
        grouped[group].append(action);
    }
    // The separator is wanted only when there are entries on both sides of it.
    if (!groupOrder.isEmpty() && !m_pluginMenu->isEmpty())
        m_pluginMenu->addSeparator();
    for (const QString& group : groupOrder)
        m_pluginMenu->addMenu(group)->addActions(grouped.value(group));
    // The window menu was filled in the constructor, before the plug-in's panes existed, so it is
    // built again with them.
    buildPaneMenus();
    // Whatever the plug-in set up in the scene as it started is no change of the user's.
    m_changes->setClean();
    return made;
}

// Can be called repeatedly, as it starts from an empty menu. QMenu::clear deletes only actions
// that the menu owns, so the docks' toggle actions and the pane actions survive and can be added
// again.
void DzHostWindow::buildPaneMenus()
{
    m_windowMenu->clear();
    for (QDockWidget* d : {m_sceneDock, m_parametersDock, m_timeDock})
        m_windowMenu->addAction(d->toggleViewAction());
    m_windowMenu->addSeparator();
    for (DzAction* action : getActionMgr()->getActions()) {
        if (qobject_cast<DzPaneAction*>(action))
            m_windowMenu->addAction(action);
    }
    // Each pane's options menu is built when opened, so it shows the actions as they are then.
    bool separated = false;
    // Adds a submenu for each pane that has options flags. The separator goes in front of the
    // first such pane only, so a window without pane options ends without a stray line.
    for (int i = 0; i < getPaneMgr()->getNumPanes(); ++i) {
        DzPane* pane = getPaneMgr()->getPane(i);
        if (!pane->getOptionsMenuFlags())
            continue;
        if (!separated)
            m_windowMenu->addSeparator();
        separated = true;
        QMenu* options = m_windowMenu->addMenu(DzAppText::options().arg(pane->getTitle()));
        // The menu can outlive the pane. The guarded pointer turns null when the pane is deleted,
        // where a plain one would dangle inside the lambda.
        QPointer<DzPane> guard(pane);
        connect(options, &QMenu::aboutToShow, this, [this, options, guard] {
            // Without this the entries would pile up, since the menu is filled anew each time it
            // opens.
            options->clear();
            fillPaneOptionsMenu(guard, options);
        });
    }
}

void DzHostWindow::layoutHidden()
{
    // Polishing and activating the layout sets every child's geometry as showing would.
    ensurePolished();
    if (layout())
        layout()->activate();
}

// The camera and the overlay choices belong to the host and are stored in every run that has
// settings; panes and layout follow only once a plug-in was installed. The keys must match those
// read by restoreCamera and addOverlayToggle.
void DzHostWindow::saveSettings()
{
    DzAppSettingsMgr* settings = dzApp ? dzApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    settings->setRootStringValue(QStringLiteral("Viewport/camera"), m_viewport->camera().toText());
    DzViewportMgr* mgr = getViewportMgr();
    for (const QString& kind : mgr->getOverlayKinds())
        settings->setRootStringValue(QStringLiteral("Viewport/overlay/") + kind,
                                     mgr->isOverlayShown(kind) ? QStringLiteral("on")
                                                               : QStringLiteral("off"));
    // A run whose plug-in failed to load would otherwise store a layout without its docks.
    if (!m_pluginInstalled) {
        settings->sync();
        return;
    }
    savePaneSettings(settings);
    saveLayout(settings);
    // A failed write is told in the status line only, so it raises no question while the window is
    // closing.
    if (!settings->sync())
        statusBar()->showMessage(DzAppText::settingsCouldNotWritten().arg(settings->getFilePath()));
}

// Nothing is written before the question about unsaved changes is settled. Ignoring the event
// keeps the window open, with the stored settings as they were.
void DzHostWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closeDiscarding && !maybeSave()) {
        event->ignore();
        return;
    }
    if (dzApp)
        dzApp->writeStateScript();
    saveSettings();
    event->accept();
}

bool DzHostWindow::isSceneModified() const
{
    return m_changes->isModified();
}

// True means the caller may drop the current scene: it is unmodified, it was saved, or the user
// gave it up. New, open and close all ask here first.
bool DzHostWindow::maybeSave()
{
    if (!m_changes->isModified())
        return true;
    switch (dzPrompts()->question(DzAppText::dzhostCaption(), DzAppText::saveChangesScene(),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Save:
        // Passes on the result of the save, so a save that fails or is cancelled in the file
        // dialog also stops the caller from dropping the scene.
        return saveScene();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// close() delivers the close event before it returns, so the flag covers exactly this one attempt.
// Clearing it afterwards makes a later close ask again.
void DzHostWindow::closeDiscarding()
{
    m_closeDiscarding = true;
    close();
    m_closeDiscarding = false;
}

// Empties the scene without asking; chooseNewScene asks first. The clean mark is set after the
// clearing, so that the removal of the old nodes does not leave the new scene marked as modified.
void DzHostWindow::newScene()
{
    dzScene->clear();
    m_scenePath.clear();
    m_changes->setClean();
    updateTitle();
    statusBar()->showMessage(DzAppText::newScene());
}

void DzHostWindow::chooseNewScene()
{
    if (maybeSave())
        newScene();
}

// Besides answering modifiedChanged it is called directly wherever the path changes, because
// opening one unmodified scene after another changes the name but not the modified state.
void DzHostWindow::updateTitle()
{
    const QString name =
        m_scenePath.isEmpty() ? DzAppText::untitled() : QFileInfo(m_scenePath).fileName();
    // Qt shows the "*" in place of "[*]" while the window is marked modified.
    setWindowTitle(DzAppText::dzhost().arg(name));
    setWindowModified(m_changes->isModified());
}

// Replaces the scene without asking about unsaved changes; chooseOpenScene does that beforehand.
bool DzHostWindow::openScene(const QString& path)
{
    QString error;
    // Listeners hold their own work while a progress shows.
    if (dzApp)
        dzApp->beginProgress(DzAppText::loading().arg(path));
    const bool loaded = dzLoadScene(path, &error);
    // Ends the progress on success and failure alike, and before the warning, so listeners are not
    // held up while the user reads it.
    if (dzApp)
        dzApp->endProgress();
    if (!loaded) {
        // The reader's text names the file and the reason already.
        reportFailure(DzAppText::openScene(),
                      error.isEmpty() ? DzAppText::sceneCouldNotOpened().arg(path) : error);
        return false;
    }
    // A later plain save writes to this path, so it changes only once the load has succeeded. It
    // also has to be set before updateTitle, which takes the file name from it.
    m_scenePath = path;
    m_changes->setClean();
    updateTitle();
    statusBar()->showMessage(DzAppText::opened().arg(path));
    return true;
}

bool DzHostWindow::saveScene()
{
    // chooseSaveSceneAs returns nothing, but the path is filled in only by a save that succeeded.
    // A path that is still empty therefore means that the user cancelled or that writing failed.
    if (m_scenePath.isEmpty()) {
        chooseSaveSceneAs();
        return !m_scenePath.isEmpty();
    }
    return saveSceneAs(m_scenePath);
}

// On failure the path and the modified mark stay as they were, so the user's changes still count
// as unsaved and closing will ask about them again.
bool DzHostWindow::saveSceneAs(const QString& path)
{
    QString error;
    if (!dzSaveScene(path, &error)) {
        reportFailure(DzAppText::saveScene(),
                      error.isEmpty() ? DzAppText::sceneCouldNotSaved().arg(path) : error);
        return false;
    }
    m_scenePath = path;
    m_changes->setClean();
    updateTitle();
    statusBar()->showMessage(DzAppText::saved().arg(path));
    return true;
}

QString DzHostWindow::sceneDialogStart() const
{
    if (!m_scenePath.isEmpty())
        return m_scenePath;
    // Before the first scene, a folder of the user's, not wherever the program was started.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder Qt names need not exist, so it is checked before use and the home
    // folder is the fallback.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void DzHostWindow::chooseOpenScene()
{
    // The question comes before the file dialog, so a user who cancels it is not asked to pick a
    // file for nothing.
    if (!maybeSave())
        return;
    const QString path = dzPrompts()->openFileName(DzAppText::openScene(), sceneDialogStart(),
                                                   DzAppText::scenesDzsAllFiles());
    if (!path.isEmpty())
        openScene(path);
}

// A name without a dot gets the scene extension: "/a.b/walk" becomes "/a.b/walk.dzs", while
// "walk.v2" stays as typed.
void DzHostWindow::chooseSaveSceneAs()
{
    QString path = dzPrompts()->saveFileName(DzAppText::saveSceneAs(), sceneDialogStart(),
                                             DzAppText::scenesDzsAllFiles());
    if (path.isEmpty())
        return;
    // Only the file's own name counts: a dot in a folder's name is no extension.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".dzs");
    saveSceneAs(path);
}

// True only when a file was both chosen and imported; a cancelled dialog skips the import and
// reports no failure.
bool DzHostWindow::chooseImportAudio()
{
    const QString path = dzPrompts()->openFileName(
        DzAppText::importAudio(), m_scenePath.isEmpty() ? QString() : QFileInfo(m_scenePath).path(),
        DzAppText::wAVAudioWavWave());
    return !path.isEmpty() && importAudio(path);
}

bool DzHostWindow::importAudio(const QString& path)
{
    QString error;
    if (!dzImportAudio(path, &error)) {
        reportFailure(DzAppText::importAudio(), error);
        return false;
    }
    statusBar()->showMessage(DzAppText::audio().arg(QFileInfo(path).fileName()));
    return true;
}

// Asks the plug-in's finder pane first, found by object name and called by method name, so the
// host needs no declaration of its class. Without that pane, or when the call yields nothing, the
// content manager's vivBlocks folder is used. The result can still be empty when there is no
// application object.
QString DzHostWindow::clipFolder() const
{
    QString folder;
    // The return value is filled in during the call, which requires a direct connection.
    if (QObject* finder = findChild<QObject*>(QStringLiteral("MvFinder")))
        QMetaObject::invokeMethod(finder, "newClipFolderOfUser", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, folder));
    if (folder.isEmpty() && dzApp)
        folder = dzApp->getContentMgr()->getAbsolutePath(QStringLiteral("vivBlocks"), true);
    return folder;
}

bool DzHostWindow::chooseImportMotionCapture()
{
    const QString path = dzPrompts()->openFileName(DzAppText::importMotionCapture(), m_capturePath,
                                                   DzAppText::motionCaptureAnimatedCharacters());
    if (path.isEmpty())
        return false;
    // Only the folder is remembered, so the next import starts where this file was found, even if
    // importing it fails.
    m_capturePath = QFileInfo(path).path();
    return importMotionCapture(path);
}

// Works in two ways through the same dialog object. In a visible window the user finishes the
// import in the dialog; in a hidden one the clip is imported at once with the folder and name
// given, so a run without a display never waits for a click.
bool DzHostWindow::importMotionCapture(const QString& path, const QString& clipName,
                                       const QString& folder)
{
    DzMocapImportDialog dialog(this);
    QString into = folder;
    // A folder given by the caller is used as it is; only the default one is created here.
    if (into.isEmpty()) {
        // The user's clip folder; it is made when missing.
        into = clipFolder();
        if (!into.isEmpty())
            QDir().mkpath(into);
    }
    dialog.setFolder(into);
    if (!clipName.isEmpty())
        dialog.setClipName(clipName);
    // The result matters only to the hidden path. A visible dialog opens even for a source that
    // could not be read, which leaves the user to act on it there.
    const bool readable = dialog.setSource(path);
    if (isVisible()) {
        // Rejecting the dialog is the user's decision, so it is not reported as a failure.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    } else if (!readable || !dialog.importClip()) {
        reportFailure(DzAppText::importMotionCapture(), dialog.lastError());
        return false;
    }
    const QString clip = dialog.clipPath();
    // Lets the finder pane, if there is one, show the folder of the new clip.
    if (QObject* finder = findChild<QObject*>(QStringLiteral("MvFinder")))
        QMetaObject::invokeMethod(finder, "showFolderOf", Qt::DirectConnection,
                                  Q_ARG(QString, clip));
    statusBar()->showMessage(DzAppText::imported().arg(QDir::toNativeSeparators(clip)));
    return true;
}

bool DzHostWindow::chooseExportAnimation()
{
    // Starts at the last export of this session, otherwise in the scene's folder, otherwise
    // wherever the dialog opens for an empty path.
    const QString dir = m_exportPath.isEmpty()
                            ? (m_scenePath.isEmpty() ? QString() : QFileInfo(m_scenePath).path())
                            : m_exportPath;
    QString path =
        dzPrompts()->saveFileName(DzAppText::exportAnimation(), dir, DzAppText::exportFileTypes());
    if (path.isEmpty())
        return false;
    // A name without an extension becomes a .glb file: "walk" turns into "walk.glb".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".glb");
    m_exportPath = path;
    return exportAnimationTo(path);
}

// Writes the animation range to one file. Returns false for both a failure and a cancel, but only
// a failure raises a warning.
bool DzHostWindow::exportAnimationTo(const QString& path)
{
    DzAnimationExport job;
    job.path = path;
    job.useAnimationRange();
    // Both ends are included, so frames 0 to 30 make 31.
    const int total = job.last - job.first + 1;
    std::unique_ptr<QProgressDialog> dialog;
    // A hidden window gets no progress dialog; the callback then lets the job run to its end.
    if (isVisible()) {
        dialog = std::make_unique<QProgressDialog>(DzAppText::exportingFrames(total),
                                                   DzAppText::cancel(), 0, total, this);
        dialog->setWindowTitle(DzAppText::exportAnimation());
        dialog->setWindowModality(Qt::WindowModal);
        // An export that is expected to finish within 300 milliseconds shows no progress at all.
        dialog->setMinimumDuration(300);
    }
    QString error;
    // Returning false from the callback asks the job to stop, which is how the cancel button
    // reaches it.
    const bool written = job.run(&error, [&](int done, int) {
        if (!dialog)
            return true;
        dialog->setValue(done);
        return !dialog->wasCanceled();
    });
    // Takes the progress away before a warning or the final status line appears.
    dialog.reset();
    if (!written) {
        // A job that stopped without an error text was cancelled.
        if (error.isEmpty()) {
            statusBar()->showMessage(DzAppText::exportCancelledNothingWas());
            return false;
        }
        reportFailure(DzAppText::exportAnimation(), error);
        return false;
    }
    statusBar()->showMessage(
        DzAppText::exportedFramesTo(total).arg(QDir::toNativeSeparators(path)));
    return true;
}

// Adds a standard figure under a name no other node has, as one undoable step. Returns null when
// it could not be added. A blank name becomes "Figure".
DzNode* DzHostWindow::addFigure(const QString& name)
{
    const QString base = name.trimmed().isEmpty() ? QStringLiteral("Figure") : name.trimmed();
    // One walk over the scene's nodes for the names taken and the figures there: a name search
    // per candidate made adding the n-th figure cost n searches of the whole scene.
    QSet<QString> taken;
    int figures = 0;
    for (DzNode* node : dzScene->getNodeList()) {
        taken.insert(node->getName());
        // Only skeletons without a parent count as figures here; one attached to another node
        // takes no place in the row.
        figures += qobject_cast<DzSkeleton*>(node) && !node->getNodeParent() ? 1 : 0;
    }
    // The first free name wins and numbering starts at 2: with "Figure" and "Figure 2" taken, the
    // loop tries both and settles on "Figure 3".
    int n = 1;
    QString unique = base;
    while (taken.contains(unique))
        unique = QStringLiteral("%1 %2").arg(base).arg(++n);
    // The figure is named and placed before it joins the scene. With two figures there already,
    // the new one stands at x = 200.
    DzSkeleton* figure = dzCreateStandardFigure(1.0, unique);
    // Side by side, so a new figure does not stand inside the one before.
    figure->getXPosControl()->setUnkeyedValue(float(100 * figures));
    if (!dzAddNodeUndoable(figure, DzAppText::addFigure())) {
        statusBar()->showMessage(DzAppText::figureCouldNotAdded());
        return nullptr;
    }
    statusBar()->showMessage(DzAppText::added().arg(unique));
    return figure;
}

// Removes the primary selection as one undoable step and returns false when nothing was selected
// or removed.
bool DzHostWindow::deleteSelection()
{
    DzNode* node = dzScene->getPrimarySelection();
    if (!node)
        return false;
    // A selected part of a figure stands for the whole figure, so a bone is not removed on its
    // own.
    if (DzSkeleton* figure = node->getSkeleton())
        node = figure;
    // Read before the removal, because the node must not be relied on once it has left the scene.
    const QString label = node->getLabel();
    if (!dzRemoveNodeUndoable(node, DzAppText::deleteNode().arg(label)))
        return false;
    statusBar()->showMessage(DzAppText::deleted().arg(label));
    return true;
}

// A QSize is empty when either side is zero or less, so a default one means that no size was asked
// for. A shown viewport then gives its own size, and a hidden one, whose size says little, gives
// way to 1280 by 720.
QSize DzHostWindow::renderSize(const QSize& asked) const
{
    if (!asked.isEmpty())
        return asked;
    return m_viewport->isVisible() ? m_viewport->size() : QSize(1280, 720);
}

bool DzHostWindow::renderFrameTo(const QString& path, const QSize& size)
{
    DzFrameRender render;
    render.camera = m_viewport->camera();
    render.size = renderSize(size);
    QString error;
    if (!render.renderFrame(path, &error)) {
        reportFailure(DzAppText::renderFrame(), error);
        return false;
    }
    statusBar()->showMessage(DzAppText::rendered().arg(path));
    return true;
}

// Renders the frames first to last, both included, as numbered images. A first frame greater than
// the last, such as 0 and -1, asks for the scene's play range instead. Returns the number of
// images written, also after a cancel, or -1 on failure.
int DzHostWindow::renderAnimationTo(const QString& folder, const QString& baseName, int first,
                                    int last, const QSize& size)
{
    const DzTime step = dzScene->getTimeStep();
    if (first > last) {
        const DzTimeRange play = dzScene->getPlayRange();
        // The play range is kept in time units, so both ends are converted to frame numbers with
        // the scene's time step.
        first = dzFrameOf(play.getStart(), step);
        last = dzFrameOf(play.getEnd(), step);
    }
    DzFrameRender render;
    render.camera = m_viewport->camera();
    render.size = renderSize(size);
    const int total = last - first + 1;
    std::unique_ptr<QProgressDialog> dialog;
    if (isVisible()) {
        dialog = std::make_unique<QProgressDialog>(DzAppText::renderingFrames(total),
                                                   DzAppText::cancel(), 0, total, this);
        dialog->setWindowTitle(DzAppText::renderAnimation());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(300);
    }
    const DzFrameRender::Result result =
        render.renderAnimation(folder, baseName, first, last, [&](int done, int, int) {
            if (!dialog)
                return true;
            dialog->setValue(done); // a modal progress keeps the window's events flowing
            return !dialog->wasCanceled();
        });
    dialog.reset();
    // The error is tested before the cancel mark: a cancelled render is no failure, and the images
    // finished by then are still counted.
    if (!result.error.isEmpty()) {
        reportFailure(DzAppText::renderAnimation(), result.error);
        return -1;
    }
    statusBar()->showMessage(
        result.cancelled
            ? DzAppText::renderCancelledAfter(result.written)
            : DzAppText::renderedFramesTo(result.written).arg(QDir::toNativeSeparators(folder)));
    return result.written;
}

void DzHostWindow::chooseRenderFrame()
{
    QString path = dzPrompts()->saveFileName(DzAppText::renderFrame(), m_renderPath,
                                             DzAppText::imagesPngJpgBmp());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    // Shared with chooseRenderAnimation, so either dialog starts from the last place used for a
    // render.
    m_renderPath = path;
    renderFrameTo(path);
}

// The file dialog is used to ask for a folder and a base name at once: "/out/walk.png" gives the
// folder "/out" and the base "walk", to which the frame numbers are added.
void DzHostWindow::chooseRenderAnimation()
{
    const QString path = dzPrompts()->saveFileName(DzAppText::renderAnimation(), m_renderPath,
                                                   DzAppText::pNGImagesNumberedAfter());
    if (path.isEmpty())
        return;
    m_renderPath = path;
    const QFileInfo info(path);
    // Only the last extension is dropped, so "walk.v2.png" gives "walk.v2". A name like ".png" has
    // nothing in front of its dot and is used whole, so the base is not empty.
    renderAnimationTo(info.absolutePath(), info.completeBaseName().isEmpty()
                                               ? info.fileName()
                                               : info.completeBaseName());
}

// Counts figures by the same rule as addFigure, so attached skeletons are left out, and shows a
// fixed text when nothing is selected.
void DzHostWindow::updateSceneSummary()
{
    int figures = 0;
    for (DzNode* node : dzScene->getNodeList())
        figures += qobject_cast<DzSkeleton*>(node) && !node->getNodeParent() ? 1 : 0;
    DzNode* selected = dzScene->getPrimarySelection();
    m_sceneSummary->setText(
        DzAppText::figureCount(figures) + QStringLiteral("  |  ") +
        DzAppText::selected().arg(selected ? selected->getLabel() : DzAppText::selectedNothing()));
}

// The viewport keeps its own starting camera when there are no settings or when the stored text
// cannot be read as a camera.
void DzHostWindow::restoreCamera()
{
    DzAppSettingsMgr* settings = dzApp ? dzApp->getAppSettingsMgr() : nullptr;
    DzViewCamera camera;
    if (settings &&
        camera.fromText(settings->getRootStringValue(QStringLiteral("Viewport/camera"))))
        m_viewport->setCamera(camera);
}

// The entries name the step they would undo or redo, and fall back to the plain text when there is
// none, so no caption of an earlier step lingers on a disabled entry.
void DzHostWindow::updateUndoActions()
{
    DzUndoStack* stack = dzUndoStack;
    m_undoAction->setEnabled(stack->canUndo());
    m_redoAction->setEnabled(stack->canRedo());
    m_undoAction->setText(stack->canUndo() ? DzAppText::menuUndoStep().arg(stack->getUndoCaption())
                                           : DzAppText::menuUndo());
    m_redoAction->setText(stack->canRedo() ? DzAppText::menuRedoStep().arg(stack->getRedoCaption())
                                           : DzAppText::menuRedo());
}
