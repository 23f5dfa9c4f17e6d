#pragma once

#include <QWidget>

#include <memory>

class MvTimelineEdit;

class MvMasterLayout;

// A crop handle on an edge of the active block: two small triangles pointing apart, red while
// the pointer is over it. The left and right handles are MvMasterLAdjuster and
// MvMasterRAdjuster; they differ in what a drag changes (dragTo).
//
// A press remembers the block's in-point, start and duration; the release clears the figure's
// keys over the span the block had at the press and asks for the delayed total-time trim.
// While a handle is held the layout is adjusting (no cue of the previous block).
class MvMasterAdjuster : public QWidget
{
    Q_OBJECT
public:
    explicit MvMasterAdjuster(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterAdjuster() override;

    MvMasterLayout* layout() const { return m_layout; }
    bool isHovered() const { return m_hovered; }
    bool isDragging() const { return m_dragging; }

    // The pointer operations the event handlers call. dragTo takes the pointer's x in the active
    // block (pixels from its left edge) and does nothing without a press.
    void press();
    virtual void dragTo(int xInBlock) = 0;
    void release();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    MvMasterLayout* m_layout;
    bool m_dragging = false;
    int m_startAtPress = 0;      // mStart, ms
    int m_blockStartAtPress = 0; // the block's start on the timeline (its x in ms)
    int m_durationAtPress = 0;   // mLength - mStart, ms

private:
    bool m_hovered = false;
    // A handle drag is one edit from the press to the release.
    std::unique_ptr<MvTimelineEdit> m_edit;
};
