#pragma once

#include <QWidget>

#include <memory>

class MvBlock;
class MvMasterLayout;

// The widget of one placed block: a rounded bar as wide as the block lasts (40 pixels a second),
// 28 high, labelled with the clip's name, with a mark at every pass of a looping block. It owns
// the block's own MvBlock, a copy of the clip's.
//
// Hovering it previews the figure at the pointer's time (a skim) and holds previews from being
// restored while the pointer stays over it.
class MvMasterBlock : public QWidget
{
    Q_OBJECT
public:
    MvMasterBlock(MvMasterLayout* layout, std::unique_ptr<MvBlock> block,
                  QWidget* parent = nullptr);
    ~MvMasterBlock() override;

    MvMasterLayout* layout() const { return m_layout; }
    MvBlock* block() const { return m_block.get(); }
    // What the face shows (see mvBlockLabel).
    QString label() const;
    // mLength - mStart, ms.
    int duration() const;
    // Gives the widget its fixed size from the block's timing.
    void updateSize();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MvMasterLayout* m_layout;
    std::unique_ptr<MvBlock> m_block;
};
