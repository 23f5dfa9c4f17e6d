#include "mvmasteradjuster.h"

#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"

#include <QPainter>

MvMasterAdjuster::MvMasterAdjuster(MvMasterLayout* layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    setFixedSize(kAdjusterWidth, kAdjusterHeight);
    setMask(mvPolygonMask(size(), {mvAdjusterRightTriangle(), mvAdjusterLeftTriangle()}));
}

MvMasterAdjuster::~MvMasterAdjuster() = default;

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
