/*
 * Draws the playhead marker and turns a drag on it into scrubbing of the layout. A press fixes the
 * drag limit, and moves until the release pass a pixel and that limit to scrubTo.
 */
#include "mvmasterplayhead.h"

#include "mvcolours.h"
#include "mvmasterlayout.h"
#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"

#include <QMouseEvent>
#include <QPainter>

MvMasterPlayhead::MvMasterPlayhead(MvMasterLayout* layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    setFixedSize(kPlayheadWidth, kPlayheadHeight);
    setMask(mvPolygonMask(size(), {mvPlayheadShape()}));
}

MvMasterPlayhead::~MvMasterPlayhead() = default;

void MvMasterPlayhead::mousePressEvent(QMouseEvent*)
{
    m_dragging = true;
    m_dragLimit = m_layout->dragLimitPx();
}

void MvMasterPlayhead::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void MvMasterPlayhead::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The event position is relative to this widget, which itself moves along the track, so x() is
    // added to get a position in the parent.
    m_layout->scrubTo(x() + event->position().toPoint().x(), m_dragLimit);
}

void MvMasterPlayhead::leaveEvent(QEvent*) {}

void MvMasterPlayhead::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(mvPlayheadColor());
    p.setBrush(mvPlayheadColor());
    p.drawPolygon(mvPlayheadShape());
}
