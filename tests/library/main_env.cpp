/*
 * Registers the QApplication environment during static initialization, before the tests run.
 */
#include "qtappenvironment.h"

#include <QApplication>

namespace {
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>("library_tests"));
} // namespace
