/*
 * Registers the shared Qt environment during static initialisation; GoogleTest owns it.
 */
#include "qtapp.h"

namespace {
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
} // namespace
