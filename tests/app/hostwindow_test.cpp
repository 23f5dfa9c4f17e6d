/*
 * Drives the host's main window with the real plug-in installed, through menu entries, actions,
 * key presses and direct calls, and checks what happens to the scene, the undo stack, the files
 * and the stored settings. The fixture builds one run of the host for each test; a test may end
 * that run and start another on the same settings file to see what was kept. File dialogs,
 * questions and warnings go to scripted prompts: a test sets the answers first, triggers a
 * command, then reads which prompts came up. The scene and the undo stack belong to the whole
 * process, not to a run, so the scene is cleared before and after each test.
 */
#include "dzaction.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzbone.h"
#include "dzhostwindow.h"
#include "dzpane.h"
#include "dzpaneaction.h"
#include "dzpanemgr.h"
#include "dzplugin.h"
#include "dzpluginloader.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzundostack.h"
#include "dzviewport.h"
#include "dzviewportmgr.h"

#include "menutext.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns everything one run needs. endRun() and startRun() can be called from inside a test, after
// which pointers to the old window's panes, actions or viewport are dangling and have to be
// fetched again.
class HostWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // dzScene outlives the fixture, so whatever ran earlier in the process is dropped before a
        // window starts to show it.
        dzScene->clear();
        // If the plug-in does not load, SetUp() returns here without a run and the test body is
        // skipped, but TearDown() still follows. endRun() therefore has to cope with a window that
        // was never made.
        ASSERT_TRUE(m_loader.load(QStringLiteral(VIVANTO_PLUGIN_PATH)))
            << qPrintable(m_loader.errorString());
        startRun();
    }
    void TearDown() override
    {
        // The window goes away before the scene is emptied.
        endRun();
        dzScene->clear();
    }
    // One run of the host: application services, window, plug-in installed.
    void startRun()
    {
        // The settings path is the same for each run of a test, which is how state passes from one
        // run to the next. The plug-in stays loaded in m_loader throughout and is just installed
        // into each new window.
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
        m_window = std::make_unique<DzHostWindow>();
        m_app->setInterface(m_window.get());
        m_window->installPlugin(m_loader.getPlugin());
    }
    void endRun()
    {
        // Closing takes the same way as a user's quit, including the question about unsaved
        // changes, and the window is destroyed whatever the answer. A second call finds null
        // pointers and does nothing, so TearDown() may follow a test that has already ended its
        // run.
        if (m_window)
            m_window->close();
        // The window is destroyed before the application object that was told to use it.
        m_window.reset();
        m_app.reset();
    }

    // Picks an entry of the File menu as the user does.
    void chooseFileEntry(const QString& text)
    {
        // The text must match exactly, with the ampersand of the shortcut letter and the dots, as
        // in "&Open...".
        for (QAction* a : m_window->getFileMenu()->actions()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        // A missing entry marks the test as failed without stopping it, so the checks after the
        // call still run.
        ADD_FAILURE() << "no File entry " << qPrintable(text);
    }

    // The scene as far as a failed command could have changed it.
    QString sceneState() const
    {
        // Packs node names, selection and path into one string, such as "Figure,hip selected
        // Figure path x.dzs", so before and after can be compared in one step. Poses and keys are
        // not part of it.
        QStringList names;
        for (DzNode* node : dzScene->getNodeList())
            names.append(node->getName());
        DzNode* selected = dzScene->getPrimarySelection();
        return names.join(QLatin1Char(',')) + QStringLiteral(" selected ") +
               (selected ? selected->getName() : QString()) + QStringLiteral(" path ") +
               m_window->getScenePath();
    }

    // The order of these members matters because they are destroyed from the last to the first:
    // the window, the application, the prompts scope, the prompts, the plug-in loader and finally
    // the folder. The window must not outlive the plug-in whose panes it holds.
    QTemporaryDir m_dir;
    DzPluginLoader m_loader;
    // Tests fill answers in the order the prompts will come, and read asked afterwards for the
    // kind, caption, text and answer of each.
    DzScriptedPrompts m_prompts;
    // Takes the address of m_prompts, so it has to be declared after it.
    DzPromptsScope m_promptsScope{&m_prompts};
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzHostWindow> m_window;
};

// A file that can't be opened reads as empty, just like one of zero length, so a test that relies
// on the content has to check the size.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing empties an existing file first. The file is closed on return, so the host
// can read the bytes straight away.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST_F(HostWindowTest, PanesAreDockedUnderTheirTitles)
{
    DzPaneMgr* panes = m_window->getPaneMgr();
    // An assertion in the test body ends the test, so the lookups after the loop run with both
    // panes known to exist.
    ASSERT_EQ(panes->getNumPanes(), 2);
    for (const char* name : {"MvMixerPane", "MvPadPane"}) {
        SCOPED_TRACE(name);
        DzPane* pane = panes->findPane(QLatin1String(name));
        ASSERT_NE(pane, nullptr);
        QDockWidget* dock = m_window->getPaneDock(pane);
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->windowTitle(), pane->getTitle());
    }
    EXPECT_EQ(panes->findPane(QStringLiteral("MvMixerPane"))->getTitle(),
              QStringLiteral("vivTimeline"));
    // The pane can be found by vivPad as well as by its class name. The loop above has ruled out
    // that both sides are null.
    EXPECT_EQ(panes->findPane(QStringLiteral("vivPad")),
              panes->findPane(QStringLiteral("MvPadPane")));
}

