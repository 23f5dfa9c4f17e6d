#pragma once
// What the pad's tests share: clip files made with the engine's builders, and a small host (the
// application services, a main window with the pad's actions and the pad pane docked in it).

#include "clipfile.h"
#include "clipstore.h"
#include "dzaction.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzclassfactory.h"
#include "dzmainwindow.h"
#include "dzplugin.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "mvpadpane.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

using namespace vivengine;

extern "C" DzPlugin* getPluginDefinition();

// Writes a one-second clip named name.mva into dir that turns the left forearm by angle degrees
// and moves the hip forward; returns its path.
inline QString writeTestClip(const QString& dir, const QString& name, float angle = 30.0f)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".mva"));
    const int handle = newClipHandle();
    addPositionKey(handle, "hip", 0, 0.0f, 99.24f, 0.0f);
    addPositionKey(handle, "hip", 1000, 0.0f, 99.24f, 20.0f);
    addRotationKey(handle, "lForeArm", 0, 0.0f, 0.0f, 1.0f, 0.0f);
    addRotationKey(handle, "lForeArm", 1000, angle, 0.0f, 1.0f, 0.0f);
    writeClipFile(handle, path.toStdString());
    return path;
}

// The pad inside a host: application services with their settings in a temporary folder, a main
// window holding the pad's twelve actions, and the pad pane docked in it.
class PadHost
{
public:
    PadHost()
    {
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("pad.ini")));
        m_window = std::make_unique<DzMainWindow>();
        m_app->setInterface(m_window.get());
        for (DzClassFactory* f : getPluginDefinition()->getClassFactories()) {
            const QMetaObject* mo = f->getMetaObject();
            if (mo && mo->inherits(&DzAction::staticMetaObject) &&
                QByteArray(mo->className()).startsWith("MvPad"))
                m_window->getActionMgr()->addAction(static_cast<DzAction*>(f->createInstance()));
        }
        m_pane = new MvPadPane;
        m_window->addPaneDock(m_pane, Qt::RightDockWidgetArea);
        m_window->getActionMgr()->initActions();
    }
    ~PadHost()
    {
        m_window.reset();
        m_app.reset();
    }
    PadHost(const PadHost&) = delete;
    PadHost& operator=(const PadHost&) = delete;

    MvPadPane* pane() const { return m_pane; }
    DzMainWindow* window() const { return m_window.get(); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzMainWindow> m_window;
    MvPadPane* m_pane = nullptr;
};

// A fake engine clock for the tests, in milliseconds.
struct FakeClock
{
    static inline int64_t nowMs = 0;
    static int64_t nowNs() { return nowMs * 1000000; }
    FakeClock()
    {
        nowMs = 0;
        setElapsedClock(&FakeClock::nowNs);
        setElapsedOrigin();
    }
    ~FakeClock()
    {
        setElapsedClock(nullptr);
        setElapsedOrigin();
    }
};
