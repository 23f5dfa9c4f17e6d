// The library's entry surface: the two exports, the plug-in definition and the class registry.

#include "dzguid.h"
#include "dzplugin.h"
#include "mvclassfactory.h"
#include "mvplugintext.h"

#include "mvmasteractions.h"
#include "mvmasterbake.h"
#include "mvmasterboneoffset.h"
#include "mvmasterfootoffset.h"
#include "mvmixerpane.h"
#include "mvmixerpaneaction.h"
#include "mvmixerserial.h"
#include "mvpadactions.h"
#include "mvpadelementdata.h"
#include "mvpadlayer.h"
#include "mvpadnodedata.h"
#include "mvpadpane.h"
#include "mvpadpaneaction.h"
#include "mvpadpose.h"

#include <memory>
#include <vector>

namespace {

// Each line defines a factory type named after its argument, so MvMixerPane yields
// MvMixerPaneFactory, the type the Registry constructor passes to add or addLegacy. A line here
// registers nothing by itself: a new class needs both this declaration and a registration with its
// own identity. The class must have a meta-object and be constructible without arguments, since
// the factory uses both.
MV_DECLARE_CLASS_FACTORY(MvMixerPane)
MV_DECLARE_CLASS_FACTORY(MvMixerPaneAction)
MV_DECLARE_CLASS_FACTORY(MvPadPane)
MV_DECLARE_CLASS_FACTORY(MvPadPaneAction)
MV_DECLARE_CLASS_FACTORY(MvPadFillFramesAction)
MV_DECLARE_CLASS_FACTORY(MvPadExtendFramesAction)
MV_DECLARE_CLASS_FACTORY(MvPadZoomToFitAction)
MV_DECLARE_CLASS_FACTORY(MvPadResetViewAction)
MV_DECLARE_CLASS_FACTORY(MvPadCenterViewAction)
MV_DECLARE_CLASS_FACTORY(MvPadAddLayerAction)
MV_DECLARE_CLASS_FACTORY(MvPadDeleteLayerAction)
MV_DECLARE_CLASS_FACTORY(MvPadRenameLayerAction)
MV_DECLARE_CLASS_FACTORY(MvPadClearLayerAction)
MV_DECLARE_CLASS_FACTORY(MvPadClearLayerAnimationAction)
MV_DECLARE_CLASS_FACTORY(MvPadDeletePoseAction)
MV_DECLARE_CLASS_FACTORY(MvPadUpdatePoseAction)
MV_DECLARE_CLASS_FACTORY(MvMasterKeysToBlock)
MV_DECLARE_CLASS_FACTORY(MvMasterClearKeys)
MV_DECLARE_CLASS_FACTORY(MvMasterTrimTimeline)
MV_DECLARE_CLASS_FACTORY(MvMasterSkimming)
MV_DECLARE_CLASS_FACTORY(MvMasterHor)
MV_DECLARE_CLASS_FACTORY(MvMasterFacing)
MV_DECLARE_CLASS_FACTORY(MvMasterIntHor)
MV_DECLARE_CLASS_FACTORY(MvMasterMaskFingers)
MV_DECLARE_CLASS_FACTORY(MvMasterFootOffset)
MV_DECLARE_CLASS_FACTORY(MvMasterBoneOffsetTool)
MV_DECLARE_CLASS_FACTORY(MvMasterBoneOffsetClear)
MV_DECLARE_CLASS_FACTORY(MvMasterBoneOffsetNone)
MV_DECLARE_CLASS_FACTORY(MvMasterBoneOffsetV4_V3)
MV_DECLARE_CLASS_FACTORY(MvMasterBoneOffsetV4_A3)
MV_DECLARE_CLASS_FACTORY(MvMasterBake)
MV_DECLARE_CLASS_FACTORY(MvMasterPlantFeet)
MV_DECLARE_CLASS_FACTORY(MvPadElementData)
MV_DECLARE_CLASS_FACTORY(MvPadLayer)
MV_DECLARE_CLASS_FACTORY(MvPadPose)
MV_DECLARE_CLASS_FACTORY(MvPadNodeData)
MV_DECLARE_CLASS_FACTORY(MvMixerSerial)

// Legacy class identifiers of the pad's data classes, four consecutive numbers.
constexpr quint32 kPadLegacyIdBase = 0x4D760101;

// Everything the library keeps for its lifetime, built in one place so the order is fixed:
// process-wide containers first (members declared before m_plugin), then the definition, then the
// factories in registration order; torn down in reverse.
class Registry
{
public:
    // Fills in the definition first, then registers the factories one by one. The order of the
    // calls below is the order in which the definition receives them, and the destructor relies on
    // it too.
    Registry() : m_plugin(QStringLiteral("Vivanto"), QString(), QString())
    {
        m_plugin.setAuthor(QStringLiteral("Movaro LLC"));
        m_plugin.setVersion(0x0100001E);
        m_plugin.setDescription(MvPluginText::pluginDescription());

        // These identities name the classes in saved scene files: never change them.
        add<MvMixerPaneFactory>("{951185FD-B636-48B8-B393-3454CDEABBE3}");
        // The type and the string on a line form a pair. Exchanging two strings still compiles,
        // but gives each class the other's identity. A new class needs a fresh GUID that no other
        // line uses.
        add<MvMixerPaneActionFactory>("{26A50D0B-382B-4E1D-97AE-59D57B148E69}");
        add<MvPadPaneFactory>("{12662E08-B0D8-46E4-8028-DD3CACC6E0AB}");
        add<MvPadPaneActionFactory>("{163A7D99-09B5-40D0-BC4A-527D95CAF21A}");
        add<MvPadFillFramesActionFactory>("{690696CC-E7B4-42C3-B105-ED132662AEE3}");
        add<MvPadExtendFramesActionFactory>("{96D39463-530E-4E74-83AF-8B3E91EAA54C}");
        add<MvPadZoomToFitActionFactory>("{6C9DA2EA-74CC-4378-8842-79C3BB51EDA6}");
        add<MvPadResetViewActionFactory>("{2881646B-5BC2-4692-A4AC-D02BB5DBD705}");
        add<MvPadCenterViewActionFactory>("{94A6411C-5419-497A-AD82-39C98DF6842A}");
        add<MvPadAddLayerActionFactory>("{2F708865-2DD4-488C-9028-3EE532701826}");
        add<MvPadDeleteLayerActionFactory>("{ECF52591-DBF7-4DEA-93DE-60B84AFA44EB}");
        add<MvPadRenameLayerActionFactory>("{2D3A09E9-5D8F-4065-9278-F98A21CCDC71}");
        add<MvPadClearLayerActionFactory>("{44A4AC0C-C36E-4DA2-A967-0026F104E0F9}");
        add<MvPadClearLayerAnimationActionFactory>("{1C75283A-0CEA-445D-83CA-E29688C1BC37}");
        add<MvPadDeletePoseActionFactory>("{5A966C28-5EB8-4044-A7FC-1A75B2E1D587}");
        add<MvPadUpdatePoseActionFactory>("{050B3A60-CB51-45FC-9C82-1A4393F477F8}");
        add<MvMasterKeysToBlockFactory>("{10823F45-1E49-4A61-B355-37686F3B16A5}");
        add<MvMasterClearKeysFactory>("{25A74C0C-912C-446F-BD83-569BB48D791F}");
        add<MvMasterTrimTimelineFactory>("{C74C607A-1583-4DCD-844F-E9122702F2F1}");
        add<MvMasterSkimmingFactory>("{963A359E-406C-41D9-A119-F49C8198EF42}");
        add<MvMasterHorFactory>("{653EA144-C9A1-40E9-997C-3E23BE71076A}");
        add<MvMasterFacingFactory>("{BF2857BE-EC8C-4BF4-9A63-774B061194F8}");
        add<MvMasterIntHorFactory>("{53E6B927-6A75-462A-9BA8-88F8D88ED6BA}");
        add<MvMasterMaskFingersFactory>("{E33755FF-E65B-42ED-9897-5075C15F30A9}");
        add<MvMasterFootOffsetFactory>("{833898E6-7A44-4C0D-A890-392B58771DE4}");
        // Every bone offset entry has its own class and GUID because a factory builds its class
        // without arguments, and its entry that takes arguments returns null. What sets one entry
        // apart therefore has to come from the class itself.
        add<MvMasterBoneOffsetToolFactory>("{E1DAE1E6-64BF-40C6-8ED8-FFDE6A4D6962}");
        add<MvMasterBoneOffsetClearFactory>("{7C1ED96B-2D00-4321-BF7C-3E4DBF29401E}");
        add<MvMasterBoneOffsetNoneFactory>("{0C8A7F62-6FCE-4236-8659-38B940AB69B6}");
        add<MvMasterBoneOffsetV4_V3Factory>("{6C9D6631-202B-4DE2-942C-919760DABBC2}");
        add<MvMasterBoneOffsetV4_A3Factory>("{F1CC4AB7-FAE1-4980-942B-027B8737253E}");
        add<MvMasterBakeFactory>("{F38B0A45-86E9-44F2-8E00-D7F5F90560FB}");
        add<MvMasterPlantFeetFactory>("{4DE1888C-4EBB-4972-883E-226ED5D6B1E3}");
        // The offset is part of each class's identity, not a mere position in the list:
        // MvPadElementData is 0x4D760101 and MvPadNodeData, at +3, is 0x4D760104. Moving a line is
        // harmless to the identity as long as its offset moves along with it; renumbering is not.
        addLegacy<MvPadElementDataFactory>(kPadLegacyIdBase + 0);
        addLegacy<MvPadLayerFactory>(kPadLegacyIdBase + 1);
        addLegacy<MvPadPoseFactory>(kPadLegacyIdBase + 2);
        addLegacy<MvPadNodeDataFactory>(kPadLegacyIdBase + 3);
        // Takes a full GUID through add, so the legacy numbers stay limited to the four pad data
        // classes above.
        add<MvMixerSerialFactory>("{DEFEA64A-4799-4DF3-ABE5-197D48A46A93}");
    }

