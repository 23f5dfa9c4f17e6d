/*
 * Tests that settings written to an ini file, under nested groups or at the root, read back the
 * same through a second manager on that file. A manager keeps a current group path, and pushes and
 * pops must balance because plain keys are read relative to it. DzPaneSettings holds typed values
 * in memory and goes through a manager to save to or load from the current group. Persistence is
 * checked by opening a new manager, after either a sync or the end of the first one's scope.
 */
#include "dzappsettings.h"
#include "dzpanesettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppSettingsTest : public ::testing::Test
{
protected:
    QString file() const { return m_dir.filePath(QStringLiteral("settings.ini")); }
    // Each call builds a separate manager on the same file, so two calls in one test act as two
    // runs of the program.
    std::unique_ptr<DzAppSettingsMgr> open() const
    {
        return std::make_unique<DzAppSettingsMgr>(file());
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(AppSettingsTest, AbsentKeyGivesNullStringAndEmptyValueDoesNot)
{
    auto mgr = open();
    EXPECT_TRUE(mgr->getStringValue(QStringLiteral("nothing")).isNull());
    // The null string also comes back when a null default is passed explicitly.
    EXPECT_TRUE(mgr->getStringValue(QStringLiteral("nothing"), QString(), 0).isNull());
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("nothing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));

    // A null string is stored as an empty value. After reopening it reads as empty but not null,
    // so a null result keeps its meaning of no such key.
    mgr->setStringValue(QStringLiteral("empty"), QString());
    // The sync is needed because the assignment below builds the new manager before it destroys
    // the old one; without it the new one could read the file too early.
    ASSERT_TRUE(mgr->sync());
    mgr = open();
    const QString empty = mgr->getStringValue(QStringLiteral("empty"));
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(AppSettingsTest, GroupPathsNestAndSurviveReopening)
{
    {
        auto mgr = open();
        mgr->pushPath(QStringLiteral("Vivanto"));
        mgr->setStringValue(QStringLiteral("root0"), QStringLiteral("/a"));
        mgr->setStringValue(QStringLiteral("root1"), QStringLiteral("/b b"));
        mgr->pushPath(QStringLiteral("Inner"));
        EXPECT_EQ(mgr->getPath(), QStringLiteral("Vivanto/Inner"));
        // The same key now exists on two levels, and the write at the top adds a third. Each must
        // keep its own value: Vivanto/Inner/root0 is inner, Vivanto/root0 is /a and root0 is top.
        mgr->setStringValue(QStringLiteral("root0"), QStringLiteral("inner"));
        mgr->popPath();
        mgr->popPath();
        mgr->setStringValue(QStringLiteral("root0"), QStringLiteral("top"));
        EXPECT_TRUE(mgr->getPath().isEmpty());
    }
    auto mgr = open();
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("root0")), QStringLiteral("top"));
    mgr->pushPath(QStringLiteral("Vivanto"));
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("root0")), QStringLiteral("/a"));
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("root1")), QStringLiteral("/b b"));
    // The key after the last numbered one reads as null, neither taken from another group nor
    // given an empty value.
    EXPECT_TRUE(mgr->getStringValue(QStringLiteral("root2")).isNull());
    // Lists the groups directly below the current one; the keys root0 and root1 are not among
    // them.
    EXPECT_EQ(mgr->getGroups(), QStringList{QStringLiteral("Inner")});
    mgr->popPath();
    // A stray pop at the top leaves the path alone.
    mgr->popPath();
    EXPECT_TRUE(mgr->getPath().isEmpty());
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("root0")), QStringLiteral("top"));
}

TEST_F(AppSettingsTest, RemovalTakesOnlyTheKey)
{
    auto mgr = open();
    mgr->pushPath(QStringLiteral("Vivanto"));
    mgr->setStringValue(QStringLiteral("root0"), QStringLiteral("/a"));
    mgr->setStringValue(QStringLiteral("root1"), QStringLiteral("/b"));
    mgr->removeValue(QStringLiteral("root0"));
    // An empty key must not wipe the group.
    mgr->removeValue(QString());
    mgr->popPath();
    ASSERT_TRUE(mgr->sync());

    mgr = open();
    mgr->pushPath(QStringLiteral("Vivanto"));
    EXPECT_TRUE(mgr->getStringValue(QStringLiteral("root0")).isNull());
    // The neighbour survives both the removal of root0 and the call with an empty key.
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("root1")), QStringLiteral("/b"));
}

