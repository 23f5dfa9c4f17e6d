#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QTreeWidget>

class MvFinder;
class QMenu;
class QTreeWidgetItem;

// The directory handle the library makes of a path: no name filter, by name ignoring case, all
// entries (two handles are equal when their paths and these settings are).
QDir mvFolderHandle(const QString& path);

// The folder tree of the library browser: the user's root folders, each with its sub-folders
// down to six levels below it. Choosing a folder makes the tile view show its clips.
//
// The root folders are kept in the application settings, group "Vivanto", as root0, root1, ...
// (absolute paths); a list ends at the first absent key. Roots and their top-level items are
// kept side by side, in the order they were added; no folder is a root twice.
class MvFinderExplorer0 : public QTreeWidget
{
    Q_OBJECT
public:
    // Sub-folders are listed down to this depth below a root (depth 0 lists the root's own).
    static constexpr int kMaxDepth = 5;

    explicit MvFinderExplorer0(MvFinder* finder, QWidget* parent = nullptr);
    ~MvFinderExplorer0() override;

    MvFinder* finder() const { return m_finder; }
    const QList<QDir>& roots() const { return m_roots; }
    const QList<QTreeWidgetItem*>& rootItems() const { return m_rootItems; }
    QMenu* menu() const { return m_menu; }

    // Adds a root with its sub-folders and makes it the current folder; a folder that is a root
    // already changes nothing.
    void addRootFolder(const QDir& dir);
    // The same, leaving the current folder as it is.
    void addRootFolderBehind(const QDir& dir);
    // Adds an item per entry of dir's sub-folders under parentItem, recursing while depth is
    // at most kMaxDepth.
    void fillFolderItem(QTreeWidgetItem* parentItem, const QDir& dir, int depth);
    // Adds every stored root that exists (a missing one is skipped, the list goes on).
    void restoreRootFolders();
    // Writes the roots as root0 .. root(n-1) and removes root(n).
    void saveRootFolders();
    // The absolute path of the root added last or of the folder chosen last; null at first.
    QString currentFolder() const { return m_currentFolder; }

    // The folder an item stands for, rebuilt from its root and the names on the way down; null
    // for an item whose root is not one of the roots.
    QString folderOf(QTreeWidgetItem* item) const;

public slots:
    void selectionChanged();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int column);
    void handleAddRootFolder();
    void handleRemoveRootFolder();
    void handleRefreshRootFolders();

protected:
    // The view's own selectionChanged(selected, deselected) stays in reach beside the slot.
    using QTreeWidget::selectionChanged;

private:
    MvFinder* m_finder;
    QList<QDir> m_roots;
    QList<QTreeWidgetItem*> m_rootItems;
    QString m_currentFolder;
    QMenu* m_menu;
};
