/*
 * Loads plugin libraries through DzPluginLoader and checks both the loader's answer and what
 * remains in the process-wide lookup, DzClassFactory::findFactory. One real library, its path
 * supplied as a macro, serves the accepting cases, while a table of broken ones drives the
 * refusals and their error texts. Because the lookup is shared by all loaders, several tests hold
 * two loaders at once or unload one and then ask which factories are still found. The last test
 * builds a DzPlugin by hand and needs no library.
 */
#include "dzclassfactory.h"
#include "dzplugin.h"
#include "dzpluginloader.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(PluginLoader, AcceptsTheVivantoLibrary)
{
    DzPluginLoader loader;
    // Fatal on failure, since the plugin pointer is dereferenced further down.
    ASSERT_TRUE(loader.load(QStringLiteral(VIVANTO_PLUGIN_PATH)))
        << qPrintable(loader.errorString());
    EXPECT_TRUE(loader.errorString().isEmpty());
    EXPECT_EQ(loader.getSDKVersion(), 0x02000100u);
    ASSERT_NE(loader.getPlugin(), nullptr);
    EXPECT_EQ(loader.getPlugin()->getName(), QStringLiteral("Vivanto"));
    // Its factories are now what the scene reader finds.
    for (DzClassFactory* f : loader.getPlugin()->getClassFactories()) {
        EXPECT_EQ(DzClassFactory::findFactory(f->getGUID()), f);
        EXPECT_EQ(DzClassFactory::findFactory(f->getClassName()), f);
    }
    // The check after this goes by class name, because factory pointers taken from the loop must
    // not be used once the library is unloaded.
    loader.unload();
    EXPECT_EQ(DzClassFactory::findFactory(QStringLiteral("MvMixerSerial")), nullptr);
    EXPECT_FALSE(loader.isLoaded());
}

TEST(PluginLoader, SecondLoaderOfTheSameLibraryLeavesTheFirstsRegistrationAlone)
{
    DzPluginLoader first;
    ASSERT_TRUE(first.load(QStringLiteral(VIVANTO_PLUGIN_PATH)));
    {
        // The inner block destroys this loader while the first is still loaded.
        DzPluginLoader second;
        ASSERT_TRUE(second.load(QStringLiteral(VIVANTO_PLUGIN_PATH)));
        EXPECT_EQ(second.getPlugin(), first.getPlugin());
    }
    EXPECT_NE(DzClassFactory::findFactory(QStringLiteral("MvMixerSerial")), nullptr);
}

