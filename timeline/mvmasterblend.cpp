#include "mvmasterblend.h"

#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"

#include <QPainter>

MvMasterBlend::MvMasterBlend(MvMasterLayout* layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    setFixedSize(kBlendWidth, kBlendHeight);
    setMask(mvPolygonMask(size(), {mvBlendShape()}));
}

MvMasterBlend::~MvMasterBlend() = default;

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
