/*
 * Loads the built plugin through the host's loader and compares the class factories it registers
 * with a fixed table of names, kinds and identities. The table and the plugin's factories are
 * walked by the same index, so order counts as well as content. The later tests create objects
 * through the factories and check their class, their host kind and the texts they carry. Each test
 * gets a loader of its own from the fixture, and the objects made are owned by the test and
 * destroyed before it ends.
 */
#include "dzaction.h"
#include "dzbase.h"
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzguid.h"
#include "dzpane.h"
#include "dzpaneaction.h"
#include "dzplugin.h"
#include "dzpluginloader.h"
#include "dzscenedata.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The host base classes that the table tells apart. HostObject stands for a class that derives
// from DzBase but is neither element data nor scene data.
enum Kind { Pane, PaneAction, Action, ElementData, HostObject, SceneData };

// One row of the table. Exactly one of the two identities applies: when guid is set legacyId is 0
// and is not read, and when guid is null the identity is made from legacyId.
struct Expected
{
    const char* className;
    Kind kind;
    // Registry text form, or null for a class identified by a legacy identifier.
    const char* guid;
    quint32 legacyId;
};

// The registry as saved scenes know it. The identities must never change.
const Expected kClasses[] = {
    {"MvMixerPane", Pane, "{951185FD-B636-48B8-B393-3454CDEABBE3}", 0},
    {"MvMixerPaneAction", PaneAction, "{26A50D0B-382B-4E1D-97AE-59D57B148E69}", 0},
    {"MvPadPane", Pane, "{12662E08-B0D8-46E4-8028-DD3CACC6E0AB}", 0},
    {"MvPadPaneAction", PaneAction, "{163A7D99-09B5-40D0-BC4A-527D95CAF21A}", 0},
    {"MvPadFillFramesAction", Action, "{690696CC-E7B4-42C3-B105-ED132662AEE3}", 0},
    {"MvPadExtendFramesAction", Action, "{96D39463-530E-4E74-83AF-8B3E91EAA54C}", 0},
    {"MvPadZoomToFitAction", Action, "{6C9DA2EA-74CC-4378-8842-79C3BB51EDA6}", 0},
    {"MvPadResetViewAction", Action, "{2881646B-5BC2-4692-A4AC-D02BB5DBD705}", 0},
    {"MvPadCenterViewAction", Action, "{94A6411C-5419-497A-AD82-39C98DF6842A}", 0},
    {"MvPadAddLayerAction", Action, "{2F708865-2DD4-488C-9028-3EE532701826}", 0},
    {"MvPadDeleteLayerAction", Action, "{ECF52591-DBF7-4DEA-93DE-60B84AFA44EB}", 0},
    {"MvPadRenameLayerAction", Action, "{2D3A09E9-5D8F-4065-9278-F98A21CCDC71}", 0},
    {"MvPadClearLayerAction", Action, "{44A4AC0C-C36E-4DA2-A967-0026F104E0F9}", 0},
    {"MvPadClearLayerAnimationAction", Action, "{1C75283A-0CEA-445D-83CA-E29688C1BC37}", 0},
    {"MvPadDeletePoseAction", Action, "{5A966C28-5EB8-4044-A7FC-1A75B2E1D587}", 0},
    {"MvPadUpdatePoseAction", Action, "{050B3A60-CB51-45FC-9C82-1A4393F477F8}", 0},
    {"MvMasterKeysToBlock", Action, "{10823F45-1E49-4A61-B355-37686F3B16A5}", 0},
    {"MvMasterClearKeys", Action, "{25A74C0C-912C-446F-BD83-569BB48D791F}", 0},
    {"MvMasterTrimTimeline", Action, "{C74C607A-1583-4DCD-844F-E9122702F2F1}", 0},
    {"MvMasterSkimming", Action, "{963A359E-406C-41D9-A119-F49C8198EF42}", 0},
    {"MvMasterHor", Action, "{653EA144-C9A1-40E9-997C-3E23BE71076A}", 0},
    {"MvMasterFacing", Action, "{BF2857BE-EC8C-4BF4-9A63-774B061194F8}", 0},
    {"MvMasterIntHor", Action, "{53E6B927-6A75-462A-9BA8-88F8D88ED6BA}", 0},
    {"MvMasterMaskFingers", Action, "{E33755FF-E65B-42ED-9897-5075C15F30A9}", 0},
    {"MvMasterFootOffset", Action, "{833898E6-7A44-4C0D-A890-392B58771DE4}", 0},
    {"MvMasterBoneOffsetTool", Action, "{E1DAE1E6-64BF-40C6-8ED8-FFDE6A4D6962}", 0},
    {"MvMasterBoneOffsetClear", Action, "{7C1ED96B-2D00-4321-BF7C-3E4DBF29401E}", 0},
    {"MvMasterBoneOffsetNone", Action, "{0C8A7F62-6FCE-4236-8659-38B940AB69B6}", 0},
    {"MvMasterBoneOffsetV4_V3", Action, "{6C9D6631-202B-4DE2-942C-919760DABBC2}", 0},
    {"MvMasterBoneOffsetV4_A3", Action, "{F1CC4AB7-FAE1-4980-942B-027B8737253E}", 0},
    {"MvMasterBake", Action, "{F38B0A45-86E9-44F2-8E00-D7F5F90560FB}", 0},
    {"MvMasterPlantFeet", Action, "{4DE1888C-4EBB-4972-883E-226ED5D6B1E3}", 0},
    {"MvPadElementData", ElementData, nullptr, 0x4D760101},
    {"MvPadLayer", HostObject, nullptr, 0x4D760102},
    {"MvPadPose", HostObject, nullptr, 0x4D760103},
    {"MvPadNodeData", HostObject, nullptr, 0x4D760104},
    {"MvMixerSerial", SceneData, "{DEFEA64A-4799-4DF3-ABE5-197D48A46A93}", 0},
};

