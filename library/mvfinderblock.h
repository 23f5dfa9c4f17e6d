#pragma once

#include "mvdrag.h"

#include <QString>
#include <QWidget>

namespace vivengine {
class MvBlock;
}
class MvFinderView;

// One clip tile of the library's tile view: a rounded blue bar labelled with the clip's name.
// Hovering it plays the clip live on the selected figure; dragging it (a copy drag whose text is
// "MvFinderBlock" and whose source is the tile) takes the clip to a timeline or the vivPad;
// double-clicking it inserts the clip at the current timeline's playhead.
//
// A tile whose file could not be read as a clip has no clip: it is drawn gray with its file
// name, never previews, never starts a drag and ignores double clicks.
class MvFinderBlock : public QWidget, public MvClipTile
{
    Q_OBJECT
public:
    // Tiles start at the size the toolkit gives a new child widget.
    static constexpr int kWidth = 100;
    static constexpr int kHeight = 30;

    // clip: the clip store's cached block (not owned), or null for an unreadable file, whose
    // name (fileName, without its folder) the tile then shows.
    MvFinderBlock(MvFinderView* view, vivengine::MvBlock* clip, const QString& fileName = QString(),
                  QWidget* parent = nullptr);
    ~MvFinderBlock() override;

    // The tile of a drag's source: the source itself when it is a tile of this system, else null
    // (a drag from another application has no source; other widgets are not tiles).
    static MvFinderBlock* fromDragSource(QObject* source);

    MvFinderView* view() const { return m_view; }
    // The clip the tile stands for; null when its file could not be read (or, in a view, has
    // not been read yet: see MvFinderView).
    vivengine::MvBlock* clip() const { return m_clip; }
    // The clip handed to a drop target: from then on the clip store keeps its list.
    vivengine::MvBlock* tileClip() const override;
    // Gives a tile made before its file was read its clip.
    void setClip(vivengine::MvBlock* clip);
    // Makes the tile stand for another clip (or unreadable file), as a new tile made with them
    // would: no press held, the help of the new clip (none without one).
    void standFor(vivengine::MvBlock* clip, const QString& fileName);
    // What the face shows: the clip's name shortened as block labels are, or for a tile without
    // a clip its file name.
    QString label() const;
    bool isPressed() const { return m_pressed; }

    // The pointer operations the event handlers call (tile coordinates).
    void press(const QPoint& pos);
    void release();
    // A move with the button held: once the pointer is the start-drag distance away from the
    // press (Manhattan length), the drag runs (and returns when it ends) and the press ends.
    // Without a press it is a hover. True when a drag ran.
    bool moveTo(const QPoint& pos);
    // Plays the clip live on the selected figure (the clip becomes the player's current one).
    void hover();
    // Stops live playback.
    void unhover();
    // Inserts the clip at the playhead of the current timeline; false (nothing changed) without a
    // clip, a timeline panel or a figure.
    bool insertAtPlayhead();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startDrag();

    MvFinderView* m_view;
    vivengine::MvBlock* m_clip;
    QString m_fileName;
    bool m_pressed = false;
    QPoint m_pressPos;
};
