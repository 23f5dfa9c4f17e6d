#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <QWidget>

#include <deque>
#include <vector>

namespace vivengine {
class MvBlock;
}
class MvFinder;
class MvFinderBlock;
class QScrollArea;

// The tile view of the library browser: one tile (MvFinderBlock) per clip file of one folder,
// in columns that fill the view's height and run to the right (see mvLayoutTiles). The layout
// is made when a folder is set; resizing the view does not re-flow it.
//
// Placed blocks dragged back from a timeline onto the view are removed from their timeline.
class MvFinderView : public QWidget
{
    Q_OBJECT
public:
    explicit MvFinderView(MvFinder* finder, QWidget* parent = nullptr);
    ~MvFinderView() override;

    MvFinder* finder() const { return m_finder; }
    // The folder shown (absolute path), null until one was set.
    QString folder() const { return m_folder; }
    // The tiles in layout order (the view owns them until the next folder).
    const QList<MvFinderBlock*>& tiles() const { return m_tiles; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The contents' logical size as the layout computed it.
    QSize contentsSize() const { return m_contentsSize; }

    // Shows the "*.mva" entries of the folder (any kind, name order ignoring case), each looked up
    // in the clip store; entries that are not readable clips get a tile without a clip, and placed
    // blocks missing a clip that now reads take it back (mvmissingclip.h). A null path changes
    // nothing; a folder that does not exist shows no tiles. Tiles are shown, and their clips
    // looked up, as they come into view (and a view's width or height either side).
    void setFolder(const QString& path);

    // Folders left keep the clips their tiles read, the last kKeptFolders of them; a folder left
    // further back lets go of the bytes of each clip of it that was only looked at here (not
    // dragged, inserted or played, not on a timeline: vivengine::releaseClipBytes), and its
    // tiles read them again when the folder is shown again.
    static constexpr int kKeptFolders = 2;

    // A drop on the view (payload text, drag source): "MvMasterBlock" from a block placed on a
    // timeline of this system removes that block from its timeline. Anything else, and a block
    // text from another source, changes nothing. True when a block was removed.
    bool dropText(const QString& text, QObject* source);

public slots:
    // Asks for a folder (caption "Choose a Folder", starting at the folder shown) and shows it.
    void chooseFolder();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void clearTiles();
    void showTilesInView();
    // Files the folder being left under the folders kept, and releases the clips of the one
    // that falls out (unless they belong to `next`, the folder about to be shown).
    void leaveFolder(const QString& next);

    struct LeftFolder
    {
        QString path;
        std::vector<vivengine::MvBlock*> clips;
    };

    MvFinder* m_finder;
    QString m_folder;
    QList<MvFinderBlock*> m_tiles;
    QScrollArea* m_scroll;
    QWidget* m_contents;
    QSize m_contentsSize;
    qsizetype m_hidden = 0; // tiles not shown yet
    QStringList m_unread;   // for each tile, the file to read when it is first shown, or empty
    std::deque<LeftFolder> m_left; // the folders left, the latest first
};
