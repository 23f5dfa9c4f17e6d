/*
 * Keeps the user's root folders as a tree, in step with a numbered list in the application
 * settings. Adding a root scans its sub-folders into items once; later changes on disk show up
 * only when the roots are rebuilt by a refresh. Items hold just their folder's name, so a
 * selection is turned back into a path by folderOf and passed to the tile view. m_roots and
 * m_rootItems are parallel lists: an index into one must mean the same root in the other, so both
 * change together. The menu's add and remove write the list back to the settings at once.
 */
#include "mvfinderexplorer0.h"

#include "dzapp.h"
#include "dzappsettings.h"
#include "dzprompts.h"
#include "mvfinder.h"
#include "mvfinderview.h"
#include "mvlibrarytext.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidgetItem>

namespace {

const QString kGroup = QStringLiteral("Vivanto");

QString rootKey(int i)
{
    return QStringLiteral("root%1").arg(i);
}

// Null without an application; restoring and saving then do nothing.
DzAppSettingsMgr* settings()
{
    return dzApp ? dzApp->getAppSettingsMgr() : nullptr;
}

// Enters the settings group for its lifetime.
class GroupScope
{
public:
    // The settings path is shared state, so the destructor's pop must match this push however the
    // scope is left.
    explicit GroupScope(DzAppSettingsMgr* s) : m_settings(s) { m_settings->pushPath(kGroup); }
    ~GroupScope() { m_settings->popPath(); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    DzAppSettingsMgr* m_settings;
};

} // namespace

QDir mvFolderHandle(const QString& path)
{
    return QDir(path, QString(), QDir::SortFlags(QDir::Name | QDir::IgnoreCase), QDir::AllEntries);
}

MvFinderExplorer0::MvFinderExplorer0(MvFinder* finder, QWidget* parent)
    : QTreeWidget(parent), m_finder(finder)
{
    setObjectName(QStringLiteral("MvFinderExplorer0"));
    setMinimumSize(250, 65);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    setColumnCount(1);
    setHeaderLabels({MvLibraryText::folders()});
    setColumnWidth(0, 236);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);

    m_menu = new QMenu(this);
    m_menu->addAction(MvLibraryText::addRootFolder(), this,
                      &MvFinderExplorer0::handleAddRootFolder);
    m_menu->addAction(MvLibraryText::removeRootFolder(), this,
                      &MvFinderExplorer0::handleRemoveRootFolder);
    m_menu->addAction(MvLibraryText::refreshFolders(), this,
                      &MvFinderExplorer0::handleRefreshRootFolders);

    // The empty qOverload picks the slot without parameters; the base class has a selectionChanged
    // of its own with two.
    connect(this, &QTreeWidget::itemSelectionChanged, this,
            qOverload<>(&MvFinderExplorer0::selectionChanged));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The position is in viewport coordinates, not the widget's, which also has a header above
        // the rows.
        contextMenuRequested(itemAt(pos), viewport()->mapToGlobal(pos), 0);
    });
}

MvFinderExplorer0::~MvFinderExplorer0() = default;

void MvFinderExplorer0::addRootFolder(const QDir& dir)
{
    // Relies on QDir equality, which compares filter and sorting too: handles should come from
    // mvFolderHandle for a duplicate to be noticed.
    if (m_roots.contains(dir))
        return;
    auto* item = new QTreeWidgetItem(this, QStringList{dir.dirName()});
    m_roots.append(dir);
    m_rootItems.append(item);
    fillFolderItem(item, dir, 0);
    m_currentFolder = dir.absolutePath();
}

void MvFinderExplorer0::addRootFolderBehind(const QDir& dir)
{
    // addRootFolder moves the current folder to the new root, so the old one is put back
    // afterwards.
    const QString current = m_currentFolder;
    addRootFolder(dir);
    m_currentFolder = current;
}

void MvFinderExplorer0::fillFolderItem(QTreeWidgetItem* parentItem, const QDir& dir, int depth)
{
    // Depths 0 to 5 are listed, giving six levels; the limit also ends the descent where a link
    // leads back to a folder above.
    if (depth > kMaxDepth)
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs, dir.sorting());
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // The Dirs filter lists these two as well, and following them would scan the same folder
        // or its parent again.
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        auto* item = new QTreeWidgetItem(parentItem, QStringList{name});
        if (entry.isDir())
            fillFolderItem(item, mvFolderHandle(entry.filePath()), depth + 1);
    }
}

