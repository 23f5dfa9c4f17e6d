#include "dzclassfactory.h"
#include "dzplugin.h"
#include "qtappenvironment.h"

#include <QApplication>

// The plug-in's export, linked in directly.
extern "C" DzPlugin* getPluginDefinition();

namespace {

// The scene reader finds the pad's classes through the registry, as it does once the host has
// loaded the plug-in.
class PadFactories : public ::testing::Environment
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

const auto* const kApp =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>("pad_tests"));
const auto* const kFactories = ::testing::AddGlobalTestEnvironment(new PadFactories);

} // namespace
