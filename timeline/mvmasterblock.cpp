#include "mvmasterblock.h"

#include "clipstore.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterlayout.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"

#include <QMouseEvent>
#include <QPainter>

MvMasterBlock::MvMasterBlock(MvMasterLayout* layout, std::unique_ptr<MvBlock> block,
                             QWidget* parent)
    : QWidget(parent), m_layout(layout), m_block(std::move(block))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    updateSize();
    mvSetOnlineHelp(this, mvBlockHelpText(QString::fromStdString(m_block->mName)));
}

MvMasterBlock::~MvMasterBlock() = default;

QString MvMasterBlock::label() const
{
    return mvBlockLabel(QString::fromStdString(m_block->mName));
}

int MvMasterBlock::duration() const
{
    return static_cast<int>(int64_t(m_block->mLength) - m_block->mStart);
}

void MvMasterBlock::updateSize()
{
    // A block that lasts nothing still gets a pixel, so it can be seen and reached.
    setFixedSize(qMax(1, mvBlockWidth(*m_block)), MvMasterLayout::kBlockHeight);
}

void MvMasterBlock::mouseMoveEvent(QMouseEvent* event)
{
    m_layout->skim(mvPxToMs(x() + event->position().toPoint().x()));
}

void MvMasterBlock::enterEvent(QEnterEvent*)
{
    m_layout->master()->setOverBlock(true);
}

void MvMasterBlock::leaveEvent(QEvent*)
{
    m_layout->master()->setOverBlock(false);
}

void MvMasterBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool marked = m_layout->activeBlock() == this || m_layout->isSelected(this);
    p.setPen(marked ? QColor(Qt::black) : mvGray());
    p.setBrush(mvBlockColor());
    p.drawRoundedRect(mvBlockFaceRect(size()), kBlockRoundX, kBlockRoundY, Qt::RelativeSize);

    p.setPen(Qt::black);
    for (int x : mvPassMarks(*m_block))
        p.drawLine(x, 4, x, height() - 4);

    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width() - 1, height() - 1), Qt::AlignCenter, label());
}

void MvMasterBlock::resizeEvent(QResizeEvent*)
{
    setMask(mvRoundedRectMask(size()));
}
