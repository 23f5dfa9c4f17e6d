#pragma once

#include "dzmainwindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DzAppSettingsMgr;
class DzContentMgr;
class DzHelpMgr;
class DzRenderMgr;

// A script the application writes its state into when it quits, for listeners that want to add
// their own lines. This host does not run it; it only collects lines.
class DzScript : public QObject
{
    Q_OBJECT
public:
    explicit DzScript(QObject* parent = nullptr) : QObject(parent) {}
    void addLine(const QString& line) { m_lines.append(line); }
    QStringList getLines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The application's services. One exists while the host runs, reachable as dzApp; it must be
// made after the Qt application object. The managers live as long as the DzApp.
class DzApp : public QObject
{
    Q_OBJECT
public:
    // settingsFile: the INI file of the application settings (created on the first write).
    explicit DzApp(const QString& settingsFile, QObject* parent = nullptr);
    ~DzApp() override;

    // The main window; null while the application runs without one (command-line use, tests).
    DzMainWindow* getInterface() const { return m_mainWindow; }
    // Not owned; the window leaves by itself when destroyed.
    void setInterface(DzMainWindow* mainWindow);

    DzAppSettingsMgr* getAppSettingsMgr() const { return m_settings; }
    DzContentMgr* getContentMgr() const { return m_content; }
    DzHelpMgr* getHelpMgr() const { return m_help; }
    DzRenderMgr* getRenderMgr() const { return m_render; }

    // True while a progress is shown (a long operation such as loading or rendering runs).
    // Progresses nest: each beginProgress needs one endProgress.
    bool progressIsActive() const { return m_progressDepth > 0; }
    void beginProgress(const QString& text);
    // Without an open progress, does nothing.
    void endProgress();

    // Emits saveStateScript with a fresh script and gives its lines.
    QStringList writeStateScript();

signals:
    void saveStateScript(DzScript& script);
    // The first beginProgress and the last endProgress.
    void progressStarted(const QString& text);
    void progressFinished();

private:
    QPointer<DzMainWindow> m_mainWindow;
    DzAppSettingsMgr* m_settings;
    DzContentMgr* m_content;
    DzHelpMgr* m_help;
    DzRenderMgr* m_render;
    int m_progressDepth = 0;
};

// The application; null when none exists.
extern DzApp* dzApp;