// True when o is of exactly the expected host kind (and of no more derived host kind).
bool isOfKind(QObject* o, Kind kind)
{
    // Only the kinds that could be mistaken for another need a second test. A pane action is also
    // a DzAction, and element data and scene data are also DzBase objects, so the broader kinds
    // have to rule those out. A null object is of no kind, because qobject_cast gives null for it.
    switch (kind) {
    case Pane:
        return qobject_cast<DzPane*>(o) != nullptr;
    case PaneAction:
        return qobject_cast<DzPaneAction*>(o) != nullptr;
    case Action:
        return qobject_cast<DzAction*>(o) && !qobject_cast<DzPaneAction*>(o);
    case ElementData:
        return qobject_cast<DzElementData*>(o) != nullptr;
    case SceneData:
        return qobject_cast<DzSceneData*>(o) != nullptr;
    case HostObject:
        return qobject_cast<DzBase*>(o) && !qobject_cast<DzElementData*>(o) &&
               !qobject_cast<DzSceneData*>(o);
    }
    return false;
}

// The plugin is loaded for every test, which also puts its factories where
// DzClassFactory::findFactory can find them.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // m_plugin without checking that the load succeeded.
        ASSERT_TRUE(m_loader.load(QStringLiteral(VIVANTO_PLUGIN_PATH)))
            << qPrintable(m_loader.errorString());
        m_plugin = m_loader.getPlugin();
    }
    DzPluginLoader m_loader;
    // Borrowed from m_loader and not deleted here.
    DzPlugin* m_plugin = nullptr;
};

} // namespace

TEST_F(RegistryTest, DefinitionNamesTheProduct)
{
    EXPECT_EQ(m_plugin->getName(), QStringLiteral("Vivanto"));
    EXPECT_EQ(m_plugin->getAuthor(), QStringLiteral("Movaro LLC"));
    EXPECT_EQ(m_plugin->getVersion(), 0x0100001Eu);
    // Compared character for character, including the space and the line break tag at the end.
    EXPECT_EQ(m_plugin->getDescription(),
              QStringLiteral("Vivanto allows you to compose animations from animation building "
                             "blocks. <br>"));
}

TEST_F(RegistryTest, ClassesComeInTableOrderWithTheirFixedIdentities)
{
    const int n = int(std::size(kClasses));
    // Stops the test when the counts differ, because the loop uses one index for both lists. A
    // class added to the plugin needs a row at the same place in the table.
    ASSERT_EQ(m_plugin->getNumClassFactories(), n);
    for (int i = 0; i < n; ++i) {
        const Expected& e = kClasses[i];
        SCOPED_TRACE(e.className);
        DzClassFactory* f = m_plugin->getClassFactory(i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getClassName(), QLatin1String(e.className));
        const DzGUID expected = e.guid ? DzGUID::fromString(QLatin1String(e.guid))
                                       : DzGUID::fromLegacyClassID(e.legacyId);
        // Two null identities would compare equal, so a row that yields none must fail here before
        // it can match a factory that has none either.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(f->getGUID(), expected) << qPrintable(f->getGUID().toString());
    }
}

TEST_F(RegistryTest, IdentitiesAndNamesAreUnique)
{
    QSet<QString> guids;
    QSet<QString> names;
    // A set drops repeats, so one shared value leaves it one short of the factory count. The
    // meta-objects are compared by address, which catches two factories registered for the same
    // class even when their GUIDs differ.
    QSet<const QMetaObject*> metaObjects;
    for (DzClassFactory* f : m_plugin->getClassFactories()) {
        guids.insert(f->getGUID().toString());
        names.insert(f->getClassName());
        metaObjects.insert(f->getMetaObject());
    }
    EXPECT_EQ(guids.size(), m_plugin->getNumClassFactories());
    EXPECT_EQ(names.size(), m_plugin->getNumClassFactories());
    EXPECT_EQ(metaObjects.size(), m_plugin->getNumClassFactories());
}

