/*
 * Checks how the browser's folder tree restores, adds, removes and refreshes its root folders, and
 * how choosing a folder changes the clips shown beside it. The roots are kept in the settings
 * under root0, root1 and so on, and the tests compare the tree with those keys after each command.
 * Tests of the whole browser go through startFinder or repeat its steps, because the finder stays
 * empty until it is shown and its delayed start-up has run. Tests of restoring or listing alone
 * use a bare MvFinderExplorer0, which starts without roots.
 */
#include "dzprompts.h"
#include "librarytestutil.h"
#include "mvfinder.h"
#include "mvfinderexplorer0.h"
#include "mvfinderview.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

namespace {

class Roots : public LibraryTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it sets content, from which the default root's path is built.
        LibraryTest::SetUp();
        defaultRoot = QDir::cleanPath(content + QStringLiteral("/vivBlocks/Vivanto"));
    }
    // A browser that is shown and past its start-up.
    MvFinder* startFinder()
    {
        // The finder must be visible before delayFirstFolder, which otherwise leaves it
        // unpopulated. Calling that step directly spares the tests the wait for the timer.
        finder = std::make_unique<MvFinder>();
        finder->resize(800, 200);
        finder->show();
        finder->delayFirstFolder();
        EXPECT_TRUE(finder->isPopulated());
        return finder.get();
    }
    MvFinderExplorer0* tree() const { return finder->explorer(); }
    QStringList rootPaths() const
    {
        QStringList paths;
        for (const QDir& d : tree()->roots())
            paths.append(d.absolutePath());
        return paths;
    }
    // Reads six keys, more than the tests here store, so that keys left behind after the end of
    // the list show up too. An absent key gives a null string, which equals the {} in the expected
    // lists.
    QStringList storedRoots() const
    {
        QStringList values;
        for (int i = 0; i < 6; ++i)
            values.append(stored(QStringLiteral("root%1").arg(i)));
        return values;
    }
    // The item reached from a root item by the names on the way down.
    static QTreeWidgetItem* child(QTreeWidgetItem* item, const QStringList& names)
    {
        // A name that is not found makes item null, and the check in the inner loop keeps it null
        // for the names after it. An empty list of names gives the starting item back.
        for (const QString& name : names) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; item && i < item->childCount(); ++i) {
                if (item->child(i)->text(0) == name)
                    next = item->child(i);
            }
            item = next;
        }
        return item;
    }
    void choose(QTreeWidgetItem* item)
    {
        // Clearing first leaves the item as the sole selection and makes choosing it a change even
        // if it was selected already.
        tree()->clearSelection();
        item->setSelected(true);
    }

    QString defaultRoot;
    // Unless a test resets it, this lives until the fixture is destroyed, which is after TearDown
    // has released app.
    std::unique_ptr<MvFinder> finder;
};

} // namespace

TEST_F(Roots, StartUpShowsTheDefaultRootAndTheDanceFolder)
{
    writeClip(QStringLiteral("content/vivBlocks/Vivanto/dance/Salsa.mva"));
    finder = std::make_unique<MvFinder>();
    EXPECT_EQ(MvFinder::instance(), finder.get());
    EXPECT_EQ(finder->objectName(), QStringLiteral("MvFinder"));
    // Hidden, start-up waits.
    finder->delayFirstFolder();
    EXPECT_FALSE(finder->isPopulated());
    EXPECT_TRUE(finder->view()->folder().isNull());

    finder->show();
    finder->delayFirstFolder();
    ASSERT_TRUE(finder->isPopulated());
    EXPECT_EQ(rootPaths(), QStringList{defaultRoot});
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Vivanto"));
    // The two folders that LibraryTest::SetUp makes.
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 2); // dance, walk
    EXPECT_EQ(finder->view()->folder(), defaultRoot + QStringLiteral("/dance"));
    EXPECT_EQ(finder->view()->tiles().size(), 1);
    // The dance folder is shown without being selected in the tree, so the current folder is still
    // the root.
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
    EXPECT_EQ(finder->currentFolder(), defaultRoot);
    // Start-up stores nothing.
    EXPECT_TRUE(stored(QStringLiteral("root0")).isNull());
    finder.reset();
    EXPECT_EQ(MvFinder::instance(), nullptr);
}

