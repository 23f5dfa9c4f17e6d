/*
 * Builds the library panel, an explorer beside a folder view, and decides which folder new clips
 * are saved in. The constructor only lays out the widgets; a timer fills in the root folders once
 * the view is visible. The static functions reach the panel through one file-level pointer and
 * also cope with there being no panel. While the program's static objects are set up, the save
 * folder function is handed to the timeline code.
 */
#include "mvfinder.h"

#include "dzapp.h"
#include "dzcontentmgr.h"
#include "mvfinderexplorer0.h"
#include "mvfinderview.h"
#include "mvtimelinelinks.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

MvFinder* gFinder = nullptr;

// Null without an application or content manager, which delayFirstFolder tests for before it adds
// the library root.
QString contentPath(const QString& relative)
{
    if (!dzApp || !dzApp->getContentMgr())
        return QString();
    return dzApp->getContentMgr()->getAbsolutePath(relative, true);
}

} // namespace

MvFinder::MvFinder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MvFinder"));
    gFinder = this;
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);

    m_view = new MvFinderView(this, this);
    m_explorer = new MvFinderExplorer0(this, this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addSpacing(10);
    auto* row = new QHBoxLayout();
    box->addLayout(row);
    row->addSpacing(1);
    row->addWidget(m_explorer);
    row->addSpacing(5);
    row->addWidget(m_view);
    row->addSpacing(5);
    box->addSpacing(5);

    QTimer::singleShot(kFirstDelayMs, this, &MvFinder::delayFirstFolder);
}

MvFinder::~MvFinder()
{
    // If a later finder has already replaced this one in the pointer, destroying the older must
    // not clear it.
    if (gFinder == this)
        gFinder = nullptr;
}

MvFinder* MvFinder::instance()
{
    return gFinder;
}

QString MvFinder::defaultRootFolder()
{
    return contentPath(QStringLiteral("vivBlocks/Vivanto/"));
}

QString MvFinder::defaultStartFolder()
{
    return contentPath(QStringLiteral("vivBlocks/Vivanto/dance"));
}

// Only names the folder; newClipFolder creates it on demand, and delayFirstFolder shows it only if
// it exists.
QString MvFinder::userRootFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return QDir(data).absoluteFilePath(QStringLiteral("Vivanto/My vivBlocks"));
}

namespace {

bool isInside(const QString& folder, const QString& root)
{
    if (root.isEmpty())
        return false;
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    // The added slash stops siblings from matching: with root "/a/dance", "/a/dance/x" is inside
    // but "/a/dance2" is not.
    return f == r || f.startsWith(r + QLatin1Char('/'));
}

} // namespace

// A current folder outside the sample library is returned as it is. Inside the library, or with no
// current folder, the user's root is created and returned; if that fails, the result falls back to
// the current folder, then to the library root.
QString MvFinder::newClipFolder()
{
    MvFinder* finder = instance();
    const QString current = finder ? finder->currentFolder() : QString();
    // Without a host application there is no library folder, and no user's one either.
    if (!dzApp || (!current.isEmpty() && !isInside(current, defaultRootFolder())))
        return current;
    const QString mine = userRootFolder();
    if (mine.isEmpty() || !QDir().mkpath(mine))
        return current.isEmpty() ? defaultRootFolder() : current;
    // Before the panel is populated nothing needs adding here, since delayFirstFolder picks up the
    // folder just made.
    if (finder && finder->isPopulated())
        finder->m_explorer->addRootFolderBehind(mvFolderHandle(mine));
    return mine;
}

void MvFinder::delayFirstFolder()
{
    if (m_populated)
        return;
    // Tries again until the view is visible, so a panel that stays hidden never loads its folders.
    if (!m_view->isVisible()) {
        QTimer::singleShot(kRetryDelayMs, this, &MvFinder::delayFirstFolder);
        return;
    }
    m_populated = true;
    m_explorer->restoreRootFolders();
    // The user's own root, once a first new clip made it.
    const QString mine = userRootFolder();
    if (!mine.isEmpty() && QFileInfo(mine).isDir())
        m_explorer->addRootFolderBehind(mvFolderHandle(mine));
    // A content folder without the sample library gives no empty root to choose.
    const QDir root = mvFolderHandle(defaultRootFolder());
    if (!defaultRootFolder().isNull() && root.exists())
        m_explorer->addRootFolder(root);
    m_view->setFolder(defaultStartFolder());
}

void MvFinder::showFolderOf(const QString& filePath)
{
    m_view->setFolder(QFileInfo(filePath).absolutePath());
}

QString MvFinder::currentFolder() const
{
    return m_explorer->currentFolder();
}

void MvFinder::showNewClip(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // A clip saved elsewhere leaves the view on its present folder.
    if (!m_view->folder().isNull() && QDir(m_view->folder()) == QDir(folder))
        m_view->setFolder(m_view->folder());
}

namespace {

// The timeline's new clips are saved, by default, where the library's tree is when the user
// chose a folder of their own, else in the user's root (see newClipFolder).
QString libraryFolder()
{
    return MvFinder::newClipFolder();
}

struct ClipFolderLink
{
    ClipFolderLink() { mvSetClipFolderSource(&libraryFolder); }
} const kClipFolderLink;

} // namespace
