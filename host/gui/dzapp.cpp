/*
 * Builds the service managers and publishes the object through dzApp for code that holds no
 * pointer to it. Progress is a nesting counter that signals only at its outermost begin and end.
 */
#include "dzapp.h"

#include "dzappsettings.h"
#include "dzcontentmgr.h"
#include "dzhelpmgr.h"
#include "dzmainwindow.h"
#include "dzrendermgr.h"

#include <QtDebug>

DzApp* dzApp = nullptr;

// m_content is built from m_settings, so the settings member must stay declared before it.
DzApp::DzApp(const QString& settingsFile, QObject* parent)
    : QObject(parent), m_settings(new DzAppSettingsMgr(settingsFile, this)),
      m_content(new DzContentMgr(m_settings, this)), m_help(new DzHelpMgr(this)),
      m_render(new DzRenderMgr(this))
{
    if (dzApp)
        qWarning("DzApp: a second application object replaces the first");
    dzApp = this;
}

DzApp::~DzApp()
{
    // An object that was replaced earlier must not clear its successor's pointer.
    if (dzApp == this)
        dzApp = nullptr;
}

void DzApp::setInterface(DzMainWindow* mainWindow)
{
    m_mainWindow = mainWindow;
}

void DzApp::beginProgress(const QString& text)
{
    if (m_progressDepth++ == 0)
        emit progressStarted(text);
}

void DzApp::endProgress()
{
    if (m_progressDepth == 0)
        return;
    if (--m_progressDepth == 0)
        emit progressFinished();
}

QStringList DzApp::writeStateScript()
{
    DzScript script;
    emit saveStateScript(script);
    return script.getLines();
}
