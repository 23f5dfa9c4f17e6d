#pragma once

#include <QWidget>

class MvMasterLayout;

// A crop handle on an edge of the active block: two small triangles pointing apart, red while
// the pointer is over it. The left and right handles are MvMasterLAdjuster and
// MvMasterRAdjuster.
class MvMasterAdjuster : public QWidget
{
    Q_OBJECT
public:
    explicit MvMasterAdjuster(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterAdjuster() override;

    MvMasterLayout* layout() const { return m_layout; }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MvMasterLayout* m_layout;
    bool m_hovered = false;
};
