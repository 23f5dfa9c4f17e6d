#include "qtappenvironment.h"

#include <QApplication>

namespace {
// The plug-in's data classes may want widgets, as they do in the host.
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>("fuzz_tests"));
} // namespace