    // Destroys the factories from the last registered to the first. The explicit loop is needed
    // because the standard does not fix the order in which a vector destroys its elements. The
    // definition still exists while this runs.
    ~Registry()
    {
        while (!m_factories.empty())
            m_factories.pop_back();
    }

    // The pointer leads into the registry itself, so the caller does not own it and it is valid
    // only while the registry exists.
    DzPlugin* plugin() { return &m_plugin; }

private:
    // Builds a factory of type F with the GUID parsed from its text form, then hands it to
    // addFactory, which does the registering.
    template <class F> void add(const char* guid)
    {
        addFactory(std::make_unique<F>(DzGUID::fromString(QLatin1String(guid))));
    }
    // Differs from add only in deriving the GUID from a 32-bit class number; from addFactory on,
    // both kinds are treated alike.
    template <class F> void addLegacy(quint32 legacyId)
    {
        addFactory(std::make_unique<F>(DzGUID::fromLegacyClassID(legacyId)));
    }
    void addFactory(std::unique_ptr<DzClassFactory> factory)
    {
        // The raw pointer has to be taken before the move below, which leaves factory null. It
        // stays valid when the vector grows, because only the unique_ptr objects are relocated,
        // not the factories they point to.
        m_plugin.addClassFactory(factory.get());
        m_factories.push_back(std::move(factory));
    }

    // Declared before m_factories so that it is constructed earlier and destroyed later than the
    // vector.
    DzPlugin m_plugin;
    // Sole owner of the factories; the definition is given plain pointers to the same objects.
    // Kept in registration order for the destructor.
    std::vector<std::unique_ptr<DzClassFactory>> m_factories;
};

// Built while the library initialises, before the host calls either export.
Registry registry;

} // namespace

// Reports the SDK version fixed when the library was compiled, without touching the registry.
DZ_PLUGIN_EXPORT unsigned int getSDKVersion()
{
    return DZ_SDK_VERSION;
}

// Gives the same address at every call, that of the definition inside the static registry, so the
// host must not delete it.
DZ_PLUGIN_EXPORT DzPlugin* getPluginDefinition()
{
    return registry.plugin();
}
