/*
 * Registers a Qt application environment during static initialisation; GoogleTest owns it.
 */
#include "qtappenvironment.h"

namespace {
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QCoreApplication>("host_tests"));
} // namespace
