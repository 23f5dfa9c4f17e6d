#pragma once

#include <QWidget>

class MvMasterLayout;

// The contents of a track view: the surface the blocks, the playhead and the handles sit on. It
// draws what the layout draws behind them and hands pointer events to the layout in contents
// coordinates. It takes text drops (a library tile, a block of the timeline) for the layout.
class MvMasterTrack : public QWidget
{
    Q_OBJECT
public:
    explicit MvMasterTrack(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterTrack() override;

    MvMasterLayout* layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // While a drag is over it the layout shows where the drop would land (dragHover).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    MvMasterLayout* m_layout;
};
