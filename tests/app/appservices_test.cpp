/*
 * Tests the application object and the managers it hands out, then actions, action menus and
 * docked panes. The tests built on AppTest get a fresh DzApp whose settings live in a temporary
 * folder, and some of them destroy it and build another on the same file to stand for the next
 * run. The small actions and panes declared first record the calls they receive, so a test can
 * trigger an action or fill a menu and read back what arrived. Signal spies are attached before
 * the calls they count. Pointers to an application's managers have to be fetched again after it is
 * reset.
 */
#include "dzaction.h"
#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzappsettings.h"
#include "dzcontentmgr.h"
#include "dzhelpmgr.h"
#include "dzmainwindow.h"
#include "dzpane.h"
#include "dzpaneaction.h"
#include "dzpanemgr.h"
#include "dzpanesettings.h"
#include "dzrendermgr.h"
#include "dzviewportmgr.h"

#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("settings.ini")));
    }
    // Declared before m_app, so it is destroyed after it and the settings file still has its
    // folder when the application goes.
    QTemporaryDir m_dir;
    std::unique_ptr<DzApp> m_app;
};

// A command that counts its runs and a toggle that records what it was told.
class CountingAction : public DzAction
{
    Q_OBJECT
public:
    CountingAction() : DzAction(QStringLiteral("Count"), QStringLiteral("Counts")) {}
    void executeAction() override { ++runs; }
    int runs = 0;
};

// Its object name differs from its class name, which lets the lookup tests tell the two ways of
// finding an action apart.
class RecordingToggle : public DzAction
{
    Q_OBJECT
public:
    RecordingToggle() : DzAction(QStringLiteral("Toggle"), QStringLiteral("Toggles"))
    {
        // Being checkable is what sends a trigger to toggleAction instead of executeAction.
        setCheckable(true);
        setObjectName(QStringLiteral("TheToggle"));
    }
    void toggleAction(bool on) override { told.append(on); }
    void init() override { ++inits; }
    QList<bool> told;
    int inits = 0;
};

// The object name and the class name differ in their first letter alone, so a lookup that finds
// both spellings has to compare names of both kinds.
class TestPane : public DzPane
{
    Q_OBJECT
public:
    TestPane() : DzPane(QStringLiteral("Test Pane")) { setObjectName(QStringLiteral("testPane")); }
    // Queues seven items on purpose: separators at both ends, two in a row, and a name that no
    // action answers to. Names are queued here and looked up later by fillMenu.
    void buildOptionsMenu(DzActionMenu* menu) const override
    {
        menu->insertSeparator();
        menu->insertAction(QStringLiteral("RecordingToggle"));
        menu->insertSeparator();
        menu->insertSeparator();
        menu->insertAction(QStringLiteral("NoSuchAction"));
        menu->insertAction(QStringLiteral("CountingAction"));
        menu->insertSeparator();
    }
};

// A pane with settings of each type, to see them come back in the next run.
class SettingsPane : public DzPane
{
    Q_OBJECT
public:
    SettingsPane() : DzPane(QStringLiteral("Settings Pane")) {}
    void saveSettings(DzPaneSettings& settings) const override
    {
        settings.setBoolValue(QStringLiteral("mFlag"), flag);
        settings.setIntValue(QStringLiteral("mCount"), count);
        settings.setStringValue(QStringLiteral("mText"), text);
    }
    // The fallbacks repeat the members' initial values, so restoring from empty settings leaves
    // the pane as it was built. Counting the calls shows that a restore took place even then.
    void restoreSettings(const DzPaneSettings& settings) override
    {
        ++restores;
        flag = settings.getBoolValue(QStringLiteral("mFlag"), true);
        count = settings.getIntValue(QStringLiteral("mCount"), 13);
        text = settings.getStringValue(QStringLiteral("mText"), QStringLiteral("default"));
    }
    bool flag = true;
    int count = 13;
    QString text = QStringLiteral("default");
    int restores = 0;
};

// Knows its pane by class name alone; the text and the checked state come from the pane once the
// action is initialised.
class TestPaneAction : public DzPaneAction
{
    Q_OBJECT
public:
    TestPaneAction() : DzPaneAction(QStringLiteral("TestPane")) {}
};

} // namespace