TEST(PluginLoader, RefusesBrokenLibrariesNamingThem)
{
    struct Case
    {
        const char* path;
        const char* reason; // a part of the error text
    };
    const Case cases[] = {
        {bad_noexports_PATH, "getSDKVersion"},
        {bad_nodefinition_PATH, "getPluginDefinition"},
        {bad_nosdkversion_PATH, "getSDKVersion"},
        {bad_newersdk_PATH, "0x03000000"},
        {bad_oldersdk_PATH, "0x01050000"},
        {bad_newerrevision_PATH, "0x02000200"},
        {bad_nulldefinition_PATH, "no definition"},
        {"/nonexistent/libnothing.so", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh loader for each row, so no error text can carry over from the row before.
        DzPluginLoader loader;
        EXPECT_FALSE(loader.load(QString::fromLocal8Bit(c.path)));
        EXPECT_FALSE(loader.isLoaded());
        EXPECT_EQ(loader.getPlugin(), nullptr);
        EXPECT_TRUE(loader.errorString().contains(QString::fromLocal8Bit(c.path)))
            << qPrintable(loader.errorString());
        EXPECT_TRUE(loader.errorString().contains(QLatin1String(c.reason)))
            << qPrintable(loader.errorString());
    }
}

TEST(PluginLoader, RefusesAClassClashAndKeepsNoneOfTheRefusedFactories)
{
    DzPluginLoader vivanto;
    ASSERT_TRUE(vivanto.load(QStringLiteral(VIVANTO_PLUGIN_PATH)));
    // Fetched before the clash, so the last check can prove that this very object is still
    // registered.
    DzClassFactory* mixerPane = DzClassFactory::findFactory(QStringLiteral("MvMixerPane"));
    ASSERT_NE(mixerPane, nullptr);

    DzPluginLoader clash;
    EXPECT_FALSE(clash.load(QStringLiteral(bad_clash_PATH)));
    EXPECT_TRUE(clash.errorString().contains(QStringLiteral(bad_clash_PATH)));
    // Its first class registered fine before the clash, and must be gone again.
    EXPECT_EQ(DzClassFactory::findFactory(QStringLiteral("QTimer")), nullptr);
    EXPECT_EQ(DzClassFactory::findFactory(mixerPane->getGUID()), mixerPane);
}

TEST(PluginLoader, SupportsOlderRevisionsOfItsOwnMajorVersionOnly)
{
    struct Case
    {
        quint32 version;
        bool supported;
    };
    // The top byte and the next one must match 2.0, and the low 16 bits may not exceed 0x0100. So
    // 0x020000FF passes, 0x02000101 is one too high, and 0x01000100 fails although it is lower.
    const Case cases[] = {
        {0x02000100, true},  {0x02000000, true},  {0x020000FF, true},  {0x02000101, false},
        {0x02010000, false}, {0x01000100, false}, {0x03000100, false}, {0x00000000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DzPluginLoader::isSDKVersionSupported(c.version), c.supported)
            << std::hex << c.version;
    }
    EXPECT_EQ(DzPluginLoader::versionText(0x0100001E), QStringLiteral("0x0100001E"));
}

TEST(PluginLoader, ARelativePathMeansTheFileNotALibrarySearch)
{
    const QFileInfo plugin(QStringLiteral(VIVANTO_PLUGIN_PATH));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(plugin.absolutePath()));
    DzPluginLoader loader;
    const bool loaded = loader.load(plugin.fileName());
    // Restored before the assertion, which would leave the test on failure and strand later tests
    // in the plugin's directory.
    QDir::setCurrent(before);
    ASSERT_TRUE(loaded) << qPrintable(loader.errorString());
    EXPECT_EQ(loader.getPlugin()->getName(), QStringLiteral("Vivanto"));
}

TEST(PluginDefinition, KeepsFactoriesOnceInOrderAndSpellsItsVersion)
{
    // Both factories share a meta object and a default GUID, so only their addresses tell them
    // apart. Adding a, null, b, a must therefore leave a, b.
    DzClassFactory a(&QObject::staticMetaObject, DzGUID());
    DzClassFactory b(&QObject::staticMetaObject, DzGUID());
    DzPlugin plugin(QStringLiteral("P"));
    plugin.addClassFactory(&a);
    plugin.addClassFactory(nullptr);
    plugin.addClassFactory(&b);
    plugin.addClassFactory(&a);
    ASSERT_EQ(plugin.getNumClassFactories(), 2);
    EXPECT_EQ(plugin.getClassFactory(0), &a);
    EXPECT_EQ(plugin.getClassFactory(1), &b);
    EXPECT_EQ(plugin.getClassFactory(2), nullptr);
    EXPECT_EQ(plugin.getClassFactory(-1), nullptr);

    struct Case
    {
        quint32 version;
        const char* text;
    };
    // One byte, one byte, then 16 bits, each in decimal: 0x0100001E splits into 01, 00 and 001E,
    // giving 1.0.30.
    for (const Case& c : {Case{0x0100001E, "1.0.30"}, Case{0x02000100, "2.0.256"},
                          Case{0xFF0AFFFF, "255.10.65535"}}) {
        plugin.setVersion(c.version);
        EXPECT_EQ(plugin.getVersionString(), QLatin1String(c.text));
    }
}