TEST_F(Roots, TheTimersStartTheBrowserOnceItIsShown)
{
    finder = std::make_unique<MvFinder>();
    QTest::qWait(MvFinder::kFirstDelayMs + 50);
    EXPECT_FALSE(finder->isPopulated()); // not visible: it tries again 500 ms later
    finder->show();
    // Two seconds leave room for the 500 ms retry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finder->isPopulated(); }, 2000));
    EXPECT_EQ(rootPaths(), QStringList{defaultRoot});
}

// In the first case root2 is never written, so reading ends there and c under root3 is not
// reached. A key that is present but names a missing folder does not end the list: c under root2
// is still restored.
TEST_F(Roots, RestoringStopsAtTheFirstMissingKeyAndSkipsVanishedFolders)
{
    const QString a = mkdir(QStringLiteral("a"));
    const QString b = mkdir(QStringLiteral("b"));
    const QString c = mkdir(QStringLiteral("c"));
    const struct
    {
        const char* name;
        QStringList keys; // root0, root1, ... ("" leaves the key out)
        QStringList restored;
    } cases[] = {
        {"a gap ends the list", {a, b, "", c}, {a, b}},
        {"a vanished folder is skipped", {a, dir.filePath("gone"), c}, {a, c}},
        {"a stored root twice is one root", {a, a, b}, {a, b}},
        {"nothing stored", {}, {}},
    };
    for (const auto& t : cases) {
        // Drops the whole group, or keys of a longer earlier case would leak into this one.
        settings()->removeValue(QStringLiteral("Vivanto"));
        for (int i = 0; i < t.keys.size(); ++i) {
            if (!t.keys[i].isEmpty())
                store(QStringLiteral("root%1").arg(i), t.keys[i]);
        }
        MvFinderExplorer0 explorer(nullptr);
        explorer.restoreRootFolders();
        QStringList paths;
        for (const QDir& d : explorer.roots())
            paths.append(d.absolutePath());
        EXPECT_EQ(paths, t.restored) << t.name;
        // The folders, their items and the top level of the tree must stay in step, since the
        // tests use an index into one for the others.
        EXPECT_EQ(explorer.rootItems().size(), explorer.roots().size()) << t.name;
        EXPECT_EQ(explorer.topLevelItemCount(), explorer.roots().size()) << t.name;
    }
}

TEST_F(Roots, AddingAndRemovingRootsRewritesTheStoredList)
{
    const QString a = mkdir(QStringLiteral("a"));
    const QString b = mkdir(QStringLiteral("b"));
    startFinder();
    DzScriptedPrompts prompts;
    // While the scope lives, dialogs take their replies from prompts. It is declared after prompts
    // so that it ends first.
    DzPromptsScope scope(&prompts);

    prompts.answers << a;
    tree()->handleAddRootFolder();
    EXPECT_EQ(rootPaths(), (QStringList{defaultRoot, a}));
    // The default root was not stored at start-up; the first change writes the whole list, so it
    // now takes root0.
    EXPECT_EQ(storedRoots(), (QStringList{defaultRoot, a, {}, {}, {}, {}}));
    EXPECT_EQ(tree()->currentFolder(), a);
    ASSERT_EQ(prompts.ofKind(DzScriptedPrompts::Directory).size(), 1);

    // A cancelled dialog, and a folder that is a root already, change nothing.
    tree()->handleAddRootFolder();
    // The trailing slash checks that roots are compared as folders and not as raw text.
    prompts.answers << a + QStringLiteral("/");
    tree()->handleAddRootFolder();
    EXPECT_EQ(rootPaths(), (QStringList{defaultRoot, a}));
    prompts.answers << b;
    tree()->handleAddRootFolder();
    EXPECT_EQ(storedRoots(), (QStringList{defaultRoot, a, b, {}, {}, {}}));

    // A sub-folder selected: "Remove Root Folder" does nothing.
    choose(child(tree()->rootItems()[0], {"dance"}));
    tree()->handleRemoveRootFolder();
    EXPECT_EQ(rootPaths().size(), 3);

    // Removing the first root closes the gap and ends the list after the last key.
    choose(tree()->rootItems()[0]);
    tree()->handleRemoveRootFolder();
    EXPECT_EQ(rootPaths(), (QStringList{a, b}));
    EXPECT_EQ(storedRoots(), (QStringList{a, b, {}, {}, {}, {}}));
    EXPECT_EQ(tree()->topLevelItemCount(), 2);

    // The stored list survives the application: a new one reads it back.
    app.reset();
    // Opens the same settings file, so what is restored below can only come from what was written
    // to it.
    app = std::make_unique<DzApp>(dir.filePath(QStringLiteral("settings.ini")));
    app->getContentMgr()->setDefaultContentDirectoryPath(content);
    MvFinderExplorer0 again(nullptr);
    again.restoreRootFolders();
    EXPECT_EQ(again.roots().size(), 2);
}

