#pragma once

#include "mvtimescale.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class MvTimelineEdit;

namespace vivengine {
class MvBlock;
}
class MvMasterLayout;
class QMenu;

// The widget of one placed block: a rounded bar as wide as the block lasts at its view's zoom,
// 28 high, labelled with the clip's name, with a mark at every pass of a looping block. It owns
// the block's own MvBlock, a copy of the clip's.
//
// Pointer: hovering previews the figure at the pointer's time (a skim) and holds previews from
// being restored while the pointer stays over it. Dragging it slides it in time when the
// panel's "slide" button is on; otherwise it starts a copy drag with the text "MvMasterBlock"
// and the block as source, which a timeline takes as a move and the library as a removal.
// Releasing the button selects it (Shift or Control adds to the selection) and makes it the
// active block; the right button then offers "Properties", as a double click does. Delete or
// Backspace removes the selected blocks.
class MvMasterBlock : public QWidget
{
    Q_OBJECT
public:
    MvMasterBlock(MvMasterLayout* layout, std::unique_ptr<vivengine::MvBlock> block,
                  QWidget* parent = nullptr);
    ~MvMasterBlock() override;

    // The block of a drag's source: the source itself when it is a block placed on a timeline
    // of this system, else null (a drag from another application has no source; other widgets,
    // and blocks taken off their timeline, are not placed blocks).
    static MvMasterBlock* fromDragSource(QObject* source);

    MvMasterLayout* layout() const { return m_layout; }
    // The block's own clip record (owned by the widget).
    vivengine::MvBlock* block() const { return m_block.get(); }
    vivengine::MvBlock* clip() const { return m_block.get(); }
    // Whether the block is on its timeline (a removed block is hidden until it is destroyed).
    bool isPlaced() const;
    // The name the face shows (see mvBlockFullLabel), elided in the middle to the face's width;
    // the tooltip has the whole name, the length and the speed (mvBlockToolTip).
    QString label() const;
    QString faceText() const;
    // mLength - mStart, ms.
    int duration() const;
    // The scale of its timeline's view (the start scale without one).
    MvTrackScale trackScale() const;
    // Gives the widget its fixed size from the block's timing.
    void updateSize();
    // The menu with its one entry "Properties", made the first time it is wanted (a timeline of
    // a thousand blocks would make a thousand menus nobody opens).
    QMenu* contextMenu() const;
    bool isPressed() const { return m_pressed; }

    // The pointer operations the event handlers call (block coordinates).
    void press(const QPoint& pos);
    // A move: a skim without a press; with one, a slide in slide mode, else a drag once the
    // pointer is the start-drag distance from the press (true when a drag ran).
    bool moveTo(const QPoint& pos);
    // The button's release: selects the block (addToSelection keeps the others) and makes it
    // active; with showMenu the context menu pops up at globalPos.
    void release(bool addToSelection, bool showMenu = false, const QPoint& globalPos = {});
    // The slide (ms, at least 0) as a slide drag sets it; then relayout.
    void setSlide(int ms);
    // Called by the layout once the block is off the timeline: it is destroyed when control
    // returns to the event loop, or after its own drag when one runs.
    void dispose();

public slots:
    // Opens the block parameters dialog for this block and the layout's selection, modally.
    void properties();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MvMasterLayout* m_layout;
    std::unique_ptr<vivengine::MvBlock> m_block;
    bool m_pressed = false;
    QPoint m_pressPos;
    int m_pressOrigin = 0; // contents x where the block's gap began at the press
    mutable QMenu* m_menu = nullptr;
    bool m_dragging = false;
    bool m_disposed = false;
    // A slide drag is one edit from the press to the release.
    std::unique_ptr<MvTimelineEdit> m_slideEdit;
    // What the tooltip was last made from: a relayout of a long timeline makes again only the
    // tooltips whose block changed.
    struct TipSource
    {
        std::string name;
        int32_t length = 0;
        int32_t start = 0;
        float speed = 0;
        bool operator==(const TipSource& o) const
        {
            return name == o.name && length == o.length && start == o.start &&
                   std::memcmp(&speed, &o.speed, sizeof speed) == 0;
        }
    };
    TipSource m_tipSource;
    QString m_tip; // empty: none made yet, or the block's clip is missing
    // No tooltip made yet: made and set on the first tooltip or What's This request.
    bool m_tipPending = false;
    // Makes the tooltip again if its block changed, and sets it.
    void setTip();
};
