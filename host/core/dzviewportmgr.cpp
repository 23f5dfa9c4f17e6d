/*
 * Counts nested manipulations and signals only at the outermost start and end, then asks for a
 * redraw.
 */
#include "dzviewportmgr.h"

DzViewportMgr::DzViewportMgr(QObject* parent) : QObject(parent) {}

void DzViewportMgr::startManipulation()
{
    if (m_depth++ == 0)
        emit manipulationStarted();
}

void DzViewportMgr::endManipulation()
{
    if (m_depth == 0)
        return;
    if (--m_depth == 0) {
        emit manipulationFinished();
        emit updateRequested();
    }
}