TEST_F(AppTest, GlobalPointsAtTheLiveApplication)
{
    EXPECT_EQ(dzApp, m_app.get());
    // A new application has no main window until setInterface is called.
    EXPECT_EQ(m_app->getInterface(), nullptr);
    m_app.reset();
    EXPECT_EQ(dzApp, nullptr);
}

TEST_F(AppTest, ProgressNestsAndIgnoresStrayEnds)
{
    QSignalSpy started(m_app.get(), &DzApp::progressStarted);
    QSignalSpy finished(m_app.get(), &DzApp::progressFinished);
    EXPECT_FALSE(m_app->progressIsActive());
    // An end without a begin must leave no debt behind. If it counted as -1, the two begins below
    // would reach 1 and the first end would already finish the progress.
    m_app->endProgress();
    EXPECT_FALSE(m_app->progressIsActive());
    m_app->beginProgress(QStringLiteral("Loading"));
    m_app->beginProgress(QStringLiteral("Inner"));
    // Closes the inner level: the depth goes from 2 to 1, so the progress is still active.
    m_app->endProgress();
    EXPECT_TRUE(m_app->progressIsActive());
    m_app->endProgress();
    EXPECT_FALSE(m_app->progressIsActive());
    // Two begins and three ends give one signal of each kind, sent when the outermost level opens
    // and when it closes.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(AppTest, RenderManagerAnnouncesStartAndOutcome)
{
    DzRenderMgr* render = m_app->getRenderMgr();
    QSignalSpy starting(render, &DzRenderMgr::renderStarting);
    QSignalSpy finished(render, &DzRenderMgr::renderFinished);
    render->endRender(true); // none running: nothing
    ASSERT_TRUE(render->beginRender());
    // Renders do not nest as progress does: a second begin is refused, and one endRender is enough
    // to finish.
    EXPECT_FALSE(render->beginRender());
    EXPECT_TRUE(render->isRendering());
    render->endRender(false);
    EXPECT_FALSE(render->isRendering());
    EXPECT_EQ(starting.count(), 1);
    // A count of one also shows that the stray endRender(true) above sent nothing. It is asserted
    // because the next line reads the first recorded signal.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

TEST_F(AppTest, ContentPathsResolveAgainstTheContentFolder)
{
    DzContentMgr* content = m_app->getContentMgr();
    const QString folder = m_dir.filePath(QStringLiteral("content"));
    // The folder has to exist on disk, because the lookups below that pass false return a path
    // just for what is there.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/vivBlocks/Vivanto")));
    content->setDefaultContentDirectoryPath(folder);

    // The trailing slash of the relative path is kept in the result.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("vivBlocks/Vivanto/"), true),
              folder + QStringLiteral("/vivBlocks/Vivanto/"));
    // Nothing called dance exists. With true the joined path comes back all the same; with false
    // the result is a null string.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("vivBlocks/Vivanto/dance"), true),
              folder + QStringLiteral("/vivBlocks/Vivanto/dance"));
    EXPECT_TRUE(
        content->getAbsolutePath(QStringLiteral("vivBlocks/Vivanto/dance"), false).isNull());
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("vivBlocks/Vivanto"), false),
              folder + QStringLiteral("/vivBlocks/Vivanto"));

    // A stored folder wins over the default and lasts; removing it brings the default back.
    const QString other = m_dir.filePath(QStringLiteral("other"));
    content->setContentDirectoryPath(other);
    // Puts the settings inside a group while the content path is resolved. The stored folder must
    // still be found, so it cannot be read relative to the current group.
    m_app->getAppSettingsMgr()->pushPath(QStringLiteral("Vivanto"));
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("x"), true), other + QStringLiteral("/x"));
    m_app->getAppSettingsMgr()->popPath();
    // The old application goes before the new one opens the same file; a plain assignment would
    // build the new one while the old still lived. The pointer in content is dead from here on, so
    // the lines below ask the new application for its manager.
    m_app.reset();
    m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(m_app->getContentMgr()->getContentDirectoryPath(), other);
    // An empty path removes the stored folder. The default is then set on this new manager, since
    // the earlier call was made on the old one.
    m_app->getContentMgr()->setContentDirectoryPath(QString());
    m_app->getContentMgr()->setDefaultContentDirectoryPath(folder);
    EXPECT_EQ(m_app->getContentMgr()->getContentDirectoryPath(), folder);
}

