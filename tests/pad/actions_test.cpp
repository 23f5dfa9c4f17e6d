// The pad's twelve actions in the host's window: their menu entries, what each does from the
// vivPad submenu, the toggles following the pane's options, and what they do without a pane.

#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzhostwindow.h"
#include "dzpointcontrol0.h"
#include "dzprompts.h"
#include "dzskeleton.h"
#include "mvpadactions.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadnodedata.h"
#include "mvpadnodes.h"
#include "mvpadpose.h"
#include "mvpadscript.h"
#include "padtestutil.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A file-level list because a Qt message handler is a plain function pointer and cannot capture a
// local one.
QStringList gWarnings;

// Keeps the text of warnings and drops messages of other types, so debug output cannot upset the
// exact list comparison in the last test.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        gWarnings.append(message);
}

// Gives each test a host window with the plug-in installed, one figure, and two dots at (0, 0) and
// (60, 30) on the active layer. The expected zoom and origin numbers in the tests come from those
// two dots and the 200 x 150 view.
class PadActions : public ::testing::Test
{
protected:
    // The order matters: the prompts are in place before an action can ask for something, and the
    // application exists before the window that is set as its interface. The figure is added after
    // the plug-in, so the pane is there to receive it.
    void SetUp() override
    {
        dzScene->clear();
        m_scope = std::make_unique<DzPromptsScope>(&m_prompts);
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
        m_window = std::make_unique<DzHostWindow>();
        m_app->setInterface(m_window.get());
        ASSERT_GT(m_window->installPlugin(getPluginDefinition()), 0);
        m_figure = static_cast<DzSkeleton*>(m_window->addFigure());
        m_pane = m_window->findChild<MvPadPane*>();
        m_script = m_window->findChild<MvPadScript*>(QStringLiteral("vivPadScript"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use these pointers
        // without checking them again.
        ASSERT_TRUE(m_figure && m_pane && m_script);
        for (int i = 0; i < 2; ++i) {
            const QString path = writeTestClip(m_dir.path(), QStringLiteral("Clip%1").arg(i));
            // addDot returns the new dot's index, which has to equal i; another value means that
            // the clip was not added as expected.
            ASSERT_EQ(m_script->addDot(path, 60.0 * i, 30.0 * i), i);
        }
        layer()->getView()->resize(200, 150);
    }
    // Takes things down in the reverse of SetUp's order: window, application, then the prompts
    // scope, which therefore still covers questions raised while closing.
    void TearDown() override
    {
        m_window->closeDiscarding();
        m_window.reset();
        m_app.reset();
        m_scope.reset();
        dzScene->clear();
    }

    // Asks the pane at each call instead of keeping a pointer, since the add and delete cases
    // change which layer is active.
    MvPadLayer* layer() const { return m_pane->getActiveLayer(); }
    // The entry of the vivPad submenu of the plug-in's menu with that object name.
    QAction* menuEntry(const QString& name) const
    {
        // Matches the submenu by its text but the entry by its object name. The result is null
        // when either is absent, so a caller has to check it before use.
        for (QAction* a : m_window->getPluginMenu()->actions()) {
            if (a->menu() && a->text() == QStringLiteral("vivPad")) {
                for (QAction* entry : a->menu()->actions()) {
                    if (entry->objectName() == name)
                        return entry;
                }
            }
        }
        return nullptr;
    }

    // The folder and the prompts are declared before the objects that use them, so they are
    // destroyed after them even if TearDown is cut short.
    QTemporaryDir m_dir;
    DzScriptedPrompts m_prompts;
    std::unique_ptr<DzPromptsScope> m_scope;
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzHostWindow> m_window;
    // Borrowed pointers that this class does not delete; they are stale once TearDown has reset
    // the window and cleared the scene.
    DzSkeleton* m_figure = nullptr;
    MvPadPane* m_pane = nullptr;
    MvPadScript* m_script = nullptr;
};

} // namespace

// The cases share one window and run in table order, each starting from what the previous one
// left. Adding, renaming and deleting a layer ends back at Layer 1 with two dots; deleting one
// leaves a single dot, and clearing the layer leaves none. Reordering rows changes what the later
// checks must expect.
TEST_F(PadActions, EveryActionWorksFromTheVivPadMenu)
{
    DzFloatProperty* fore = m_figure->findBone(QStringLiteral("lForeArm"))->getZRotControl();
    const struct
    {
        const char* name;
        const char* text;
        bool toggle;
        // May be null when the action needs no preparation; the loop tests it before calling.
        std::function<void()> before;
        std::function<void()> check;
    } cases[] = {
        {"MvPadFillFramesAction", "Fill Skipped Frames", true, nullptr,
         [&] { EXPECT_FALSE(m_pane->fillFrames()); }},
        {"MvPadExtendFramesAction", "Extend Frames", true, nullptr,
         [&] { EXPECT_FALSE(m_pane->extendFrames()); }},
        {"MvPadZoomToFitAction", "Zoom to Fit", false, nullptr,
         [&] {
             // The dots' box (-16 .. 76, -16 .. 46) in 200 x 150.
             EXPECT_FLOAT_EQ(layer()->getView()->getZoom(), std::min(200.0f / 92, 150.0f / 62));
         }},
        {"MvPadCenterViewAction", "Center View", false,
         [&] { layer()->getView()->zoomAt(0.5f, 0, 0); },
         [&] {
             EXPECT_FLOAT_EQ(layer()->getView()->getZoom(), 0.5f);
             // At zoom 0.5 the 200 pixel width shows 400 pad units, half of which is 200. The
             // dots' box is centred on x = 30, so the left edge lies at 30 - 200 = -170.
             EXPECT_FLOAT_EQ(layer()->getView()->getOriginX(), 30.0f - 200.0f);
         }},
        {"MvPadResetViewAction", "Reset View", false, nullptr,
         [&] {
             EXPECT_EQ(layer()->getView()->getZoom(), 1.0f);
             EXPECT_EQ(layer()->getView()->getOriginX(), 0.0f);
         }},
        {"MvPadAddLayerAction", "Add Layer", false,
         [&] { m_prompts.answers = QStringList{QStringLiteral("Second")}; },
         [&] {
             EXPECT_EQ(m_script->layerNames(), (QStringList{"Layer 1", "Second"}));
         }},
        {"MvPadRenameLayerAction", "Rename Layer", false,
         [&] { m_prompts.answers = QStringList{QStringLiteral("Walks")}; },
         [&] {
             // The renamed layer is the one just added, which shows that adding a layer also makes
             // it the active one.
             EXPECT_EQ(m_script->layerNames(), (QStringList{"Layer 1", "Walks"}));
         }},
        {"MvPadDeleteLayerAction", "Delete Layer", false, nullptr,
         [&] {
             EXPECT_EQ(m_script->layerNames(), QStringList{"Layer 1"});
             EXPECT_EQ(layer()->getPoses().size(), 2);
         }},
        {"MvPadUpdatePoseAction", "Update Selected vivBlock", false, [&] { fore->setValue(33.0f); },
         [&] {
             // A pose keeps its records in the order of figureNodeList, so the bone's index in
             // that list is also its record's index.
             const int i = int(
                 figureNodeList(m_figure).indexOf(m_figure->findBone(QStringLiteral("lForeArm"))));
             // Needs a selected dot, and this row's preparation does not select one: it relies on
             // the selection that the earlier rows leave behind.
             const MvPadNodeData* d = layer()->getCurrentPose()->getNodeData(i);
             // The control takes degrees and the record gives radians, hence the factor 180 / pi:
             // 33 degrees are stored as about 0.576. Index 2 is the z angle.
             EXPECT_NEAR(d->getRot().getValue(DzRotationOrder::XYZ)[2] * 57.29578, 33.0, 1e-3);
         }},
        {"MvPadDeletePoseAction", "Delete Selected vivBlock", false, nullptr,
         [&] {
             EXPECT_EQ(layer()->getPoses().size(), 1);
             // The selection becomes empty instead of moving on to the remaining dot.
             EXPECT_EQ(layer()->getCurrentPose(), nullptr);
         }},
        {"MvPadClearLayerAnimationAction", "Clear Layer Animation", false,
         [&] {
             layer()->getPointer()->insertKey(new DzPointKey0(1.0f, 1.0f, 160));
             layer()->getPointer()->insertKey(new DzPointKey0(2.0f, 2.0f, 48000));
         },
         [&] {
             // The key at 160 goes and the one at 48000 stays, so the action clears just part of
             // the pointer's keys. The count is asserted first because first() needs a list that
             // is not empty.
             ASSERT_EQ(layer()->getPointer()->getKeys().count(), 1);
             EXPECT_EQ(layer()->getPointer()->getKeys().first()->time, 48000);
         }},
        {"MvPadClearLayerAction", "Clear Layer", false, nullptr,
         [&] { EXPECT_TRUE(layer()->getPoses().isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* entry = menuEntry(QLatin1String(c.name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QLatin1String(c.text));
        EXPECT_EQ(entry->isCheckable(), c.toggle);
        // Compares pointers: the menu shows the manager's own QAction and not a copy, so a state
        // change is seen in both places.
        EXPECT_EQ(m_window->getActionMgr()->findAction(QLatin1String(c.name)), entry);
        // Both options start switched on, which is why a single trigger has to leave them off in
        // the checks above.
        if (c.toggle) {
            EXPECT_TRUE(entry->isChecked()) << "it shows the pane's option";
        }
        // Calling an empty std::function would throw, so rows with nullptr skip this step.
        if (c.before)
            c.before();
        entry->trigger();
        c.check();
    }
    // Delete Selected vivBlock without a selected dot changes nothing.
    m_script->addDot(writeTestClip(m_dir.path(), QStringLiteral("More")), 90, 0);
    // The layer was emptied by the last case, so the dot just added is its only one. Its selection
    // is dropped by hand to leave the delete action without a target.
    layer()->setCurrentPose(nullptr);
    menuEntry(QStringLiteral("MvPadDeletePoseAction"))->trigger();
    EXPECT_EQ(layer()->getPoses().size(), 1);
}

// The toggles follow the pane's options whoever changes them; choosing them sets the options.
TEST_F(PadActions, TogglesFollowThePanesOptions)
{
    for (const char* name : {"MvPadFillFramesAction", "MvPadExtendFramesAction"}) {
        SCOPED_TRACE(name);
        // QByteArray compares the characters; comparing two const char* with == would compare
        // addresses.
        const bool fill = QByteArray(name) == "MvPadFillFramesAction";
        auto option = [&] { return fill ? m_pane->fillFrames() : m_pane->extendFrames(); };
        auto set = [&](bool on) { fill ? m_pane->setFillFrames(on) : m_pane->setExtendFrames(on); };
        QAction* action = m_window->getActionMgr()->findAction(QLatin1String(name));
        ASSERT_NE(action, nullptr);
        set(false);
        // The options start on, so switching off first makes both this call and the next one real
        // changes that the action has to follow.
        EXPECT_FALSE(action->isChecked());
        set(true);
        EXPECT_TRUE(action->isChecked());
        // Triggering a checkable action flips it. From on, the first trigger has to turn the
        // option off and the second turns it back on.
        action->trigger();
        EXPECT_FALSE(option());
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_TRUE(option());
    }
}

// The pad's options menu and its context menus run the same actions.
TEST_F(PadActions, ThePadsOwnMenusRunTheActions)
{
    DzActionMenu options;
    m_pane->buildOptionsMenu(&options);
    QMenu menu;
    // The pane describes its menu in a DzActionMenu, and fillMenu turns that description into
    // QActions with the manager's help.
    options.fillMenu(&menu, m_window->getActionMgr());
    QAction* clear = nullptr;
    for (QAction* a : menu.actions()) {
        if (a->objectName() == QStringLiteral("MvPadClearLayerAction"))
            clear = a;
    }
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_TRUE(layer()->getPoses().isEmpty());

    // The caller takes over the built menu, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> context(
        layer()->getView()->buildContextMenu(MvPadLayerView::EmptyPadMenu));
    ASSERT_TRUE(context);
    m_prompts.answers = QStringList{QStringLiteral("From the pad")};
    // No separate check that the entry was found: if it is missing, no layer is added and the
    // comparison of names below fails.
    for (QAction* a : context->actions()) {
        if (a->objectName() == QStringLiteral("MvPadAddLayerAction"))
            a->trigger();
    }
    EXPECT_EQ(m_script->layerNames(), (QStringList{"Layer 1", "From the pad"}));
}

// Without a pad pane the commands do nothing and the toggles warn and change nothing.
TEST(PadActionsWithoutAPane, CommandsDoNothingTogglesWarn)
{
    dzScene->clear();
    QTemporaryDir dir;
    DzApp app(dir.filePath(QStringLiteral("a.ini")));
    DzMainWindow window;
    app.setInterface(&window);
    // Declared after the window, so the actions are destroyed before it.
    std::vector<std::unique_ptr<DzAction>> actions;
    for (DzClassFactory* f : getPluginDefinition()->getClassFactories()) {
        const QMetaObject* mo = f->getMetaObject();
        // The plug-in also registers classes that are not actions; this filter picks the actions
        // and makes the cast below valid.
        if (mo->inherits(&MvPadActionBase::staticMetaObject))
            actions.emplace_back(static_cast<DzAction*>(f->createInstance()));
    }
    ASSERT_EQ(actions.size(), 12u);
    gWarnings.clear();
    QtMessageHandler old = qInstallMessageHandler(collectWarnings);
    for (auto& a : actions) {
        EXPECT_EQ(static_cast<MvPadActionBase*>(a.get())->findPadPane(), nullptr);
        EXPECT_EQ(a->getActionGroup(), QStringLiteral("vivPad"));
        a->init();
        a->trigger();
    }
    // The previous handler is put back before the comparison, so later messages take their usual
    // route.
    qInstallMessageHandler(old);
    // The comparison is exact: each toggle warns once in init() and once when triggered, in the
    // order of the factories, and the ten other actions must add nothing.
    EXPECT_EQ(gWarnings, (QStringList{
                             "No MvPadPane instance found in MvPadFillFramesAction::init()",
                             "No MvPadPane instance found in "
                             "MvPadFillFramesAction::toggleAction(bool)",
                             "No MvPadPane instance found in MvPadExtendFramesAction::init()",
                             "No MvPadPane instance found in "
                             "MvPadExtendFramesAction::toggleAction(bool)",
                         }));
    dzScene->clear();
}
