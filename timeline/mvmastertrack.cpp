/*
 * Gives the layout a surface to paint on and passes pointer and drag events on to it. The widget
 * keeps no state but the layout pointer; positions are handed over in its own coordinates. A text
 * drag is accepted on entering and on each move, and whether it can really be used is decided by
 * dropText at the drop.
 */
#include "mvmastertrack.h"

#include "mvmasterlayout.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

MvMasterTrack::MvMasterTrack(MvMasterLayout* layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    setAutoFillBackground(false);
    setAcceptDrops(true);
}

MvMasterTrack::~MvMasterTrack() = default;

void MvMasterTrack::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    m_layout->drawContents(p, event->rect());
}

void MvMasterTrack::mousePressEvent(QMouseEvent* event)
{
    m_layout->pointerPressed(event->position().toPoint());
}

void MvMasterTrack::mouseMoveEvent(QMouseEvent* event)
{
    m_layout->pointerMoved(event->position().toPoint());
}

void MvMasterTrack::mouseReleaseEvent(QMouseEvent* event)
{
    m_layout->pointerReleased(event->position().toPoint());
}

void MvMasterTrack::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without text is left unaccepted, so it cannot be dropped here.
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    m_layout->dragHover(event->mimeData()->text(), event->source(), event->position().toPoint());
}

void MvMasterTrack::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    m_layout->dragHover(event->mimeData()->text(), event->source(), event->position().toPoint());
}

void MvMasterTrack::dragLeaveEvent(QDragLeaveEvent*)
{
    m_layout->dragLeft();
}

void MvMasterTrack::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event when a drag ends in a drop, so the hover state is ended here, before
    // the timeline changes.
    m_layout->dragLeft();
    if (m_layout->dropText(event->mimeData()->text(), event->source(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}