void MvFinderExplorer0::restoreRootFolders()
{
    DzAppSettingsMgr* s = settings();
    if (!s)
        return;
    GroupScope group(s);
    for (int i = 0;; ++i) {
        const QString path = s->getStringValue(rootKey(i), QString(), 0);
        // A null string, the default passed above, means the key is absent and ends the list; a
        // stored path whose folder is missing only gets skipped below.
        if (path.isNull())
            break;
        const QDir dir = mvFolderHandle(path);
        if (dir.exists())
            addRootFolder(dir);
    }
}

void MvFinderExplorer0::saveRootFolders()
{
    DzAppSettingsMgr* s = settings();
    if (!s)
        return;
    {
        GroupScope group(s);
        for (int i = 0; i < m_roots.size(); ++i)
            s->setStringValue(rootKey(i), m_roots[i].absolutePath());
        // Ends the list for the next restore. After one of three roots is removed, root0 and root1
        // are written and root2 goes; left in place, it would be read back as a root.
        s->removeValue(rootKey(static_cast<int>(m_roots.size())));
    }
    s->sync();
}

QString MvFinderExplorer0::folderOf(QTreeWidgetItem* item) const
{
    if (!item)
        return QString();
    // Gathered from the item upwards, so deepest first: for Walk inside Dance under the root
    // C:/Clips the list is Walk, Dance, and reading it backwards gives C:/Clips/Dance/Walk.
    QStringList names;
    QTreeWidgetItem* top = item;
    while (top->parent()) {
        names.append(top->text(0));
        top = top->parent();
    }
    const qsizetype i = m_rootItems.indexOf(top);
    if (i < 0)
        return QString();
    // Down from the root by the names on the way, whether the folders still exist or not: a
    // folder that vanished then shows as empty rather than as its parent.
    QString path = m_roots[i].absolutePath();
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        path += QLatin1Char('/') + *name;
    // A root such as C:/ already ends in a slash; this folds the double one that joining makes.
    return QDir::cleanPath(path);
}

void MvFinderExplorer0::selectionChanged()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Losing the selection leaves the tile view and the current folder as they were.
    if (selected.isEmpty())
        return;
    const QString path = folderOf(selected.front());
    if (path.isNull())
        return;
    if (m_finder && m_finder->view())
        m_finder->view()->setFolder(path);
    m_currentFolder = path;
}

void MvFinderExplorer0::contextMenuRequested(QTreeWidgetItem*, const QPoint& globalPos, int)
{
    m_menu->popup(globalPos);
}

void MvFinderExplorer0::handleAddRootFolder()
{
    const QString path = dzPrompts()->existingDirectory(QString(), QString());
    if (path.isEmpty())
        return;
    addRootFolder(mvFolderHandle(path));
    saveRootFolders();
}

void MvFinderExplorer0::handleRemoveRootFolder()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    // Only top-level items are in this list, so with a sub-folder selected nothing is removed.
    const qsizetype i = m_rootItems.indexOf(selected.front());
    if (i < 0)
        return;
    QTreeWidgetItem* item = m_rootItems.takeAt(i);
    m_roots.removeAt(i);
    {
        // The item that takes the selection's place is not a choice of the user's.
        const QSignalBlocker quiet(this);
        // Deleting the item also takes it and its sub-folder items out of the tree.
        delete item;
    }
    saveRootFolders();
}

void MvFinderExplorer0::handleRefreshRootFolders()
{
    {
        const QSignalBlocker quiet(this);
        // Goes from the back so that the indices still to be visited stay valid while both lists
        // shrink.
        for (qsizetype i = m_rootItems.size() - 1; i >= 0; --i) {
            delete m_rootItems.takeAt(i);
            m_roots.removeAt(i);
        }
    }
    // Runs with signals on again, and makes the last root restored the current folder.
    restoreRootFolders();
}
