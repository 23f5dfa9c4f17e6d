/*
 * Turns mouse events on a crop handle into press, dragTo and release, with m_dragging joining the
 * three. The edit opened by press stays in m_edit until release has cleared the keys, so the whole
 * drag falls within it.
 */
#include "mvmasteradjuster.h"

#include "clipstore.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimelinetext.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"

#include <QMouseEvent>
#include <QPainter>

using namespace vivengine;

MvMasterAdjuster::MvMasterAdjuster(MvMasterLayout* layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    setFixedSize(kAdjusterWidth, kAdjusterHeight);
}

MvMasterAdjuster::~MvMasterAdjuster()
{
    if (m_edit)
        m_edit->dismiss();
}

void MvMasterAdjuster::press()
{
    MvMasterBlock* block = m_layout->activeBlock();
    if (!block)
        return;
    // Set only once an active block is found; release relies on this and returns if no drag began.
    m_dragging = true;
    m_edit = std::make_unique<MvTimelineEdit>(m_layout->master(), m_layout->figure(),
                                              MvTimelineText::cropVivBlock());
    m_startAtPress = block->block()->mStart;
    m_blockStartAtPress = m_layout->scale().ms(block->x());
    m_durationAtPress = block->duration();
    m_layout->setAdjusting(true);
}

void MvMasterAdjuster::release()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_layout->setAdjusting(false);
    // The span comes from the values saved at the press: a start of 1000 and a duration of 400
    // clear 1000 to 1400, however far the drag went. With no active block left, only this step is
    // skipped.
    if (MvMasterBlock* block = m_layout->activeBlock())
        m_layout->clearKeys(*block->block(), m_blockStartAtPress,
                            m_blockStartAtPress + m_durationAtPress);
    m_layout->master()->askForTrim();
    m_edit.reset();
}

void MvMasterAdjuster::mousePressEvent(QMouseEvent*)
{
    press();
}

void MvMasterAdjuster::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void MvMasterAdjuster::mouseMoveEvent(QMouseEvent* event)
{
    MvMasterBlock* block = m_layout->activeBlock();
    // The event's x is relative to the handle: a handle at 120, a pointer at 3 and a block at 100
    // give 23.
    if (m_dragging && block)
        dragTo(x() + event->position().toPoint().x() - block->x());
}

void MvMasterAdjuster::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    repaint();
}

void MvMasterAdjuster::leaveEvent(QEvent*)
{
    m_hovered = false;
    repaint();
}

void MvMasterAdjuster::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = m_hovered ? QColor(Qt::red) : QColor(Qt::black);
    p.setPen(face);
    p.setBrush(face);
    p.drawPolygon(mvAdjusterRightTriangle());
    p.drawPolygon(mvAdjusterLeftTriangle());
}
