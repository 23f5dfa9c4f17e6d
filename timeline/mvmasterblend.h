#pragma once

#include <QWidget>

#include <memory>

class MvTimelineEdit;

class MvMasterLayout;

// The blend handle under the active block: a diamond at the end of the block's blend-in, red
// while the pointer is over it. Dragging it sets the blend-in (the cross-fade from the previous
// block) to where the pointer is, within the block and one pass, and previews the figure just
// after the fade.
class MvMasterBlend : public QWidget
{
    Q_OBJECT
public:
    explicit MvMasterBlend(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterBlend() override;

    MvMasterLayout* layout() const { return m_layout; }
    bool isHovered() const { return m_hovered; }
    bool isDragging() const { return m_dragging; }

    // The pointer operations the event handlers call. dragTo takes the pointer's x in the active
    // block (pixels from its left edge).
    void press();
    void dragTo(int xInBlock);
    void release();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MvMasterLayout* m_layout;
    bool m_dragging = false;
    bool m_hovered = false;
    // A drag is one edit from the press to the release.
    std::unique_ptr<MvTimelineEdit> m_edit;
};
