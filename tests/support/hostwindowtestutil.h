#pragma once
// A pane test in a host with its application object and main window (settings in a folder of
// the test's own; the window's viewport and action managers), for the tests whose subject reaches
// them: the trajectory's viewport overlay, the pane's actions and menus. The window is made after
// the scene's reset and before the pane, as in the host, and goes after the pane.
//
//   class TrajectoryInHost : public InHostWindow<Trajectory> { ... };

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzviewportmgr.h"
#include "panetestutil.h"

#include <QTemporaryDir>

#include <memory>

template <class Base> class InHostWindow : public Base
{
protected:
    void openWindow() override
    {
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<DzApp>(dir.filePath(QStringLiteral("settings.ini")));
        window = std::make_unique<DzMainWindow>();
        app->setInterface(window.get());
        mgr = window->getViewportMgr();
    }
    void closeWindow() override
    {
        window.reset();
        app.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<DzApp> app;
    std::unique_ptr<DzMainWindow> window;
    DzViewportMgr* mgr = nullptr;
};
