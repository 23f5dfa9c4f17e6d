#include "mvfinderview.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzprompts.h"
#include "mvfinder.h"
#include "mvfinderblock.h"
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
}

MvFinderView::~MvFinderView() = default;

void MvFinderView::clearTiles()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
}

void MvFinderView::setFolder(const QString& path)
{
    if (path.isNull())
        return;
    m_folder = path;
    const QFileInfoList entries =
        QDir(path, QStringLiteral("*.mva"), QDir::IgnoreCase, QDir::AllEntries).entryInfoList();
    // The surface stays hidden while its tiles change, so they are not shown (and their shows
    // queued) one by one: with thousands of clips that made the folder change slow.
    const bool shown = m_contents->isVisible();
    m_contents->hide();
    clearTiles();

    const int h = m_scroll->height();
    const MvTileLayout layout = mvLayoutTiles(
        static_cast<int>(entries.size()), QSize(MvFinderBlock::kWidth, MvFinderBlock::kHeight), h);
    m_tiles.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QFileInfo& entry = entries[i];
        // Only plain files are read: a folder or a pipe named like a clip is no clip (and reading
        // a pipe would wait for ever).
        MvBlock* clip = nullptr;
        if (entry.isFile())
            clip = findOrLoadClip(QFile::encodeName(entry.filePath()).toStdString());
        // A placed block whose clip could not be read takes it back once it can be.
        if (clip && MvFinder::instance())
            mvReviveMissingBlocks(MvFinder::instance()->timelinePanel(), clip->mPath, *clip);
        auto* tile = new MvFinderBlock(this, clip, entry.fileName(), m_contents);
        tile->move(layout.positions[static_cast<size_t>(i)]);
        m_tiles.append(tile);
        tile->show();
    }
    if (shown)
        m_contents->show();
    m_contentsSize = layout.contents;
    // A partly filled last column lies right of the computed width; the surface reaches past it
    // so those tiles can be scrolled to.
    m_contents->resize(qMax(layout.contents.width(), layout.extent),
                       qMax(0, layout.contents.height()));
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
    const QString path =
        dzPrompts()->existingDirectory(QStringLiteral("Choose a Folder"), m_folder);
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