TEST_F(AppSettingsTest, RootValuesIgnoreTheCurrentGroup)
{
    auto mgr = open();
    mgr->setRootStringValue(QStringLiteral("Content/Folder"), QStringLiteral("/c"));
    mgr->pushPath(QStringLiteral("Vivanto"));
    // Read from inside Vivanto on purpose: a lookup relative to the group would search for
    // Vivanto/Content/Folder and find nothing.
    EXPECT_EQ(mgr->getRootStringValue(QStringLiteral("Content/Folder")), QStringLiteral("/c"));
    mgr->setStringValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(mgr->getPath(), QStringLiteral("Vivanto"));
    mgr->popPath();
    // A slash in a key acts as a group path, so the value written as k inside Vivanto is reached
    // from the top as Vivanto/k.
    EXPECT_EQ(mgr->getStringValue(QStringLiteral("Vivanto/k")), QStringLiteral("v"));
}

TEST_F(AppSettingsTest, NumbersAndBooleansFallBackOnBadText)
{
    auto mgr = open();
    mgr->setIntValue(QStringLiteral("n"), -42);
    mgr->setBoolValue(QStringLiteral("b"), true);
    mgr->setStringValue(QStringLiteral("junk"), QStringLiteral("x1"));
    ASSERT_TRUE(mgr->sync());
    mgr = open();
    // The fallbacks differ from the stored values, 7 against -42 and false against true, so a
    // failed read could not pass for a good one.
    EXPECT_EQ(mgr->getIntValue(QStringLiteral("n"), 7), -42);
    EXPECT_TRUE(mgr->getBoolValue(QStringLiteral("b"), false));
    // The text x1 cannot be read as a number, so the caller's fallback of 7 is returned and not 0.
    EXPECT_EQ(mgr->getIntValue(QStringLiteral("junk"), 7), 7);
    EXPECT_FALSE(mgr->getBoolValue(QStringLiteral("junk"), false));
    EXPECT_EQ(mgr->getIntValue(QStringLiteral("absent"), 7), 7);
}

// Works in memory without a file. The defaults passed to the getters again differ from the stored
// values.
TEST(PaneSettings, TypedValuesAndDefaults)
{
    DzPaneSettings ps;
    ps.setBoolValue(QStringLiteral("mDoSkimming"), false);
    ps.setIntValue(QStringLiteral("mDefaultFlags0"), 9);
    // The colon belongs to the text and must not be taken for a mark between a type and a value.
    ps.setStringValue(QStringLiteral("label"), QStringLiteral("a:b"));

    EXPECT_FALSE(ps.getBoolValue(QStringLiteral("mDoSkimming"), true));
    EXPECT_EQ(ps.getIntValue(QStringLiteral("mDefaultFlags0"), 13), 9);
    EXPECT_EQ(ps.getStringValue(QStringLiteral("label")), QStringLiteral("a:b"));
    EXPECT_TRUE(ps.getBoolValue(QStringLiteral("absent"), true));
    EXPECT_EQ(ps.getIntValue(QStringLiteral("absent"), 13), 13);
    // A string that is no number does not pass for one.
    EXPECT_EQ(ps.getIntValue(QStringLiteral("label"), 5), 5);
    ps.removeValue(QStringLiteral("label"));
    EXPECT_FALSE(ps.hasKey(QStringLiteral("label")));
}

TEST_F(AppSettingsTest, PaneSettingsRoundTripThroughTheFile)
{
    DzPaneSettings ps;
    ps.setBoolValue(QStringLiteral("mDoSkimming"), false);
    ps.setBoolValue(QStringLiteral("mTrimTimeline"), true);
    ps.setIntValue(QStringLiteral("mDefaultFlags0"), 9);
    // In the file a value carries its type in front, as bool:true does below. A string that
    // happens to read int:3 must not turn into the number 3 when it is loaded.
    ps.setStringValue(QStringLiteral("text"), QStringLiteral("int:3"));
    // A null string may come back as an empty one; the comparison below still holds, because Qt
    // treats the two as equal.
    ps.setStringValue(QStringLiteral("blank"), QString());
    {
        auto mgr = open();
        mgr->pushPath(QStringLiteral("PaneSettings/MvMixerPane"));
        // Stands for a key left by an earlier run. Saving has to replace what the group holds and
        // not merge into it, so this key must be gone after the reload.
        mgr->setStringValue(QStringLiteral("stale"), QStringLiteral("bool:true"));
        ps.save(mgr.get());
        mgr->popPath();
    }
    // The first manager was destroyed at the end of its scope, which writes the file, so no
    // explicit sync is needed here.
    auto mgr = open();
    mgr->pushPath(QStringLiteral("PaneSettings/MvMixerPane"));
    DzPaneSettings back;
    back.load(mgr.get());
    EXPECT_EQ(back, ps);
    EXPECT_FALSE(back.hasKey(QStringLiteral("stale")));
    // The string that looks like a typed value stays a string.
    EXPECT_EQ(back.getStringValue(QStringLiteral("text")), QStringLiteral("int:3"));
    EXPECT_EQ(back.getIntValue(QStringLiteral("mDefaultFlags0"), 13), 9);
    EXPECT_FALSE(back.getBoolValue(QStringLiteral("mDoSkimming"), true));
}
