#include "dzclassfactory.h"
#include "dzplugin.h"
#include "qtappenvironment.h"

#include <QApplication>

extern "C" DzPlugin* getPluginDefinition();

namespace {

// The plug-in is linked in; its classes are registered as the host registers a loaded plug-in's,
// so scene files can make its scene data.
class PluginClasses : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
            DzClassFactory::registerFactory(f);
    }
    void TearDown() override
    {
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
            DzClassFactory::unregisterFactory(f);
    }
};

const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>("pane_tests"));
const auto* const kClasses = ::testing::AddGlobalTestEnvironment(new PluginClasses);

} // namespace
