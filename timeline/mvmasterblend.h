#pragma once

#include <QWidget>

class MvMasterLayout;

// The blend handle under the active block: a diamond at the end of the block's blend-in, red
// while the pointer is over it.
class MvMasterBlend : public QWidget
{
    Q_OBJECT
public:
    explicit MvMasterBlend(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterBlend() override;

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
