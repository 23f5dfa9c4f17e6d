#include "mvfinderview.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzprompts.h"
#include "mvfinder.h"
#include "mvfinderblock.h"
#include "mvlibrarytext.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmissingclip.h"
#include "mvtilelayout.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

using namespace vivengine;

MvFinderView::MvFinderView(MvFinder* finder, QWidget* parent) : QWidget(parent), m_finder(finder)
{
    setObjectName(QStringLiteral("MvFinderView"));
    setMinimumHeight(50);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameStyle(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setBackgroundRole(backgroundRole());
    m_contents = new QWidget;
    m_contents->setBackgroundRole(backgroundRole());
    m_scroll->setWidget(m_contents);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_scroll);
    // Tiles are shown as they come into view (see showTilesInView).
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &MvFinderView::showTilesInView);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MvFinderView::showTilesInView);
    // The viewport's own size decides what is in view (the view can keep its size while the
    // viewport's changes, as when a scroll bar comes or goes).
    m_scroll->viewport()->installEventFilter(this);
}

bool MvFinderView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        showTilesInView();
    return QWidget::eventFilter(watched, event);
}

MvFinderView::~MvFinderView() = default;

void MvFinderView::clearTiles()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    m_unread.clear();
    m_hidden = 0;
}

void MvFinderView::setFolder(const QString& path)
{
    if (path.isNull())
        return;
    leaveFolder(path);
    m_folder = path;
    const QFileInfoList entries =
        QDir(path, QStringLiteral("*.mva"), QDir::IgnoreCase, QDir::AllEntries).entryInfoList();
    // The surface stays hidden while its tiles change, so they are not shown (and their shows
    // queued) one by one: with thousands of clips that made the folder change slow.
    const bool shown = m_contents->isVisible();
    m_contents->hide();
    // The tiles made for the last folder stand for this folder's clips in turn (making and
    // destroying thousands of widgets was most of a folder change); those left over go.
    QList<MvFinderBlock*> spare;
    spare.swap(m_tiles);
    m_unread.clear();
    m_hidden = 0;

    const int h = m_scroll->height();
    const MvTileLayout layout = mvLayoutTiles(
        static_cast<int>(entries.size()), QSize(MvFinderBlock::kWidth, MvFinderBlock::kHeight), h);
    m_tiles.reserve(entries.size());
    m_unread.clear();
    m_unread.reserve(entries.size());
    MvMaster* master = MvFinder::instance() ? MvFinder::instance()->timelinePanel() : nullptr;
    const std::unordered_set<std::string> missing = mvMissingClipPaths(master);
    for (int i = 0; i < entries.size(); ++i) {
        const QFileInfo& entry = entries[i];
        // Only plain files are read: a folder or a pipe named like a clip is no clip (and reading
        // a pipe would wait for ever). A clip is read when its tile is first shown, or at once
        // when a placed block is waiting for it: the block takes it back.
        MvBlock* clip = nullptr;
        if (entry.isFile() && missing.count(QFile::encodeName(entry.filePath()).toStdString())) {
            clip = findOrLoadClip(QFile::encodeName(entry.filePath()).toStdString());
            if (clip)
                mvReviveMissingBlocks(master, clip->mPath, *clip);
        }
        m_unread.append(entry.isFile() && !clip ? entry.filePath() : QString());
        MvFinderBlock* tile = nullptr;
        if (i < spare.size()) {
            tile = spare[i];
            tile->standFor(clip, entry.fileName());
        } else {
            tile = new MvFinderBlock(this, clip, entry.fileName(), m_contents);
        }
        tile->move(layout.positions[static_cast<size_t>(i)]);
        // Kept hidden when the surface is shown, until it comes into view.
        tile->hide();
        m_tiles.append(tile);
    }
    for (qsizetype i = m_tiles.size(); i < spare.size(); ++i)
        delete spare[i];
    m_hidden = m_tiles.size();
    m_contentsSize = layout.contents;
    // A partly filled last column lies right of the computed width; the surface reaches past it
    // so those tiles can be scrolled to.
    m_contents->resize(qMax(layout.contents.width(), layout.extent),
                       qMax(0, layout.contents.height()));
    showTilesInView();
    if (shown)
        m_contents->show();
}

void MvFinderView::leaveFolder(const QString& next)
{
    if (m_folder.isNull())
        return;
    LeftFolder left{m_folder, {}};
    for (MvFinderBlock* tile : std::as_const(m_tiles))
        if (tile->clip())
            left.clips.push_back(tile->clip());
    // A folder shown again (or left again) is no longer among the folders left further back.
    const auto drop = [this](const QString& path) {
        for (auto it = m_left.begin(); it != m_left.end();) {
            if (it->path == path)
                it = m_left.erase(it);
            else
                ++it;
        }
    };
    drop(m_folder);
    drop(next);
    if (m_folder != next)
        m_left.push_front(std::move(left));
    while (m_left.size() > size_t(kKeptFolders)) {
        const LeftFolder out = std::move(m_left.back());
        m_left.pop_back();
        MvMaster* master = MvFinder::instance() ? MvFinder::instance()->timelinePanel() : nullptr;
        const std::unordered_set<int> playing = mvClipHandlesInUse(master);
        for (MvBlock* clip : out.clips)
            if (!playing.count(clip->mHandle))
                releaseClipBytes(clip);
    }
}

void MvFinderView::showTilesInView()
{
    // Only tiles in view, and a view's width or height either side, are shown, and their clips
    // read; the others wait until scrolling brings them near. Thousands of shown tiles made
    // every repaint of the view walk all of them for each tile it painted, and a folder's clips
    // nobody looks at were all read into memory.
    if (m_hidden == 0)
        return;
    const QSize view = m_scroll->viewport()->size();
    const int w = qMax(view.width(), 1);
    const int h = qMax(view.height(), 1);
    const QRect near(m_scroll->horizontalScrollBar()->value() - w,
                     m_scroll->verticalScrollBar()->value() - h, 3 * w, 3 * h);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        MvFinderBlock* tile = m_tiles[i];
        if (tile->isHidden() && tile->geometry().intersects(near)) {
            if (!m_unread[i].isEmpty()) {
                tile->setClip(browseClip(QFile::encodeName(m_unread[i]).toStdString()));
                m_unread[i].clear();
            }
            tile->show();
            --m_hidden;
        }
    }
}

void MvFinderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showTilesInView();
}

bool MvFinderView::dropText(const QString& text, QObject* source)
{
    if (text != QLatin1String("MvMasterBlock"))
        return false;
    MvMasterBlock* block = MvMasterBlock::fromDragSource(source);
    if (!block)
        return false;
    return block->layout()->removeBlock(block);
}

void MvFinderView::chooseFolder()
{
    const QString path = dzPrompts()->existingDirectory(MvLibraryText::chooseFolder(), m_folder);
    // A cancelled dialog gives nothing, which shows nothing new.
    setFolder(path.isEmpty() ? QString() : path);
}

void MvFinderView::paintEvent(QPaintEvent*) {}

void MvFinderView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MvFinderView::dropEvent(QDropEvent* event)
{
    if (dropText(event->mimeData()->text(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}