TEST_F(AppTest, OnlineHelpGoesToToolTipAndWhatsThis)
{
    QLabel label;
    m_app->getHelpMgr()->setOnlineHelp(&label, QStringLiteral("Short"), QStringLiteral("Long"),
                                       QString(), QString());
    EXPECT_EQ(label.toolTip(), QStringLiteral("Short"));
    EXPECT_EQ(label.whatsThis(), QStringLiteral("Long"));

    QAction action;
    m_app->getHelpMgr()->setOnlineHelp(&action, QStringLiteral("Tip"), QStringLiteral("What"),
                                       QStringLiteral("Status"));
    EXPECT_EQ(action.toolTip(), QStringLiteral("Tip"));
    EXPECT_EQ(action.whatsThis(), QStringLiteral("What"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("Status"));
    // A null target must be tolerated. There is nothing to compare afterwards; getting past the
    // call is the test.
    m_app->getHelpMgr()->setOnlineHelp(nullptr, QStringLiteral("x"), QStringLiteral("y"));
}

// Needs no application, so it is a plain TEST with a manager of its own.
TEST(ViewportMgr, ManipulationsNest)
{
    DzViewportMgr mgr;
    QSignalSpy started(&mgr, &DzViewportMgr::manipulationStarted);
    QSignalSpy finished(&mgr, &DzViewportMgr::manipulationFinished);
    // A stray end before the first start is ignored. The depth then runs 1, 2, 1, 0, and the
    // signals come at the first step up and the last step down.
    mgr.endManipulation();
    mgr.startManipulation();
    mgr.startManipulation();
    mgr.endManipulation();
    EXPECT_TRUE(mgr.isManipulating());
    mgr.endManipulation();
    EXPECT_FALSE(mgr.isManipulating());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

TEST(Action, ChoosingRunsTheCommandOrTheToggleButSettingStateDoesNot)
{
    CountingAction command;
    command.trigger();
    command.trigger();
    EXPECT_EQ(command.runs, 2);

    RecordingToggle toggle;
    toggle.trigger();
    toggle.trigger();
    // Changes the state from code, as opposed to a choice by the user. The toggle was off after
    // two triggers, so this is a real change, yet toggleAction must not hear of it.
    toggle.setChecked(true);
    // The first trigger switches on and the second off, which gives true and false; a third entry
    // would mean that setChecked was reported too.
    EXPECT_EQ(toggle.told, (QList<bool>{true, false}));
    EXPECT_EQ(toggle.getDescription(), QStringLiteral("Toggles"));
}

TEST(ActionMgr, FindsByObjectNameAndClassNameAndInitsOnce)
{
    DzActionMgr mgr;
    auto* command = new CountingAction;
    auto* toggle = new RecordingToggle;
    mgr.addAction(command);
    mgr.addAction(toggle);
    // Adding the same action again is ignored, so the count stays at two.
    mgr.addAction(toggle);
    EXPECT_EQ(mgr.getNumActions(), 2);

    EXPECT_EQ(mgr.findAction(QStringLiteral("TheToggle")), toggle);
    // This action was given no object name, so the match has to come from its class name.
    EXPECT_EQ(mgr.findAction(QStringLiteral("CountingAction")), command);
    EXPECT_EQ(mgr.findActionByClass(QStringLiteral("RecordingToggle")), toggle);
    EXPECT_EQ(mgr.findAction(QStringLiteral("Missing")), nullptr);
    // An empty name must match nothing, although the counting action's own object name is empty.
    EXPECT_EQ(mgr.findAction(QString()), nullptr);

    mgr.initActions();
    // A second round must skip actions that are already initialised, or inits would reach 2.
    mgr.initActions();
    EXPECT_EQ(toggle->inits, 1);

    QMenu menu;
    EXPECT_TRUE(mgr.addActionToMenu(&menu, QStringLiteral("CountingAction")));
    // An unknown name reports false and adds no entry, which is why the menu holds one action
    // below.
    EXPECT_FALSE(mgr.addActionToMenu(&menu, QStringLiteral("Missing")));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().at(0), command);

    // Deleting an action from outside must make the manager forget it, or the lookup below would
    // touch a dead pointer.
    delete command;
    EXPECT_EQ(mgr.getNumActions(), 1);
    EXPECT_EQ(mgr.findAction(QStringLiteral("CountingAction")), nullptr);
}

TEST(ActionMenu, FillsInOrderAndDropsUnknownActionsAndStraySeparators)
{
    DzActionMgr mgr;
    auto* command = new CountingAction;
    auto* toggle = new RecordingToggle;
    mgr.addAction(command);
    mgr.addAction(toggle);
    TestPane pane;
    DzActionMenu items;
    pane.buildOptionsMenu(&items);
    // Nothing is filtered while items are queued; unknown names and spare separators still count
    // here.
    EXPECT_EQ(items.getNumItems(), 7);

    QMenu menu;
    items.fillMenu(&menu, &mgr);
    const QList<QAction*> entries = menu.actions();
    // Of the seven items the leading and the trailing separator go, NoSuchAction goes, and the two
    // separators in the middle become one. Left are the toggle, a separator and the command.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0), toggle);
    EXPECT_TRUE(entries.at(1)->isSeparator());
    EXPECT_EQ(entries.at(2), command);
}

TEST_F(AppTest, PanesAreFoundByClassAndShownByTheirPaneAction)
{
    DzMainWindow window;
    m_app->setInterface(&window);
    EXPECT_EQ(m_app->getInterface(), &window);

    auto* pane = new TestPane;
    QDockWidget* dock = window.addPaneDock(pane);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Test Pane"));
    // The dock's name is built from the pane's class name plus Dock; the object name would have
    // given testPaneDock.
    EXPECT_EQ(dock->objectName(), QStringLiteral("TestPaneDock"));

    DzPaneMgr* panes = window.getPaneMgr();
    EXPECT_EQ(panes->findPane(QStringLiteral("TestPane")), pane);
    EXPECT_EQ(panes->findPane(QStringLiteral("testPane")), pane);
    // A pane is not found under the name of its base class.
    EXPECT_EQ(panes->findPane(QStringLiteral("DzPane")), nullptr);
    EXPECT_EQ(panes->findPane(QStringLiteral("Missing")), nullptr);

    auto* action = new TestPaneAction;
    window.getActionMgr()->addAction(action);
    // Comes after addPaneDock, because initialising the action takes its text and checked state
    // from the pane, which has to be registered by then.
    window.getActionMgr()->initActions();
    EXPECT_EQ(action->text(), QStringLiteral("Test Pane"));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());

    action->trigger(); // the user switches it off
    // Asks isHidden and not isVisible: the window itself is never shown, so isVisible would be
    // false whatever the action did.
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(panes->isPaneShown(QStringLiteral("TestPane")));
    action->trigger();
    EXPECT_FALSE(dock->isHidden());

    // Closing the dock some other way is mirrored by the action.
    panes->showPane(QStringLiteral("TestPane"), false);
    EXPECT_FALSE(action->isChecked());

    // The pane manager must drop a pane that is deleted from outside, both from lookups and from
    // the count.
    delete pane;
    EXPECT_EQ(panes->findPane(QStringLiteral("TestPane")), nullptr);
    EXPECT_EQ(panes->getNumPanes(), 0);
}

