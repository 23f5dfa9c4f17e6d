#pragma once

#include <QWidget>

class MvMasterLayout;

// The playhead: a small marker above the track at the panel's position. Dragging it moves the
// time, frame by frame, between 0 and the larger of the timeline's end and the play range's end.
class MvMasterPlayhead : public QWidget
{
    Q_OBJECT
public:
    explicit MvMasterPlayhead(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterPlayhead() override;

    bool isDragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MvMasterLayout* m_layout;
    bool m_dragging = false;
    int m_dragLimit = 0; // pixels, taken at the press
};