TEST_F(HostWindowTest, EveryActionIsMadeAndSitsInAMenu)
{
    DzActionMgr* actions = m_window->getActionMgr();
    // The plug-in's 30 and the host's own.
    EXPECT_EQ(actions->getNumActions(), 31);
    EXPECT_NE(actions->findAction(QStringLiteral("MvMasterSkimming")), nullptr);
    EXPECT_NE(actions->findAction(QStringLiteral("MvMasterBake")), nullptr);

    // The Window menu opens and closes each pane.
    const QStringList window = entryTexts(m_window->getWindowMenu());
    EXPECT_TRUE(window.contains(QStringLiteral("vivTimeline"))) << qPrintable(window.join(','));
    EXPECT_TRUE(window.contains(QStringLiteral("vivPad")));

    QMenu* plugin = m_window->getPluginMenu();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->title(), QStringLiteral("Vivanto"));
    const QStringList top = entryTexts(plugin);
    EXPECT_TRUE(top.contains(QStringLiteral("Bake vivTimelines to DS Keyframes")));
    EXPECT_TRUE(top.contains(QStringLiteral("Enable Previewing with Mouse")));
    ASSERT_TRUE(top.contains(QStringLiteral("vivPad")));
    QMenu* pad = nullptr;
    for (QAction* a : plugin->actions()) {
        // Asking for a submenu as well as the text keeps a plain action called vivPad from being
        // taken for it.
        if (a->menu() && a->text() == QStringLiteral("vivPad"))
            pad = a->menu();
    }
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->actions().size(), 12);

    // Each action of the plug-in is reachable from a menu exactly once.
    int placed = 0;
    for (DzAction* a : actions->getActions()) {
        // Class names starting with Mv mark the plug-in's actions; the host's own action is left
        // out of the count.
        if (!QByteArray(a->metaObject()->className()).startsWith("Mv"))
            continue;
        // The sum over the three menus is 0 for an action nobody can reach and 2 for one placed
        // twice, so 1 is the value that passes.
        const int inMenus = int(m_window->getWindowMenu()->actions().count(a)) +
                            int(plugin->actions().count(a)) + int(pad->actions().count(a));
        EXPECT_EQ(inMenus, 1) << qPrintable(a->text());
        placed += inMenus;
    }
    // Without the total, a class name filter that matched nothing would let the loop pass without
    // checking anything.
    EXPECT_EQ(placed, 30);
}

TEST_F(HostWindowTest, PaneActionHidesAndShowsItsPane)
{
    DzAction* action =
        m_window->getActionMgr()->findActionByClass(QStringLiteral("MvPadPaneAction"));
    ASSERT_NE(action, nullptr);
    DzPane* pane = m_window->getPaneMgr()->findPane(QStringLiteral("MvPadPane"));
    EXPECT_TRUE(action->isChecked());
    action->trigger();
    // The window is not shown in this test, so isVisible() would be false for every dock.
    // isHidden() tells whether the dock itself was hidden.
    EXPECT_TRUE(m_window->getPaneDock(pane)->isHidden());
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    EXPECT_FALSE(m_window->getPaneDock(pane)->isHidden());
}

TEST_F(HostWindowTest, AddFigureSelectsANewStandardFigureBesideTheLast)
{
    DzNode* first = m_window->addFigure();
    ASSERT_NE(first, nullptr);
    // inherits() goes by class name through Qt's meta-object.
    EXPECT_TRUE(first->inherits("DzSkeleton"));
    EXPECT_EQ(dzScene->getPrimarySelection(), first);
    DzNode* second = m_window->addFigure();
    // Asking for a name that is taken gives the next free number, the same as asking for none:
    // this third figure becomes "Figure 3".
    DzNode* third = m_window->addFigure(QStringLiteral("Figure"));
    DzNode* named = m_window->addFigure(QStringLiteral("Dancer"));
    ASSERT_TRUE(second && third && named);
    EXPECT_EQ(first->getName(), QStringLiteral("Figure"));
    EXPECT_EQ(second->getName(), QStringLiteral("Figure 2"));
    EXPECT_EQ(third->getName(), QStringLiteral("Figure 3"));
    EXPECT_EQ(named->getName(), QStringLiteral("Dancer"));
    EXPECT_EQ(dzScene->getPrimarySelection(), named);
    // Side by side along x.
    EXPECT_FLOAT_EQ(first->getWSPos().x(), 0.0f);
    // Figures stand 100 units apart along x, at 0, 100 and 200.
    EXPECT_FLOAT_EQ(second->getWSPos().x(), 100.0f);
    EXPECT_FLOAT_EQ(third->getWSPos().x(), 200.0f);
}