TEST_F(AppTest, PaneSettingsComeBackInTheNextRun)
{
    {
        DzMainWindow window;
        auto* pane = new SettingsPane;
        window.addPaneDock(pane);
        // First run: nothing stored, so the pane's defaults apply.
        window.restorePaneSettings(m_app->getAppSettingsMgr());
        // The pane is asked to restore even when nothing is stored for it, and its own fallbacks
        // then decide the values.
        EXPECT_EQ(pane->restores, 1);
        EXPECT_EQ(pane->count, 13);
        // All three values are moved away from their defaults, so finding them in the second run
        // cannot be the result of a fallback.
        pane->flag = false;
        pane->count = 9;
        pane->text = QStringLiteral("kept");
        window.savePaneSettings(m_app->getAppSettingsMgr());
    }
    // The first window has gone with its scope by now, and the reset closes the old application
    // before another one reads the file.
    m_app.reset();
    m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("settings.ini")));
    DzMainWindow window;
    auto* pane = new SettingsPane;
    window.addPaneDock(pane);
    window.restorePaneSettings(m_app->getAppSettingsMgr());
    EXPECT_FALSE(pane->flag);
    EXPECT_EQ(pane->count, 9);
    EXPECT_EQ(pane->text, QStringLiteral("kept"));
}

#include "appservices_test.moc"
