// The environment of a test program: one QApplication for the whole program, named after it
// (VIVANTO_TEST_PROGRAM), and with VIVANTO_TEST_PLUGIN_CLASSES the plug-in's classes registered
// as the host registers a loaded plug-in's, so scene files can make its scene and element data.
// The program's CMake function (vivanto_add_test_area) gives both.

#include "qtappenvironment.h"

#include <QApplication>

#ifdef VIVANTO_TEST_PLUGIN_CLASSES
#include "dzclassfactory.h"
#include "dzplugin.h"

// The plug-in's export, linked in directly.
extern "C" DzPlugin* getPluginDefinition();
#endif

namespace {

#ifdef VIVANTO_TEST_PLUGIN_CLASSES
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
#endif

const auto* const kApp =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>(VIVANTO_TEST_PROGRAM));
#ifdef VIVANTO_TEST_PLUGIN_CLASSES
const auto* const kClasses = ::testing::AddGlobalTestEnvironment(new PluginClasses);
#endif

} // namespace
