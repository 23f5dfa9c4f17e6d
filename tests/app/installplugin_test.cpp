/*
 * Installs a plug-in with four class factories into a host window and checks which objects get
 * made, when pane settings are restored and where the actions land in the menus. The small classes
 * defined here act as probes: they write to two globals while installPlugin runs, and the test
 * reads those globals afterwards. The order matters: the factories go into the plug-in first, the
 * window becomes the application's interface next, and only then is the plug-in installed.
 */
#include "dzaction.h"
#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzclassfactory.h"
#include "dzguid.h"
#include "dzhostwindow.h"
#include "dzpane.h"
#include "dzpanemgr.h"
#include "dzpanesettings.h"
#include "dzplugin.h"
#include "dzscene.h"
#include "dzscenedata.h"

#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both globals live as long as the process, so the test resets them before it installs anything.
int g_dataMade = 0;
QList<bool> g_toggleOnAtRestore;

// A toggle filed under a group of its own, mirrored by the pane's setting.
class GroupToggle : public DzAction
{
    Q_OBJECT
public:
    GroupToggle() : DzAction(QStringLiteral("Group Toggle"), QStringLiteral("Toggles"))
    {
        // The same string is the key that OptionsPane passes to findAction and insertAction, so
        // the three must change together.
        setObjectName(QStringLiteral("GroupToggle"));
        setCheckable(true);
    }
    QString getActionGroup() const override { return QStringLiteral("Group"); }
};

class PlainCommand : public DzAction
{
    Q_OBJECT
public:
    // Sets no object name, yet the test expects insertAction to find it by its class name.
    PlainCommand() : DzAction(QStringLiteral("Plain Command"), QStringLiteral("Runs")) {}
};

// A pane with an options menu that sets its toggle from its settings, as plug-in panes do.
class OptionsPane : public DzPane
{
    Q_OBJECT
public:
    OptionsPane() : DzPane(QStringLiteral("Options Pane")) {}
    int getOptionsMenuFlags() const override { return 1; }
    void buildOptionsMenu(DzActionMenu* menu) const override
    {
        menu->insertAction(QStringLiteral("GroupToggle"));
        menu->insertSeparator();
        menu->insertAction(QStringLiteral("PlainCommand"));
    }
    void restoreSettings(const DzPaneSettings& settings) override
    {
        DzAction* toggle =
            dzApp->getInterface()->getActionMgr()->findAction(QStringLiteral("GroupToggle"));
        // Recorded before the null check, so a restore that runs too early shows up as false in
        // the list. Each call appends one entry, so the list also shows how often settings were
        // restored.
        g_toggleOnAtRestore.append(toggle != nullptr);
        if (toggle)
            toggle->setChecked(settings.getBoolValue(QStringLiteral("mOn"), true));
    }
};

// Data made only by scene files: installing must not make one.
class CountedData : public DzSceneData
{
    Q_OBJECT
public:
    CountedData() : DzSceneData(QStringLiteral("counted")) { ++g_dataMade; }
};

// T needs a default constructor and its own Q_OBJECT; without the macro, T::staticMetaObject would
// be the base class's and the factory would describe the wrong class.
template <class T> class Factory : public DzClassFactory
{
public:
    explicit Factory(const char* guid)
        : DzClassFactory(&T::staticMetaObject, DzGUID::fromString(QLatin1String(guid)))
    {
    }
    QObject* createInstance() override { return new T; }
};

} // namespace

TEST(InstallPlugin, MakesInterfaceObjectsOnlyAndFilesThemInMenus)
{
    dzScene->clear();
    g_dataMade = 0;
    g_toggleOnAtRestore.clear();
    Factory<CountedData> data("{11111111-2222-4333-8444-555555555551}");
    Factory<OptionsPane> pane("{11111111-2222-4333-8444-555555555552}");
    Factory<GroupToggle> toggle("{11111111-2222-4333-8444-555555555553}");
    Factory<PlainCommand> command("{11111111-2222-4333-8444-555555555554}");
    DzPlugin plugin(QStringLiteral("Tester"));
    // The pane is registered ahead of both actions on purpose: restoring its settings as soon as
    // it is made would find no toggle and record false.
    for (DzClassFactory* f :
         std::initializer_list<DzClassFactory*>{&data, &pane, &toggle, &command})
        plugin.addClassFactory(f);

    QTemporaryDir dir;
    DzApp app(dir.filePath(QStringLiteral("s.ini")));
    DzHostWindow window;
    app.setInterface(&window);
    // Three of the four factories count: the pane, the toggle and the command. CountedData is left
    // out.
    EXPECT_EQ(window.installPlugin(&plugin), 3);
    EXPECT_EQ(g_dataMade, 0);
    // Settings are restored after every action exists.
    EXPECT_EQ(g_toggleOnAtRestore, QList<bool>{true});

    QMenu* menu = window.getPluginMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Tester"));
    // Ungrouped actions first, then a submenu per group.
    ASSERT_EQ(menu->actions().size(), 3);
    // The command was registered after the toggle but comes first, so grouping decides the order
    // here, not registration.
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Plain Command"));
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Group"));
    ASSERT_NE(menu->actions().at(2)->menu(), nullptr);
    EXPECT_EQ(menu->actions().at(2)->menu()->actions().at(0)->text(),
              QStringLiteral("Group Toggle"));

    // The pane's options menu sits in the Window menu and is built when opened.
    QMenu* options = nullptr;
    for (QAction* a : window.getWindowMenu()->actions()) {
        if (a->menu() && a->text() == QStringLiteral("Options Pane Options"))
            options = a->menu();
    }
    ASSERT_NE(options, nullptr);
    // No menu is really opened, so the signal is emitted by hand to trigger the build. The entries
    // then follow the order of the calls in buildOptionsMenu, toggle first, unlike the plug-in
    // menu.
    emit options->aboutToShow();
    ASSERT_EQ(options->actions().size(), 3);
    EXPECT_EQ(options->actions().at(0)->text(), QStringLiteral("Group Toggle"));
    EXPECT_TRUE(options->actions().at(1)->isSeparator());
    EXPECT_EQ(options->actions().at(2)->text(), QStringLiteral("Plain Command"));
    // Locals are destroyed in reverse order, so the window goes before the application. Clearing
    // the interface first keeps the application from holding a pointer to a destroyed window.
    app.setInterface(nullptr);
}

#include "installplugin_test.moc"