TEST_F(RegistryTest, FactoriesMakeObjectsOfTheirClassAndKind)
{
    for (int i = 0; i < m_plugin->getNumClassFactories(); ++i) {
        const Expected& e = kClasses[i];
        SCOPED_TRACE(e.className);
        DzClassFactory* f = m_plugin->getClassFactory(i);
        std::unique_ptr<QObject> o(f->createInstance());
        ASSERT_NE(o, nullptr);
        // A class without its own Q_OBJECT would report the name and meta-object of its base, so
        // both checks would fail for it.
        EXPECT_STREQ(o->metaObject()->className(), e.className);
        EXPECT_EQ(o->metaObject(), f->getMetaObject());
        EXPECT_TRUE(isOfKind(o.get(), e.kind));
        // Two calls make two objects: the host owns each.
        std::unique_ptr<QObject> other(f->createInstance());
        // Both objects are alive at this point, so different addresses really mean two objects and
        // not memory used again.
        EXPECT_NE(other.get(), o.get());
        // An argument list selects the other overload, which makes nothing for these classes. Even
        // an empty list counts as one, so this is not the same call as createInstance().
        EXPECT_EQ(f->createInstance(QVariantList{}), nullptr);
        EXPECT_EQ(f->createInstance(QVariantList{QVariant(1)}), nullptr);
    }
}

TEST_F(RegistryTest, ShellsCarryTheirTitlesNamesAndToggleState)
{
    struct Case
    {
        const char* className;
        const char* text;       // pane title or action text
        const char* objectName; // empty: none expected
        bool checkable;
    };
    // A sample of the classes, chosen by name. The two pane actions have a null text, which means
    // that their text is not compared, and the checkable column is not read for panes.
    const Case cases[] = {
        {"MvMixerPane", "vivTimeline", "", false},
        {"MvPadPane", "vivPad", "vivPad", false},
        {"MvMixerPaneAction", nullptr, "", true},
        {"MvPadPaneAction", nullptr, "", true},
        {"MvPadFillFramesAction", "Fill Skipped Frames", "MvPadFillFramesAction", true},
        {"MvPadDeletePoseAction", "Delete Selected vivBlock", "MvPadDeletePoseAction", false},
        {"MvMasterSkimming", "Enable Previewing with Mouse", "MvMasterSkimming", true},
        {"MvMasterBake", "Bake vivTimelines to DS Keyframes", "", false},
        {"MvMasterBoneOffsetTool", "Adjust Character Rotational Offsets", "MvMasterBoneOffsetTool",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Goes through the global registry and not through m_plugin, so it also shows that loading
        // the plugin made the class known by name.
        DzClassFactory* f = DzClassFactory::findFactory(QLatin1String(c.className));
        ASSERT_NE(f, nullptr);
        std::unique_ptr<QObject> o(f->createInstance());
        EXPECT_EQ(o->objectName(), QLatin1String(c.objectName));
        // The object decides which checks apply: a pane has a title, while an action has a text
        // and a toggle state. The object name is checked for both before this.
        if (auto* pane = qobject_cast<DzPane*>(o.get())) {
            EXPECT_EQ(pane->getTitle(), QLatin1String(c.text));
        } else if (auto* action = qobject_cast<DzAction*>(o.get())) {
            if (c.text) {
                EXPECT_EQ(action->text(), QLatin1String(c.text));
            }
            EXPECT_EQ(action->isCheckable(), c.checkable);
        }
    }
    std::unique_ptr<QObject> skimming(
        DzClassFactory::findFactory(QStringLiteral("MvMasterSkimming"))->createInstance());
    // The description is separate from the action text and differs from it in one capital: With
    // here, with in the text above.
    EXPECT_EQ(static_cast<DzAction*>(skimming.get())->getDescription(),
              QStringLiteral("Enable Previewing With Mouse"));
    std::unique_ptr<QObject> pad(
        DzClassFactory::findFactory(QStringLiteral("MvPadZoomToFitAction"))->createInstance());
    EXPECT_EQ(static_cast<DzAction*>(pad.get())->getActionGroup(), QStringLiteral("vivPad"));
    std::unique_ptr<QObject> serial(
        DzClassFactory::findFactory(QStringLiteral("MvMixerSerial"))->createInstance());
    // The cast needs no check at run time, since the table lists this class as scene data and that
    // derives from DzBase. The name belongs to the object and is different from the class name the
    // factory is found by.
    EXPECT_EQ(static_cast<DzBase*>(serial.get())->getName(), QStringLiteral("MvMixer-data"));
    std::unique_ptr<QObject> padData(
        DzClassFactory::findFactory(QStringLiteral("MvPadElementData"))->createInstance());
    EXPECT_EQ(static_cast<DzBase*>(padData.get())->getName(), QStringLiteral("vivPadData"));
}
