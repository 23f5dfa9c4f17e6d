#include "qtappenvironment.h"

#include <QCoreApplication>

namespace {
// No widgets: the entries, and the plug-in's data classes the scene entry reads, need none.
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QCoreApplication>("fuzz_tests"));
} // namespace
