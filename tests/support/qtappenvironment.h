#pragma once

// One Qt application object for the whole test program, made before the first test and
// destroyed after the last. App is QApplication where tests make widgets (they cannot exist
// without one), QCoreApplication where timers and signal spies only need an event loop.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

template <class App> class QtAppEnvironment : public ::testing::Environment
{
public:
    // name is the program name the application is given.
    explicit QtAppEnvironment(const char* name) : m_name(name) {}
    QtAppEnvironment(const QtAppEnvironment&) = delete;
    QtAppEnvironment& operator=(const QtAppEnvironment&) = delete;

    void SetUp() override
    {
        // The user's data folder (where the library keeps "My vivBlocks") is the test
        // program's own, for it and every program it starts.
        if (m_data.isValid())
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        // Made only when no other part of the test program made one.
        if (!QCoreApplication::instance())
            m_app = std::make_unique<App>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    // The application keeps these for its lifetime, so they live as long as it does.
    QByteArray m_name;
    int m_argc = 1;
    char* m_argv[2] = {m_name.data(), nullptr};
    std::unique_ptr<App> m_app;
    QTemporaryDir m_data;
};
