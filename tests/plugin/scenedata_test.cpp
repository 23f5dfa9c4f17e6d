/*
 * Takes data items made by the plugin's class factories through a scene save and load, once with
 * the plugin still loaded and once after it is unloaded. The tests share the global dzScene, so
 * the fixture clears it around each one. Factories are looked up by class name, so the plugin must
 * be loaded before an item is made.
 */
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzpluginloader.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SceneDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        ASSERT_TRUE(m_loader.load(QStringLiteral(VIVANTO_PLUGIN_PATH)))
            << qPrintable(m_loader.errorString());
    }
    void TearDown() override { dzScene->clear(); }

    QObject* make(const char* className)
    {
        DzClassFactory* f = DzClassFactory::findFactory(QLatin1String(className));
        // A name without a factory gives null, which qobject_cast passes on, so one check after
        // the cast covers both a missing factory and a wrong type.
        return f ? f->createInstance() : nullptr;
    }

    QTemporaryDir m_dir;
    DzPluginLoader m_loader;
};

} // namespace

TEST_F(SceneDataTest, PluginDataIsSavedAndReadBackThroughItsFactory)
{
    auto* serial = qobject_cast<DzSceneData*>(make("MvMixerSerial"));
    ASSERT_NE(serial, nullptr);
    ASSERT_TRUE(dzScene->addDataItem(serial));
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    ASSERT_TRUE(dzScene->addNode(figure));
    auto* padData = qobject_cast<DzElementData*>(make("MvPadElementData"));
    ASSERT_NE(padData, nullptr);
    ASSERT_TRUE(figure->addDataItem(padData));

    const QString path = m_dir.filePath(QStringLiteral("scene.dzs"));
    QString error;
    ASSERT_TRUE(dzSaveScene(path, &error)) << qPrintable(error);

    dzScene->clear();
    // The item must be gone here, or the one found after the load might not come from the file.
    ASSERT_EQ(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);

    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    DzSceneData* readSerial = dzScene->findDataItem(QStringLiteral("MvMixer-data"));
    ASSERT_NE(readSerial, nullptr);
    EXPECT_STREQ(readSerial->metaObject()->className(), "MvMixerSerial");

    DzNode* readFigure = dzScene->findNode(QStringLiteral("Figure"));
    ASSERT_NE(readFigure, nullptr);
    DzElementData* readPad = readFigure->findDataItem(QStringLiteral("vivPadData"));
    ASSERT_NE(readPad, nullptr);
    EXPECT_STREQ(readPad->metaObject()->className(), "MvPadElementData");
    // The item must belong to the figure just read.
    EXPECT_EQ(readPad->getElement(), readFigure);
}

TEST_F(SceneDataTest, WithoutThePluginItsDataIsLeftOutButTheSceneLoads)
{
    ASSERT_TRUE(dzScene->addDataItem(qobject_cast<DzSceneData*>(make("MvMixerSerial"))));
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    ASSERT_TRUE(dzScene->addNode(figure));
    const QString path = m_dir.filePath(QStringLiteral("scene.dzs"));
    QString error;
    ASSERT_TRUE(dzSaveScene(path, &error)) << qPrintable(error);

    // The file was written with the plugin loaded; only the load runs without it.
    m_loader.unload();
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    EXPECT_EQ(dzScene->findDataItem(QStringLiteral("MvMixer-data")), nullptr);
    // A load that read nothing would also pass the check above.
    EXPECT_NE(dzScene->findNode(QStringLiteral("Figure")), nullptr);
}
