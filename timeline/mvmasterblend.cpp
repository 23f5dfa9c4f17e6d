/*
 * Lets the user drag the end of the active block's fade. Mouse events lead to press, dragTo and
 * release; dragTo writes the new fade length straight into the block and previews the result,
 * while the edit held in m_edit spans the drag.
 */
#include "mvmasterblend.h"

#include "clipstore.h"
#include "mvblockedit.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimelinetext.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"

#include <QMouseEvent>
#include <QPainter>

using namespace vivengine;

namespace {
// The preview after a blend drag looks this far past the end of the fade (ms).
constexpr int kSkimPastBlend = 35;
} // namespace

MvMasterBlend::MvMasterBlend(MvMasterLayout* layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    setFixedSize(kBlendWidth, kBlendHeight);
    // Outside the mask the widget neither paints nor receives the mouse, so only the shape itself
    // can be grabbed.
    setMask(mvPolygonMask(size(), {mvBlendShape()}));
}

MvMasterBlend::~MvMasterBlend()
{
    if (m_edit)
        m_edit->dismiss();
}

void MvMasterBlend::press()
{
    m_dragging = true;
    m_edit = std::make_unique<MvTimelineEdit>(m_layout->master(), m_layout->figure(),
                                              MvTimelineText::blendVivBlock());
    m_layout->setAdjusting(true);
}

void MvMasterBlend::release()
{
    m_dragging = false;
    m_layout->setAdjusting(false);
    m_edit.reset();
}

void MvMasterBlend::dragTo(int xInBlock)
{
    // The active block is looked up on each move, and a move without a press or without a block
    // changes nothing.
    MvMasterBlock* block = m_layout->activeBlock();
    if (!m_dragging || !block)
        return;
    MvBlock* b = block->block();
    const MvTrackScale& s = m_layout->scale();
    const int x = mvBlendHandleX(xInBlock, block->width(), mvPassLength(*b), s);
    b->mBlendIn = s.ms(x);
    // The handle sits 4 pixels left of the fade's end: a block at 100 and an x of 30 place it at
    // 126.
    move(block->x() + x - 4, this->y());
    // Runs after mBlendIn is set, because the time depends on it: a block start of 1000 and a fade
    // of 300 preview 1335.
    m_layout->skim(s.ms(block->x()) + b->mBlendIn + kSkimPastBlend);
}

void MvMasterBlend::mousePressEvent(QMouseEvent*)
{
    press();
}

void MvMasterBlend::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void MvMasterBlend::mouseMoveEvent(QMouseEvent* event)
{
    MvMasterBlock* block = m_layout->activeBlock();
    if (block)
        dragTo(x() + event->position().toPoint().x() - block->x());
}

void MvMasterBlend::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    repaint();
}

void MvMasterBlend::leaveEvent(QEvent*)
{
    m_hovered = false;
    repaint();
}

void MvMasterBlend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = m_hovered ? QColor(Qt::red) : QColor(Qt::black);
    p.setPen(face);
    p.setBrush(face);
    p.drawPolygon(mvBlendShape());
}
