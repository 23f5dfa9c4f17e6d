/*
 * Checks the plug-in's menu entries inside a real host window, without any dialog waiting for a
 * user. The fixture loads the plug-in, builds the application and the window around it, and
 * catches prompts in a recorder. One test compares the texts, order and check marks of the plug-in
 * menu and the pane's options menu. The other triggers entries and then reads the effect from the
 * settings the pane would store, or from the recorded prompts.
 */
#include "dzaction.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzhostwindow.h"
#include "dzpane.h"
#include "dzpanemgr.h"
#include "dzpanesettings.h"
#include "dzpluginloader.h"
#include "dzprompts.h"
#include "dzscene.h"

#include "menutext.h"

#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The host window with the plug-in installed, as a user starts it.
class TimelineMenus : public ::testing::Test
{
protected:
    // The order matters: the plug-in must be loaded before it can be installed, and the window is
    // handed to the application before the plug-in is added to it.
    void SetUp() override
    {
        // The scene is reached through a global and outlives the fixture, so it is emptied before
        // and after each test. The tests also rely on starting without a figure.
        dzScene->clear();
        ASSERT_TRUE(m_loader.load(QStringLiteral(VIVANTO_PLUGIN_PATH)))
            << qPrintable(m_loader.errorString());
        // The settings file lies in the fixture's temporary folder, so each test starts from the
        // defaults and leaves nothing behind.
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
        m_window = std::make_unique<DzHostWindow>();
        m_app->setInterface(m_window.get());
        m_window->installPlugin(m_loader.getPlugin());
    }
    // Takes things down in reverse: the window goes before the application it was given to, and
    // both go while m_loader, a member destroyed later, still exists.
    void TearDown() override
    {
        m_window->close();
        m_window.reset();
        m_app.reset();
        dzScene->clear();
    }
    // The main pane's options menu, as it is filled when opened.
    QMenu* optionsMenu() const
    {
        for (QAction* a : m_window->getWindowMenu()->actions()) {
            if (a->menu() && a->text() == QStringLiteral("vivTimeline Options")) {
                // Sends the signal Qt emits before a menu opens, so the menu gets filled without
                // being shown. Null comes back if there is no such menu, which the tests assert
                // against.
                emit a->menu()->aboutToShow();
                return a->menu();
            }
        }
        return nullptr;
    }
    // Finds the first entry with exactly this text. If there is none, the failure names the text
    // and null is returned.
    QAction* entry(QMenu* menu, const QString& text) const
    {
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                return a;
        }
        ADD_FAILURE() << "no entry " << qPrintable(text);
        return nullptr;
    }
    // The main pane's settings as it would store them now.
    DzPaneSettings paneSettings() const
    {
        // Starts from an empty set, so what it holds afterwards was written by the pane during
        // this call.
        DzPaneSettings settings;
        m_window->getPaneMgr()->findPane(QStringLiteral("MvMixerPane"))->saveSettings(settings);
        return settings;
    }

    QTemporaryDir m_dir;
    DzPluginLoader m_loader;
    DzScriptedPrompts m_prompts;
    // Takes the address of m_prompts, so it has to be declared after it; it is then also destroyed
    // first.
    DzPromptsScope m_promptsScope{&m_prompts};
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzHostWindow> m_window;
};

} // namespace

TEST_F(TimelineMenus, TheActionsStandInTheVivantoMenuAndTheOptionsMenuInTheirOrder)
{
    // Only the first 16 entries are compared; whatever follows them in the menu is not looked at.
    QStringList timeline = entryTexts(m_window->getPluginMenu()).mid(0, 16);
    EXPECT_EQ(
        timeline,
        (QStringList{"Create vivBlock From DS Keyframes", "Delete Daz Studio Keyframes",
                     "Auto Trim Total Time", "Enable Previewing with Mouse",
                     "Default: Reorient Horizontal Position", "Default: Reorient Facing Direction",
                     "Default: Reorient Internal Horizontal Position", "Mask Fingers",
                     "High Heel Offset", "Adjust Character Rotational Offsets",
                     "Clear Offset Rotations", "Clear", "V4 vivBlock -> V3 Character",
                     "V4 vivBlock -> A3/S3/D3 Character", "Bake vivTimelines to DS Keyframes",
                     "Plant Feet"}));
    // Holds 12 of those 16 entries in another order, with "-" for a separator. Adjust Character
    // Rotational Offsets, Clear and the two V4 entries are not in it.
    QMenu* options = optionsMenu();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(entryTexts(options),
              (QStringList{
                  "Enable Previewing with Mouse", "Auto Trim Total Time", "Mask Fingers",
                  "Plant Feet", "-",
                  "High Heel Offset", "Clear Offset Rotations", "Create vivBlock From DS Keyframes",
                  "Bake vivTimelines to DS Keyframes", "Delete Daz Studio Keyframes", "-",
                  "Default: Reorient Horizontal Position", "Default: Reorient Facing Direction",
                  "Default: Reorient Internal Horizontal Position"}));
    // The toggles show the panel's settings; the offset tool starts off.
    QStringList on;
    for (QAction* a : m_window->getPluginMenu()->actions()) {
        if (a->isCheckable() && a->isChecked())
            on << a->text();
    }
    // Compared as a full list in menu order, so a toggle that is wrongly on fails just like one
    // that is wrongly off. Mask Fingers is off here.
    EXPECT_EQ(on, (QStringList{"Auto Trim Total Time", "Enable Previewing with Mouse",
                               "Default: Reorient Horizontal Position",
                               "Default: Reorient Facing Direction",
                               "Default: Reorient Internal Horizontal Position", "Plant Feet"}));
    EXPECT_EQ(entry(options, "Enable Previewing with Mouse")->toolTip(),
              QStringLiteral("Enable Previewing With Mouse"));
}

TEST_F(TimelineMenus, ChoosingAnEntryChangesWhatThePaneKeeps)
{
    QMenu* options = optionsMenu();
    ASSERT_NE(options, nullptr);
    entry(options, "Enable Previewing with Mouse")->trigger();
    entry(options, "Mask Fingers")->trigger();
    entry(options, "Default: Reorient Facing Direction")->trigger();
    const DzPaneSettings settings = paneSettings();
    // The fallback passed to each of these three reads differs from the value expected, so a
    // setting that was never stored cannot pass.
    EXPECT_FALSE(settings.getBoolValue(QStringLiteral("mDoSkimming"), true));
    EXPECT_TRUE(settings.getBoolValue(QStringLiteral("mMaskFingers"), false));
    EXPECT_EQ(settings.getIntValue(QStringLiteral("mDefaultFlags0"), 0), 9);

    // A command that needs a figure says so from the menu too.
    entry(m_window->getPluginMenu(), "High Heel Offset")->trigger();
    // Stops here if the count is wrong, since the next lines index the list. Nothing clears it, so
    // exactly one also means that the three toggles above asked nothing.
    ASSERT_EQ(m_prompts.asked.size(), 1);
    EXPECT_EQ(m_prompts.asked[0].caption, QStringLiteral("Vivanto"));
    EXPECT_EQ(m_prompts.asked[0].text, QStringLiteral("No Skeleton Selected"));
}