TEST_F(Roots, KeysLeftFromALongerListAreNeverRead)
{
    const QString a = mkdir(QStringLiteral("a"));
    const QString b = mkdir(QStringLiteral("b"));
    const QString c = mkdir(QStringLiteral("c"));
    store(QStringLiteral("root0"), a);
    store(QStringLiteral("root1"), b);
    store(QStringLiteral("root2"), c);
    // Start-up restores a, b and c and puts the default root behind them, so the tree has four
    // roots.
    startFinder();
    choose(tree()->rootItems()[1]); // b
    tree()->handleRemoveRootFolder();
    // root0 a, root1 c, root2 the default root, root3 removed.
    EXPECT_EQ(storedRoots(), (QStringList{a, c, defaultRoot, {}, {}, {}}));
}

// Only start-up brings in the default root; a refresh rebuilds the tree from the keys and does not
// add it again.
TEST_F(Roots, RefreshReadsTheStoredListOnly)
{
    startFinder();
    ASSERT_EQ(rootPaths(), QStringList{defaultRoot});
    // Before any folder was added, nothing is stored: the default root goes.
    tree()->handleRefreshRootFolders();
    EXPECT_TRUE(rootPaths().isEmpty());
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(finder->view()->folder(), defaultRoot + QStringLiteral("/dance")); // unchanged

    const QString a = mkdir(QStringLiteral("a"));
    store(QStringLiteral("root0"), a);
    tree()->handleRefreshRootFolders();
    EXPECT_EQ(rootPaths(), QStringList{a});
}

