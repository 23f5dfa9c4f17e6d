/*
 * One flag keeps renders from nesting; it changes before each signal, so slots see the new state.
 */
#include "dzrendermgr.h"

DzRenderMgr::DzRenderMgr(QObject* parent) : QObject(parent) {}

bool DzRenderMgr::beginRender()
{
    if (m_rendering)
        return false;
    m_rendering = true;
    emit renderStarting();
    return true;
}

void DzRenderMgr::endRender(bool succeeded)
{
    if (!m_rendering)
        return;
    m_rendering = false;
    emit renderFinished(succeeded);
}
