// One Qt application object for the host tests (timers and signal spies need an event loop).
// Made only when no other part of the test program made one.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class HostAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "host_tests";
            static char* argv[] = {name, nullptr};
            m_app = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new HostAppEnvironment);
} // namespace
