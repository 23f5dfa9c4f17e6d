/*
 * Paints key ticks over the base slider's own drawing, asking markX() for each position so the
 * ticks follow the current style's groove and handle sizes.
 */
#include "dzkeyslider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

DzKeySlider::DzKeySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void DzKeySlider::setMarks(const QList<int>& frames)
{
    if (frames == m_marks)
        return;
    m_marks = frames;
    update();
}

int DzKeySlider::markX(int frame) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels the groove less half a handle at each end.
    const int span = groove.width() - handle.width();
    const int clamped = std::clamp(frame, minimum(), maximum());
    // With a groove at x 0 and 210 wide, a handle 10 wide and a range of 0 to 100, span is 200 and
    // frame 50 gives 0 + 5 + 100 = 105.
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, span);
}

void DzKeySlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (m_marks.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(210, 60, 40), 2.0));
    const int bottom = height() - 2;
    for (int frame : m_marks) {
        // markX() would clamp such a frame and draw a tick at an end that has no key.
        if (frame < minimum() || frame > maximum())
            continue;
        const int x = markX(frame);
        painter.drawLine(x, bottom - 5, x, bottom);
    }
}