// The root itself does not count as a level: folder 6 is the last one listed, and 7 and 8 exist on
// disk only.
TEST_F(Roots, SubFoldersAreListedSixLevelsDeep)
{
    const QString root = mkdir(QStringLiteral("deep"));
    mkdir(QStringLiteral("deep/1/2/3/4/5/6/7/8"));
    mkdir(QStringLiteral("deep/B"));
    mkdir(QStringLiteral("deep/a"));
    MvFinderExplorer0 explorer(nullptr);
    explorer.addRootFolder(mvFolderHandle(root));
    QTreeWidgetItem* top = explorer.rootItems().front();
    // Name order ignoring case.
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("1"));
    // A case-sensitive order would put B before a.
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("a"));
    EXPECT_EQ(top->child(2)->text(0), QStringLiteral("B"));
    const struct
    {
        QStringList path;
        bool shown;
    } cases[] = {
        {{"1"}, true},
        {{"1", "2", "3", "4", "5", "6"}, true},
        {{"1", "2", "3", "4", "5", "6", "7"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(child(top, c.path) != nullptr, c.shown) << qPrintable(c.path.join('/'));
    // Folder 7 lies inside it on disk, but the limit cuts it off.
    EXPECT_EQ(child(top, {"1", "2", "3", "4", "5", "6"})->childCount(), 0);
}

TEST_F(Roots, ASymbolicLinkLoopStopsAtTheDepthLimit)
{
    const QString root = mkdir(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/again")));
    MvFinderExplorer0 explorer(nullptr);
    explorer.addRootFolder(mvFolderHandle(root));
    QTreeWidgetItem* item = explorer.rootItems().front();
    int depth = 0;
    // The link is the only entry of the folder and leads back to it, so each level has exactly one
    // child until the limit is reached.
    while (item->childCount() == 1) {
        item = item->child(0);
        ++depth;
    }
    EXPECT_EQ(depth, 6);
    EXPECT_EQ(item->childCount(), 0);
}

// Both sub-folders are called moves, so the differing clip counts, two and one, show that the path
// follows the item's own root and not its name.
TEST_F(Roots, ChoosingAFolderShowsItsClipsUnderItsOwnRoot)
{
    const QString a = mkdir(QStringLiteral("a/moves"));
    const QString b = mkdir(QStringLiteral("b/moves"));
    writeClip(QStringLiteral("a/moves/One.mva"));
    writeClip(QStringLiteral("b/moves/Two.mva"));
    writeClip(QStringLiteral("b/moves/Three.mva"));
    startFinder();
    // The default root keeps index 0, so a becomes root item 1 and b root item 2.
    tree()->addRootFolder(mvFolderHandle(dir.filePath(QStringLiteral("a"))));
    tree()->addRootFolder(mvFolderHandle(dir.filePath(QStringLiteral("b"))));

    choose(child(tree()->rootItems()[2], {"moves"}));
    EXPECT_EQ(finder->view()->folder(), b);
    EXPECT_EQ(tree()->currentFolder(), b);
    EXPECT_EQ(finder->view()->tiles().size(), 2);
    choose(child(tree()->rootItems()[1], {"moves"}));
    EXPECT_EQ(finder->view()->folder(), a);
    EXPECT_EQ(finder->view()->tiles().size(), 1);
    choose(tree()->rootItems()[0]);
    EXPECT_EQ(finder->view()->folder(), defaultRoot);

    // A folder that vanished since the tree was filled shows as empty.
    QTreeWidgetItem* moves = child(tree()->rootItems()[2], {"moves"});
    // The tree is not refreshed after this, so the item still stands for the missing folder.
    ASSERT_TRUE(QDir(b).removeRecursively());
    choose(moves);
    EXPECT_EQ(finder->view()->folder(), b);
    EXPECT_TRUE(finder->view()->tiles().isEmpty());
}

TEST_F(Roots, TheContextMenuOffersTheThreeCommands)
{
    startFinder();
    QStringList texts;
    for (QAction* a : tree()->menu()->actions())
        texts.append(a->text());
    // The order matters below, where Refresh is triggered by its index 2.
    EXPECT_EQ(texts, (QStringList{"Add Root Folder", "Remove Root Folder", "Refresh Folders"}));
    EXPECT_EQ(tree()->headerItem()->text(0), QStringLiteral("Folders"));
    EXPECT_EQ(tree()->objectName(), QStringLiteral("MvFinderExplorer0"));

    // The entries run their commands: Refresh drops the unstored default root.
    tree()->menu()->actions()[2]->trigger();
    EXPECT_TRUE(rootPaths().isEmpty());
}

TEST_F(Roots, ShowFolderOfShowsTheFileFolderAndTheTreeKeepsItsOwn)
{
    const QString a = mkdir(QStringLiteral("a"));
    const QString clip = writeClip(QStringLiteral("a/New.mva"));
    startFinder();
    // The folder of the clip is not among the roots, so the view can show a folder the tree does
    // not have. currentFolder follows the tree and stays at the default root.
    finder->showFolderOf(clip);
    EXPECT_EQ(finder->view()->folder(), a);
    EXPECT_EQ(finder->view()->tiles().size(), 1);
    EXPECT_EQ(finder->currentFolder(), defaultRoot);
}
