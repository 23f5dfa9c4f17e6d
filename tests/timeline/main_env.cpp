/*
 * Registers the QApplication environment during static initialisation, before any test runs.
 */
#include "qtappenvironment.h"

#include <QApplication>

namespace {
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>("timeline_tests"));
} // namespace