TEST_F(HostWindowTest, FiguresLeaveAndComeBackWithUndo)
{
    auto* figure = static_cast<DzSkeleton*>(m_window->addFigure());
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Add Figure"));
    const int nodes = dzScene->getNumNodes();
    // A standard figure adds 54 nodes: the figure itself and 53 bones.
    EXPECT_EQ(nodes, 1 + 53);

    // Undo takes the whole figure out; redo brings the same figure back, selected.
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(dzScene->getNumNodes(), 0);
    EXPECT_EQ(dzScene->getPrimarySelection(), nullptr);
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(dzScene->getNumNodes(), nodes);
    // The pointer is compared, not just the name: the undo step keeps the removed figure alive
    // instead of building a new one, so pointers to it stay good across undo and redo.
    EXPECT_EQ(dzScene->findNode(QStringLiteral("Figure")), figure);
    EXPECT_EQ(dzScene->getPrimarySelection(), figure);

    // Edit > Delete with a bone selected removes its figure, as one step.
    DzBone* hand = figure->findBone(QStringLiteral("lHand"));
    dzScene->setPrimarySelection(hand);
    QAction* remove = m_window->findChild<QAction*>(QStringLiteral("EditDelete"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(dzScene->getNumNodes(), 0);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Delete Figure"));
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(dzScene->getNumNodes(), nodes);
    // The bones come back as the same objects too, since the figure was taken out whole.
    EXPECT_EQ(figure->findBone(QStringLiteral("lHand")), hand);
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(dzScene->getNumNodes(), 0);

    // Nothing selected: nothing to delete, no step.
    const int steps = dzUndoStack->getNumUndoSteps();
    // The redo above left the scene empty, so there is no selection to delete.
    remove->trigger();
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps);
    // A new step drops the redo of the add; the figure it held goes with it.
    dzUndoStack->undo();
    // The first undo brought the deleted figure back and this one undoes its adding, so the figure
    // is now held by the redo side alone.
    dzUndoStack->undo();
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    QPointer<DzNode> gone(figure);
    m_window->addFigure();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(HostWindowTest, SceneSurvivesSaveAndOpen)
{
    m_window->addFigure();
    const QString path = m_dir.filePath(QStringLiteral("one.dzs"));
    ASSERT_TRUE(m_window->saveSceneAs(path));
    EXPECT_EQ(m_window->getScenePath(), path);
    m_window->newScene();
    EXPECT_EQ(dzScene->getNumNodes(), 0);
    ASSERT_TRUE(m_window->openScene(path));
    EXPECT_NE(dzScene->findNode(QStringLiteral("Figure")), nullptr);

    // A file that is not a scene leaves the open scene alone.
    const int before = dzScene->getNumNodes();
    // The host's own program file serves as a file that exists and can be read but is no scene.
    EXPECT_FALSE(m_window->openScene(QStringLiteral(DZHOST_PATH)));
    EXPECT_EQ(dzScene->getNumNodes(), before);
    EXPECT_EQ(m_window->getScenePath(), path);
    EXPECT_EQ(m_prompts.ofKind(DzScriptedPrompts::Warning).size(), 1);
}

TEST_F(HostWindowTest, ADamagedSceneOpenedFromTheMenuIsRefusedWithOneWarning)
{
    m_window->addFigure();
    const QString good = m_dir.filePath(QStringLiteral("good.dzs"));
    ASSERT_TRUE(m_window->saveSceneAs(good));
    const QByteArray bytes = readAll(good);
    // Makes sure there are enough bytes to flip one in the middle and cut seven from the end.
    ASSERT_GT(bytes.size(), 100);
    m_window->addFigure(); // the open scene now differs from every file

    struct Case
    {
        const char* name;
        QByteArray content; // empty: no file at all
        const char* reason;
    };
    QByteArray flipped = bytes;
    // Flips a single bit and keeps the length, so the damage shows in the content and not in the
    // size.
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x10);
    const Case cases[] = {
        {"flipped.dzs", flipped, "it is damaged (checksum mismatch)."},
        {"short.dzs", bytes.left(bytes.size() - 7), "it is truncated ("},
        {"missing.dzs", QByteArray(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString path = m_dir.filePath(name);
        if (!c.content.isEmpty()) {
            ASSERT_TRUE(writeAll(path, c.content));
        }
        // Taken anew for each case. A refused open leaves the scene changed, so the next case is
        // asked about unsaved changes again.
        const QString before = sceneState();
        m_prompts.asked.clear();
        // The changed scene is let go first.
        m_prompts.answers = QStringList{QStringLiteral("Discard"), path};

        chooseFileEntry(QStringLiteral("&Open..."));

        // Question, file dialog, warning. The count is asserted because the entries are indexed
        // below.
        ASSERT_EQ(m_prompts.asked.size(), 3);
        EXPECT_EQ(m_prompts.asked[0].kind, DzScriptedPrompts::Question);
        EXPECT_EQ(m_prompts.asked[1].kind, DzScriptedPrompts::OpenFile);
        EXPECT_EQ(m_prompts.asked[1].caption, QStringLiteral("Open Scene"));
        const DzScriptedPrompts::Prompt warning = m_prompts.asked[2];
        EXPECT_EQ(warning.kind, DzScriptedPrompts::Warning);
        EXPECT_EQ(warning.caption, QStringLiteral("Open Scene"));
        // The file is named once, as it was given, with the reason.
        EXPECT_EQ(warning.text.count(name), 1) << qPrintable(warning.text);
        EXPECT_TRUE(warning.text.contains(QLatin1Char('"') + path + QLatin1Char('"')))
            << qPrintable(warning.text);
        EXPECT_TRUE(warning.text.contains(QLatin1String(c.reason))) << qPrintable(warning.text);
        EXPECT_EQ(m_window->statusBar()->currentMessage(), warning.text);
        // Discard was answered, yet the scene is still there: it is given up when the new one has
        // been read, not before.
        EXPECT_EQ(sceneState(), before);
    }

    // A folder is named by its whole path, not by its last part alone.
    EXPECT_FALSE(m_window->openScene(m_dir.path()));
    // The direct call goes without the menu's question and file dialog, and lastError() holds the
    // reason.
    EXPECT_TRUE(m_window->lastError().startsWith(
        QStringLiteral("Could not open the scene \"%1\": ").arg(m_dir.path())))
        << qPrintable(m_window->lastError());
}

TEST_F(HostWindowTest, AFileQuestionCancelledDoesNothing)
{
    m_window->addFigure();
    struct Case
    {
        const char* entry;
        DzScriptedPrompts::Kind asks;
        const char* caption;
    };
    // Save asks for a file because the scene has none yet. Open lets the changed scene go first.
    const Case cases[] = {
        {"&Open...", DzScriptedPrompts::OpenFile, "Open Scene"},
        {"Save &As...", DzScriptedPrompts::SaveFile, "Save Scene As"},
        {"&Save", DzScriptedPrompts::SaveFile, "Save Scene As"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString before = sceneState();
        const QString status = m_window->statusBar()->currentMessage();
        m_prompts.asked.clear();
        const bool open = c.asks == DzScriptedPrompts::OpenFile;
        // An empty answer to a file dialog stands for a cancelled one. Open comes with a question
        // first and needs two answers; the two save entries need one.
        m_prompts.answers =
            open ? QStringList{QStringLiteral("Discard"), QString()} : QStringList{QString()};

        chooseFileEntry(QLatin1String(c.entry));

        ASSERT_EQ(m_prompts.asked.size(), open ? 2 : 1);
        // The file dialog is the last prompt in each case, whether or not a question came before
        // it.
        const DzScriptedPrompts::Prompt asked = m_prompts.asked.last();
        EXPECT_EQ(asked.kind, c.asks);
        EXPECT_EQ(asked.caption, QLatin1String(c.caption));
        // A scene without a file yet: the dialog starts in a folder of the user's.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // For a file dialog, text holds the place it starts in. The documents folder may be
        // missing on a bare machine, and then the home folder takes its place.
        EXPECT_EQ(asked.text, QFileInfo(documents).isDir() ? documents : QDir::homePath());
        EXPECT_EQ(sceneState(), before);
        EXPECT_EQ(m_window->statusBar()->currentMessage(), status);
        // The trailing star also catches files with something added after the extension, such as a
        // leftover temporary.
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.dzs*")}).isEmpty());
    }
}

TEST_F(HostWindowTest, UnsavedChangesAreAskedAboutBeforeNewOpenAndQuit)
{
    const QString mine = m_dir.filePath(QStringLiteral("mine.dzs"));
    const QString other = m_dir.filePath(QStringLiteral("other.dzs"));
    // other.dzs holds a figure named Other, which mine.dzs does not have, so finding that name
    // later proves which file is open.
    m_window->addFigure(QStringLiteral("Other"));
    ASSERT_TRUE(m_window->saveSceneAs(other));
    m_window->newScene();
    m_window->addFigure();
    ASSERT_TRUE(m_window->saveSceneAs(mine));
    const QByteArray saved = readAll(mine);

    enum Command { New, Open, Quit };
    const struct
    {
        Command command;
        const char* answer;
        bool goesOn;   // the command went ahead
        bool savedNow; // mine.dzs holds the changed scene
    } cases[] = {
        {New, "Cancel", false, false},  {New, "Discard", true, false},  {New, "Save", true, true},
        {Open, "Cancel", false, false}, {Open, "Discard", true, false}, {Open, "Save", true, true},
        {Quit, "Cancel", false, false}, {Quit, "Discard", true, false}, {Quit, "Save", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(m_window->openScene(mine));
        // An earlier Save answer has rewritten mine.dzs. Its first content is put back because the
        // check below compares the file with these bytes.
        ASSERT_TRUE(writeAll(mine, saved));
        EXPECT_FALSE(m_window->isSceneModified());
        // "[*]" is Qt's placeholder for the mark of a changed window, and windowTitle() returns it
        // as it was set.
        EXPECT_TRUE(m_window->windowTitle().startsWith(QStringLiteral("mine.dzs[*]")));
        m_window->addFigure(); // a change
        EXPECT_TRUE(m_window->isWindowModified());
        m_prompts.asked.clear();
        // The second answer is for the file dialog of Open; the other commands don't get to it.
        m_prompts.answers = QStringList{QLatin1String(c.answer), other};

        // close() returns whether the window accepted being closed. The window object stays alive
        // afterwards, so the next case can go on using it.
        bool closed = false;
        if (c.command == New)
            chooseFileEntry(QStringLiteral("&New"));
        else if (c.command == Open)
            chooseFileEntry(QStringLiteral("&Open..."));
        else
            closed = m_window->close();

        ASSERT_FALSE(m_prompts.asked.isEmpty());
        const DzScriptedPrompts::Prompt question = m_prompts.asked.first();
        EXPECT_EQ(question.kind, DzScriptedPrompts::Question);
        EXPECT_EQ(question.text, QStringLiteral("Save changes to the scene?"));
        EXPECT_EQ(question.answer, QLatin1String(c.answer));
        // Comparing bytes shows whether a save really reached the file, whatever the window says
        // about itself.
        EXPECT_EQ(readAll(mine) != saved, c.savedNow);
        // With 54 nodes to a figure, the opened figure and the added one give 108 / 54 = 2, and an
        // empty scene gives 0.
        const int figures = dzScene->getNumNodes() / 54;
        switch (c.command) {
        case New:
            EXPECT_EQ(figures, c.goesOn ? 0 : 2);
            break;
        case Open:
            EXPECT_EQ(dzScene->findNode(QStringLiteral("Other")) != nullptr, c.goesOn);
            break;
        case Quit:
            EXPECT_EQ(closed, c.goesOn);
            break;
        }
        // The changes stay marked unless they were saved or another scene took their place (a
        // window that quits without saving keeps them, unsaved, to the end).
        const bool stillChanged = !c.goesOn || (c.command == Quit && !c.savedNow);
        EXPECT_EQ(m_window->isSceneModified(), stillChanged);
    }

    // An unchanged scene asks nothing; a new scene that is saved asks for its file, and a
    // cancelled file question cancels the command.
    m_window->newScene();
    m_prompts.asked.clear();
    chooseFileEntry(QStringLiteral("&New"));
    EXPECT_TRUE(m_prompts.asked.isEmpty());
    m_window->addFigure();
    EXPECT_TRUE(m_window->windowTitle().startsWith(QStringLiteral("Untitled[*]")));
    // Save on a scene without a path leads to the file dialog, and the empty answer cancels it.
    // New must then stop as well, so the 54 nodes checked below are still there.
    m_prompts.answers = QStringList{QStringLiteral("Save"), QString()};
    chooseFileEntry(QStringLiteral("&New"));
    ASSERT_EQ(m_prompts.asked.size(), 2);
    EXPECT_EQ(m_prompts.asked[1].kind, DzScriptedPrompts::SaveFile);
    EXPECT_EQ(dzScene->getNumNodes(), 54);
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.dzs"));
    // With a file named this time, the save succeeds and New goes on to empty the scene.
    m_prompts.answers = QStringList{QStringLiteral("Save"), fresh};
    chooseFileEntry(QStringLiteral("&New"));
    EXPECT_EQ(dzScene->getNumNodes(), 0);
    EXPECT_TRUE(QFile::exists(fresh));
    // Undoing after a save is a change again.
    m_window->addFigure();
    ASSERT_TRUE(m_window->saveSceneAs(fresh));
    EXPECT_FALSE(m_window->isSceneModified());
    // The undo takes away a figure that the saved file has, so going back in the history makes the
    // scene differ from its file.
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_TRUE(m_window->isSceneModified());
}

TEST_F(HostWindowTest, SaveAsToAnUnwritablePathWarnsAndLeavesTheOldFile)
{
    m_window->addFigure();
    const QString old = m_dir.filePath(QStringLiteral("old.dzs"));
    ASSERT_TRUE(m_window->saveSceneAs(old));
    const QByteArray oldBytes = readAll(old);
    ASSERT_FALSE(oldBytes.isEmpty());
    m_window->addFigure();
    // Gives the last target a name that a folder already has.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.dzs")));

    // Places no one can write to, not even an administrator.
    const QString targets[] = {
        m_dir.filePath(QStringLiteral("missing/new.dzs")),
        m_dir.filePath(QStringLiteral("old.dzs/new.dzs")), // a file where a folder should be
        m_dir.filePath(QStringLiteral("folder.dzs")),      // a folder where the file should be
    };
    for (const QString& target : targets) {
        SCOPED_TRACE(qPrintable(target));
        m_prompts.asked.clear();
        // One answer is enough, as Save As does not ask about unsaved changes.
        m_prompts.answers = QStringList{target};

        chooseFileEntry(QStringLiteral("Save &As..."));

        const QList<DzScriptedPrompts::Prompt> warnings =
            m_prompts.ofKind(DzScriptedPrompts::Warning);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].caption, QStringLiteral("Save Scene"));
        EXPECT_EQ(warnings[0].text.count(target), 1) << qPrintable(warnings[0].text);
        EXPECT_EQ(m_window->statusBar()->currentMessage(), warnings[0].text);
        // A failed save must not move the scene to the new path, or the next plain Save would aim
        // at a place that can't be written.
        EXPECT_EQ(m_window->getScenePath(), old);
        EXPECT_EQ(readAll(old), oldBytes);
        // Lists files and not folders, so folder.dzs does not count, and a partly written file
        // beside the old one would.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("old.dzs")});
    }
}

TEST_F(HostWindowTest, SaveAsGivesABareNameTheSceneExtension)
{
    m_window->addFigure();
    // The dot in the folder's name must not pass for an extension of the file: with.dot/plain
    // still gets .dzs added, while named.scn keeps the extension it has.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("with.dot")));
    const struct
    {
        const char* answer;
        const char* saved;
    } cases[] = {
        {"plain", "plain.dzs"},
        {"with.dot/plain", "with.dot/plain.dzs"},
        {"named.scn", "named.scn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        m_prompts.answers = QStringList{m_dir.filePath(QLatin1String(c.answer))};
        chooseFileEntry(QStringLiteral("Save &As..."));
        const QString saved = m_dir.filePath(QLatin1String(c.saved));
        // The window has to remember the name with the extension added, so that a later Save goes
        // to the same file.
        EXPECT_EQ(m_window->getScenePath(), saved);
        EXPECT_TRUE(QFile::exists(saved));
    }
    EXPECT_TRUE(m_prompts.ofKind(DzScriptedPrompts::Warning).isEmpty());
}

TEST_F(HostWindowTest, LayoutAndPaneVisibilityPersistBetweenRuns)
{
    m_window->getPaneMgr()->showPane(QStringLiteral("MvPadPane"), false);
    // Ending the run closes the window, and the new one reads the same settings file.
    endRun();
    startRun();
    EXPECT_FALSE(m_window->getPaneMgr()->isPaneShown(QStringLiteral("MvPadPane")));
    EXPECT_TRUE(m_window->getPaneMgr()->isPaneShown(QStringLiteral("MvMixerPane")));
    DzAction* action =
        m_window->getActionMgr()->findActionByClass(QStringLiteral("MvPadPaneAction"));
    ASSERT_NE(action, nullptr);
    // The action has to agree with the restored state; otherwise the first click on it would
    // appear to do nothing.
    EXPECT_FALSE(action->isChecked());
}

TEST_F(HostWindowTest, TheCameraIsKeptWithTheWindowSettings)
{
    DzViewport* view = m_window->getViewport();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->parentWidget(), m_window.get());
    view->setView(QStringLiteral("side"));
    view->zoom(3.0);
    view->pan(12.0, -7.0);
    // The camera is kept as text because view is destroyed together with its window in endRun().
    const QString camera = view->camera().toText();
    endRun();
    startRun();
    EXPECT_EQ(m_window->getViewport()->camera().toText(), camera);
    EXPECT_EQ(m_window->getViewport()->view(), QStringLiteral("side"));

    // The View menu shows the view and changes it.
    QAction* top = m_window->findChild<QAction*>(QStringLiteral("ViewTop"));
    QAction* side = m_window->findChild<QAction*>(QStringLiteral("ViewSide"));
    ASSERT_TRUE(top && side);
    // The menu mark has to come from the restored view, since no menu entry was used to choose it.
    EXPECT_TRUE(side->isChecked());
    top->trigger();
    EXPECT_EQ(m_window->getViewport()->view(), QStringLiteral("top"));
    EXPECT_TRUE(top->isChecked());
    // The entries exclude each other: choosing one takes the mark from the other.
    EXPECT_FALSE(side->isChecked());
}

TEST_F(HostWindowTest, ARunWithoutThePluginKeepsTheStoredLayout)
{
    m_window->getPaneMgr()->showPane(QStringLiteral("MvPadPane"), false);
    endRun();

    // The plug-in could not be loaded this time: no panes, and the layout saved with them stays.
    m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
    // The same steps as startRun() without installPlugin().
    m_window = std::make_unique<DzHostWindow>();
    m_app->setInterface(m_window.get());
    // Closing this window is the critical moment: it has no panes, and storing its layout would
    // wipe out the hidden state of the pane saved before.
    endRun();

    startRun();
    EXPECT_FALSE(m_window->getPaneMgr()->isPaneShown(QStringLiteral("MvPadPane")));
    EXPECT_TRUE(m_window->getPaneMgr()->isPaneShown(QStringLiteral("MvMixerPane")));
}

TEST_F(HostWindowTest, RestoreFigureActionPutsTheSelectedFigureAtRestUndoably)
{
    DzAction* restore =
        m_window->getActionMgr()->findAction(QStringLiteral("DzRestoreFigureAction"));
    ASSERT_NE(restore, nullptr);
    restore->trigger(); // nothing selected: nothing happens
    // An action that changes nothing must not leave an empty step on the undo stack.
    EXPECT_FALSE(dzUndoStack->canUndo());

    auto* figure = static_cast<DzSkeleton*>(m_window->addFigure());
    ASSERT_NE(figure, nullptr);
    DzBone* arm = figure->findBone(QStringLiteral("lForeArm"));
    ASSERT_NE(arm, nullptr);
    const DzQuat bent(DzVec3(0.0, 1.0, 0.0), 1.0);
    // Bends and moves the bone directly, so both rotation and position have something to be reset
    // from.
    arm->setLocalRot(bent);
    arm->setLocalPos(DzVec3(1.0, 2.0, 3.0));
    ASSERT_FALSE(arm->getLocalRot().isIdentity());

    dzScene->setPrimarySelection(arm); // a bone selects its figure
    restore->trigger();
    EXPECT_TRUE(arm->getLocalRot().isIdentity());
    EXPECT_NEAR(arm->getLocalPos().x(), 0.0, 1e-6);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Restore Figure Pose"));

    ASSERT_TRUE(dzUndoStack->undo());
    // The w part depends on the size of the turn, so it shows that the bend is back; the position
    // is checked through y.
    EXPECT_NEAR(arm->getLocalRot().w(), bent.w(), 1e-5);
    EXPECT_NEAR(arm->getLocalPos().y(), 2.0, 1e-5);
}

TEST_F(HostWindowTest, TheTrajectoryToggleSitsInTheViewMenuAndIsKeptWithTheSettings)
{
    // Looks the action up on each call, because startRun() makes a new window and a pointer kept
    // from the old one would be dangling.
    auto toggle = [this] {
        return m_window->findChild<QAction*>(QStringLiteral("ViewTrajectory"));
    };
    ASSERT_NE(toggle(), nullptr);
    EXPECT_TRUE(m_window->getViewMenu()->actions().contains(toggle()));
    EXPECT_EQ(toggle()->text(), QStringLiteral("&Trajectory"));
    EXPECT_TRUE(toggle()->isCheckable());
    EXPECT_TRUE(toggle()->isChecked());
    DzViewportMgr* mgr = m_window->getViewportMgr();
    toggle()->trigger();
    EXPECT_FALSE(mgr->isOverlayShown(QStringLiteral("Trajectory")));
    // The manager's state shows in the menu too.
    mgr->setOverlayShown(QStringLiteral("Trajectory"), true);
    EXPECT_TRUE(toggle()->isChecked());
    // Switched off once more, since the manager call above turned it on; the next run has to find
    // it off.
    toggle()->trigger();

    endRun();
    startRun();
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(m_window->getViewportMgr()->isOverlayShown(QStringLiteral("Trajectory")));
    // On is then carried across a run too. Checking both values shows that the setting is really
    // stored and is not just a default.
    toggle()->trigger();
    endRun();
    startRun();
    EXPECT_TRUE(toggle()->isChecked());
}

TEST_F(HostWindowTest, TheViewportShowsTheSelectedFiguresPathUntilItIsToggledOff)
{
    m_window->resize(1280, 800);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->addFigure(); // a second figure, beside the first, so the path is not at the origin
    // The figure added last is the selected one. It stands at x = 100, so a path drawn without the
    // figure's own position would miss the points checked below.
    DzNode* figure = m_window->addFigure();
    QObject* master = m_window->findChild<QObject*>(QStringLiteral("MvMaster"));
    ASSERT_NE(master, nullptr);
    for (const char* clip : {"Walk_Forward", "Turn_Left_90", "Walk_Forward"}) {
        bool ok = false;
        // The plug-in's object is found by name and called through Qt's meta-object, so the test
        // needs no header of it. ok stays false if the call itself can't be made.
        QMetaObject::invokeMethod(
            master, "insertClip", Q_RETURN_ARG(bool, ok),
            Q_ARG(QString,
                  QStringLiteral(VIVANTO_SOURCE_DIR "/content/vivBlocks/Vivanto/walk/%1.mva")
                      .arg(QLatin1String(clip))));
        ASSERT_TRUE(ok) << clip;
    }
    QVariantMap path;
    QMetaObject::invokeMethod(master, "trajectory", Q_RETURN_ARG(QVariantMap, path));
    const QVariantList points = path.value(QStringLiteral("points")).toList();
    // Points 20 to 85 are indexed below, so the number has to be certain first.
    ASSERT_EQ(points.size(), 90);

    DzViewport* view = m_window->getViewport();
    view->setView(QStringLiteral("top"));
    dzScene->setTime(0);
    view->frameSelection();
    view->zoom(-9); // the walk, the bend and the walk on all in view
    auto picture = [view] {
        // Handling one event can post another, such as a repaint, so a few rounds are run before
        // the picture is taken.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return view->grab().toImage();
    };
    const QColor ink(90, 200, 230);
    // Looks for the path's colour in the 5 by 5 pixels around a point, which leaves room for
    // rounding and for smoothed line edges. The differences of the three channels are added up:
    // (100, 190, 240) is 10 + 10 + 10 = 30 away and counts, (110, 220, 250) is 60 away and does
    // not.
    auto inkedNear = [&ink](const QImage& image, QPointF p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint q = p.toPoint() + QPoint(dx, dy);
                // Reading a pixel outside the image is not valid, so squares that reach over the
                // edge are cut short.
                if (!image.rect().contains(q))
                    continue;
                const QRgb c = image.pixel(q);
                if (std::abs(qRed(c) - ink.red()) + std::abs(qGreen(c) - ink.green()) +
                        std::abs(qBlue(c) - ink.blue()) <
                    40)
                    return true;
            }
        return false;
    };
    // Points along the first walk, the turn and the second walk (away from the figure, which is
    // drawn over the path), where the figure's frame puts them.
    const DzVec3 base = figure->getWSPos();
    QImage image = picture();
    for (int i : {20, 28, 45, 75, 85}) {
        const QVariantList p = points[i].toList();
        QPointF px;
        // The second and third entries of a point are used as x and z relative to the figure, at
        // height 0, so base is added before the projection. The assertion makes sure px was really
        // set.
        ASSERT_TRUE(DzViewProjector(view->camera(), view->size())
                        .project(base + DzVec3(p[1].toFloat(), 0.0f, p[2].toFloat()), &px));
        EXPECT_TRUE(inkedNear(image, px)) << "point " << i;
    }
    QAction* toggle = m_window->findChild<QAction*>(QStringLiteral("ViewTrajectory"));
    toggle->trigger();
    image = picture();
    for (int i : {20, 28, 45, 75, 85}) {
        const QVariantList p = points[i].toList();
        QPointF px;
        // The result needs no check here, as the camera and the size are those of the first loop,
        // where the same points projected.
        DzViewProjector(view->camera(), view->size())
            .project(base + DzVec3(p[1].toFloat(), 0.0f, p[2].toFloat()), &px);
        // The same places must now be free of the colour, which also shows that the first loop did
        // not match something else in the picture.
        EXPECT_FALSE(inkedNear(image, px)) << "point " << i;
    }
    toggle->trigger();
}

TEST_F(HostWindowTest, TransportKeysWorkWhereverTheKeyboardIsButInAField)
{
    m_window->addFigure();
    m_window->show();
    m_window->activateWindow();
    // Key presses reach shortcuts and the focused widget in an active window, so the test waits
    // for that before it sends any.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // Frames of 160 ticks: the range runs from frame 0 to frame 60, and the time starts at frame
    // 10.
    dzScene->setPlayRange(DzTimeRange(0, 160 * 60));
    dzScene->setTime(160 * 10);
    auto* viewport = m_window->findChild<DzViewport*>();
    ASSERT_NE(viewport, nullptr);
    viewport->setFocus();
    const struct
    {
        Qt::Key key;
        // Each row starts where the one before it ended, so the frames go 10, 11, 10, 60, 0 and
        // the order of the rows matters.
        DzTime time;
    } steps[] = {{Qt::Key_Right, 160 * 11},
                 {Qt::Key_Left, 160 * 10},
                 {Qt::Key_End, 160 * 60},
                 {Qt::Key_Home, 0}};
    for (const auto& s : steps) {
        QTest::keyClick(viewport, s.key);
        EXPECT_EQ(dzScene->getTime(), s.time) << s.key;
    }
    QTest::keyClick(viewport, Qt::Key_Space);
    EXPECT_TRUE(dzScene->isPlaying());
    // The same key starts and stops, so playback is off again before the field is tried.
    QTest::keyClick(viewport, Qt::Key_Space);
    EXPECT_FALSE(dzScene->isPlaying());

    // A number field being typed in keeps the keys.
    auto* field = m_window->findChild<QAbstractSpinBox*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Space);
    // Home left the time at 0. Had the End key passed through the field, the time would now be 160
    // * 60 = 9600.
    EXPECT_EQ(dzScene->getTime(), 0);
    EXPECT_FALSE(dzScene->isPlaying());
}
