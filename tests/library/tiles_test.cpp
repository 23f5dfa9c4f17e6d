#include "clipload.h"
#include "clipstore.h"
#include "dzfloatproperty.h"
#include "dzprompts.h"
#include "librarytestutil.h"
#include "mvdrag.h"
#include "mvfinder.h"
#include "mvfinderblock.h"
#include "mvfinderview.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmissingclip.h"
#include "mvmixerpane.h"
#include "mvtilelayout.h"
#include "player.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace vivengine;

namespace {

// What the last drag carried; the drag itself is not run.
struct DragRecord
{
    int count = 0;
    QString text;
    // A plain pointer that does not keep the tile alive, so compare it only while the view still
    // holds that tile.
    QObject* source = nullptr;
    QString name;
};
DragRecord gDrag;
// Stands in for running the drag, which would wait for a real pointer to drop. Text and name are
// copied, so they can be read after the drag object is gone. The returned action is the one of a
// drop that nobody took.
Qt::DropAction recordDrag(QDrag* drag)
{
    ++gDrag.count;
    gDrag.text = drag->mimeData()->text();
    gDrag.source = drag->source();
    gDrag.name = drag->objectName();
    return Qt::IgnoreAction;
}

class Tiles : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The record is global, so without this a count from an earlier test would carry over.
        gDrag = {};
        mvSetDragRunnerForTests(recordDrag);
        folder = mkdir(QStringLiteral("clips"));
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the recorder is taken out first, then the browser goes
        // with its tiles, and the base fixture comes last.
        mvSetDragRunnerForTests(nullptr);
        finder.reset();
        LibraryTest::TearDown();
    }
    // A browser whose scroll area is h pixels high.
    MvFinderView* viewOfHeight(int h)
    {
        // A second call in one test replaces the browser, and pointers into the earlier one then
        // dangle.
        finder = std::make_unique<MvFinder>();
        MvFinderView* view = finder->view();
        // Fixed before the browser is shown, so the number of tiles in a column follows from h
        // alone and not from the screen or the window.
        view->scrollArea()->setFixedHeight(h);
        finder->show();
        return view;
    }

    QString folder;
    std::unique_ptr<MvFinder> finder;
};

// The pane with a selected figure, for what tiles do to the timeline and the figure.
class TilesOnPane : public Tiles
{
protected:
    void SetUp() override
    {
        Tiles::SetUp();
        pane = std::make_unique<MvMixerPane>();
        // The pane exists before the figure is added and selected. The tests need the selection,
        // because laying a clip is refused when no figure is selected.
        figure = addFigure();
        dzScene->setPrimarySelection(figure);
    }
    void TearDown() override
    {
        // The pane is destroyed while the base fixture is still up, then the base tears down.
        pane.reset();
        Tiles::TearDown();
    }
    MvFinderView* view() const { return pane->finder()->view(); }
    // Asked for anew on each call, since the current layout depends on the selection.
    MvMasterLayout* timeline() const { return pane->master()->currentLayout(); }

    std::unique_ptr<MvMixerPane> pane;
    DzSkeleton* figure = nullptr;
};

} // namespace

// Tiles of 100 by 30 start at (10, 7) and step 37 down and 110 right. A column goes on while the
// next y is below the height less 37; otherwise the next tile starts at the top of a new column.
TEST(TileLayout, ColumnsFillTheHeightAndRunRight)
{
    const struct
    {
        const char* name;
        int count, height;
        std::vector<QPoint> positions;
        // Starts at 10 and grows by 110 with each column that is filled: three columns of one tile
        // give 10 + 3 * 110 = 340, while two tiles in a column with room for more leave it at 10.
        int contentsWidth;
    } cases[] = {
        // 44 is not below 80 - 30 - 7 = 43: every tile a column of its own, 110 apart.
        {"too low for two", 3, 80, {{10, 7}, {120, 7}, {230, 7}}, 340},
        // The next y, 192, is not below 163: five to a column, the sixth starts the second.
        {"five to a column",
         6,
         200,
         {{10, 7}, {10, 44}, {10, 81}, {10, 118}, {10, 155}, {120, 7}},
         120},
        {"a full column", 5, 200, {{10, 7}, {10, 44}, {10, 81}, {10, 118}, {10, 155}}, 120},
        {"one more row fits at 201", 2, 201, {{10, 7}, {10, 44}}, 10},
        {"empty", 0, 200, {}, 10},
    };
    for (const auto& c : cases) {
        const MvTileLayout l = mvLayoutTiles(c.count, QSize(100, 30), c.height);
        EXPECT_EQ(l.positions, c.positions) << c.name;
        // The contents are 12 lower than the given height, whatever the number of tiles, and this
        // holds for an empty layout too.
        EXPECT_EQ(l.contents, QSize(c.contentsWidth, c.height - 12)) << c.name;
    }
    // A partly filled last column lies right of the contents width; the extent reaches it.
    const MvTileLayout partial = mvLayoutTiles(6, QSize(100, 30), 200);
    // The sixth tile stands at x = 120, and 120 + 110 = 230, although only the one full column
    // counts in the contents width of 120. With no tiles the extent is 0, not the left margin of
    // 10.
    EXPECT_EQ(partial.extent, 230);
    EXPECT_EQ(mvLayoutTiles(0, QSize(100, 30), 200).extent, 0);
}

TEST_F(Tiles, AFolderShowsItsClipFilesInNameOrder)
{
    writeClip(QStringLiteral("clips/walk_b.mva"));
    // The writer names every clip .mva; the view takes the extension in any case.
    ASSERT_TRUE(
        QFile::rename(writeClip(QStringLiteral("clips/Walk_A.mva")), folder + "/Walk_A.MVA"));
    writeClip(QStringLiteral("clips/s_Idle.mva"));
    writeJunk(QStringLiteral("clips/broken.mva"));
    writeJunk(QStringLiteral("clips/notes.txt"));
    // A directory with a clip's extension gets a tile as well, but like the junk file it has no
    // clip. The text file gets no tile, because the extension decides what is listed.
    mkdir(QStringLiteral("clips/folder.mva"));
    MvFinderView* view = viewOfHeight(200);
    view->setFolder(folder);
    EXPECT_EQ(view->folder(), folder);
    QStringList labels;
    QList<bool> readable;
    for (MvFinderBlock* t : view->tiles()) {
        labels.append(t->label());
        readable.append(t->clip() != nullptr);
    }
    // The order ignores case: a case-sensitive one would put Walk_A before broken. A readable
    // clip's label loses the leading s_ and the extension and shows underscores as spaces, while
    // an unreadable entry shows its file name as it is.
    EXPECT_EQ(labels, (QStringList{"broken.mva", "folder.mva", "Idle", "Walk A", "walk b"}));
    EXPECT_EQ(readable, (QList<bool>{false, false, true, true, true}));
    // The tiles are the clip store's cached blocks.
    EXPECT_EQ(view->tiles()[3]->clip(),
              findOrLoadClip(QFile::encodeName(folder + "/Walk_A.MVA").toStdString()));
    // Laid out as the layout says, at the toolkit's default size.
    const MvTileLayout l = mvLayoutTiles(5, QSize(100, 30), 200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->tiles()[i]->geometry(), QRect(l.positions[size_t(i)], QSize(100, 30)));
    EXPECT_EQ(view->contentsSize(), QSize(120, 188));
    // The inner widget may be wider than the contents, since it can also have to fill the visible
    // area, so only the lower bound is fixed.
    EXPECT_GE(view->scrollArea()->widget()->width(), 120);
}

TEST_F(Tiles, ChangingTheFolderDropsTheTilesAndANullPathChangesNothing)
{
    writeClip(QStringLiteral("clips/One.mva"));
    MvFinderView* view = viewOfHeight(200);
    view->setFolder(folder);
    ASSERT_EQ(view->tiles().size(), 1);
    // A guarded pointer turns null when its object is destroyed, so the test can ask about the old
    // tile after the folder change without touching freed memory.
    QPointer<MvFinderBlock> old = view->tiles().front();

    view->setFolder(QString());
    EXPECT_EQ(view->folder(), folder);
    EXPECT_EQ(view->tiles().size(), 1);

    view->setFolder(mkdir(QStringLiteral("empty")));
    EXPECT_TRUE(view->tiles().isEmpty());
    // Already null without the event loop having run, so the tile is destroyed during setFolder
    // and not by a deferred delete. Callers must not hold a plain tile pointer across that call.
    EXPECT_TRUE(old.isNull());
    // Unlike a null path, a path that does not exist is taken: it becomes the view's folder and
    // simply yields no tiles.
    view->setFolder(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(view->tiles().isEmpty());
    EXPECT_EQ(view->contentsSize().width(), 10);

    // A cancelled folder dialog keeps the folder; an answer shows it.
    DzScriptedPrompts prompts;
    // No answer is queued yet, so the first dialog counts as cancelled. The question itself is
    // still recorded, which lets the caption be checked.
    DzPromptsScope scope(&prompts);
    view->chooseFolder();
    EXPECT_EQ(view->folder(), dir.filePath(QStringLiteral("missing")));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Choose a Folder"));
    prompts.answers << folder;
    view->chooseFolder();
    EXPECT_EQ(view->folder(), folder);
    EXPECT_EQ(view->tiles().size(), 1);
}

// The s_ prefix goes first, then the length is judged: "Fifteen chars ok" has 16 characters and is
// cut to its first 15 plus three dots. The help text keeps the prefix and is never cut in these
// cases.
TEST_F(Tiles, LabelsAreShortenedAndHelpKeepsTheWholeName)
{
    const struct
    {
        const char* file;
        const char* label;
        const char* help;
    } cases[] = {
        {"s_Walk_Fast", "Walk Fast", "s Walk Fast"},
        {"Walk_Fast", "Walk Fast", "Walk Fast"},
        {"Twenty_char_name_xyz", "Twenty char nam...", "Twenty char name xyz"},
        {"s_Fifteen_chars_ok", "Fifteen chars o...", "s Fifteen chars ok"},
    };
    for (const auto& c : cases)
        writeClip(QStringLiteral("clips/%1.mva").arg(QLatin1String(c.file)));
    writeJunk(QStringLiteral("clips/zz_broken.mva"));
    MvFinderView* view = viewOfHeight(400);
    view->setFolder(folder);
    ASSERT_EQ(view->tiles().size(), 5);
    for (const auto& c : cases) {
        MvFinderBlock* tile = nullptr;
        for (MvFinderBlock* t : view->tiles()) {
            // Tiles are found by the clip's own name, because the view sorts them and the table
            // does not follow that order. The null check comes first, as the unreadable tile has
            // no clip to ask.
            if (t->clip() && t->clip()->mName == c.file)
                tile = t;
        }
        ASSERT_NE(tile, nullptr) << c.file;
        EXPECT_EQ(tile->label(), QLatin1String(c.label)) << c.file;
        EXPECT_EQ(tile->toolTip(), QLatin1String(c.help)) << c.file;
    }
    // The zz_ name sorts last, so the back tile is the unreadable one.
    EXPECT_TRUE(view->tiles().back()->toolTip().isEmpty()); // no help for an unreadable file
}

TEST_F(Tiles, TilesAreBlueAndUnreadableOnesGray)
{
    writeClip(QStringLiteral("clips/A.mva"));
    writeJunk(QStringLiteral("clips/B.mva"));
    MvFinderView* view = viewOfHeight(200);
    view->setFolder(folder);
    const QImage good = view->tiles()[0]->grab().toImage();
    const QImage bad = view->tiles()[1]->grab().toImage();
    // The first point lies in the body of the tile and the second on its top row, so body and
    // outline are told apart. The unreadable tile is only required not to be blue.
    EXPECT_EQ(good.pixelColor(10, 5), QColor(83, 137, 231));
    EXPECT_EQ(good.pixelColor(50, 0), QColor(160, 160, 164)); // the gray outline
    EXPECT_NE(bad.pixelColor(10, 5), QColor(83, 137, 231));
}

TEST_F(Tiles, ADragStartsOnlyPastTheStartDragDistance)
{
    writeClip(QStringLiteral("clips/A.mva"));
    writeJunk(QStringLiteral("clips/B.mva"));
    MvFinderView* view = viewOfHeight(200);
    view->setFolder(folder);
    MvFinderBlock* tile = view->tiles()[0];
    // Read from the toolkit rather than written as a number, since the platform or the application
    // can set it.
    const int d = QApplication::startDragDistance();

    tile->press(QPoint(20, 10));
    EXPECT_TRUE(tile->isPressed());
    // One pixel short of the distance nothing starts, and the tile stays pressed until it is
    // released.
    EXPECT_FALSE(tile->moveTo(QPoint(20 + d - 1, 10)));
    EXPECT_EQ(gDrag.count, 0);
    tile->release();
    EXPECT_FALSE(tile->isPressed());
    EXPECT_FALSE(tile->moveTo(QPoint(20 + 3 * d, 10))); // released: a hover, no drag
    EXPECT_EQ(gDrag.count, 0);

    tile->press(QPoint(20, 10));
    // The steps add up to exactly d even for an odd distance: with d = 7 they are 3 and 4. So the
    // distance itself is enough to start a drag, and it is measured as the sum of both directions.
    EXPECT_TRUE(tile->moveTo(QPoint(20 + d / 2, 10 + d - d / 2))); // Manhattan length d
    EXPECT_EQ(gDrag.count, 1);
    EXPECT_EQ(gDrag.text, QStringLiteral("MvFinderBlock"));
    EXPECT_EQ(gDrag.name, QStringLiteral("MvFinderBlock"));
    EXPECT_EQ(gDrag.source, tile);
    // Starting a drag ends the press, so further moves cannot start a second one from the same
    // click.
    EXPECT_FALSE(tile->isPressed());
    EXPECT_EQ(MvFinderBlock::fromDragSource(gDrag.source), tile);

    // Through the event handlers, as the pointer does it.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(tile, QPoint(10 + 2 * d, 10));
    EXPECT_EQ(gDrag.count, 2);

    // An unreadable file never drags.
    MvFinderBlock* bad = view->tiles()[1];
    bad->press(QPoint(10, 10));
    EXPECT_FALSE(bad->moveTo(QPoint(10 + 3 * d, 10)));
    EXPECT_EQ(gDrag.count, 2);
    EXPECT_FALSE(bad->isPressed());
}

TEST_F(TilesOnPane, HoveringPlaysTheClipLiveAndLeavingStopsIt)
{
    writeClip(QStringLiteral("clips/A.mva"));
    writeJunk(QStringLiteral("clips/B.mva"));
    view()->setFolder(folder);
    MvFinderBlock* tile = view()->tiles()[0];
    ASSERT_FALSE(isCurrentBlock(tile->clip()));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and be sent again to the second tile below.
    QCoreApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(isCurrentBlock(tile->clip()));
    EXPECT_EQ(pane->playRate(), 1.0f);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tile, &leave);
    EXPECT_EQ(pane->playRate(), 0.0f);
    EXPECT_TRUE(isCurrentBlock(tile->clip())); // it stays the player's clip

    // An unreadable file plays nothing.
    MvFinderBlock* bad = view()->tiles()[1];
    QCoreApplication::sendEvent(bad, &enter);
    EXPECT_EQ(pane->playRate(), 0.0f);
    EXPECT_TRUE(isCurrentBlock(tile->clip()));

    // The live preview poses the selected figure as the pane ticks (the first tick may be an
    // evaluation still pending).
    tile->hover();
    // The pose reaches the figure as keys on its controls, which is why the hip's key count is the
    // sign that the preview ran.
    pane->animUpdate();
    pane->animUpdate();
    EXPECT_GT(figure->findNodeChild(QStringLiteral("hip"), true)->getZPosControl()->getNumKeys(),
              0);
}

TEST_F(TilesOnPane, DoubleClicksLayClipsOneAfterAnother)
{
    writeClip(QStringLiteral("clips/A.mva"));
    writeJunk(QStringLiteral("clips/B.mva"));
    view()->setFolder(folder);
    MvFinderBlock* tile = view()->tiles()[0];
    // Each insertion moves the playhead to the end of the new clip, so the next one follows it. A
    // clip is 1000 long and 40 pixels wide: two of them end at 2000, and the second starts at x =
    // 40.
    QTest::mouseDClick(tile, Qt::LeftButton);
    EXPECT_TRUE(tile->insertAtPlayhead());
    ASSERT_EQ(timeline()->blocks().size(), 2);
    EXPECT_EQ(timeline()->totalLength(), 2000);
    EXPECT_EQ(pane->master()->position(), 2000);
    EXPECT_EQ(timeline()->blocks()[1]->x(), 40);
    EXPECT_FALSE(view()->tiles()[1]->insertAtPlayhead());
    EXPECT_EQ(timeline()->blocks().size(), 2);

    // On the timeline of no figure nothing happens.
    dzScene->setPrimarySelection(nullptr);
    EXPECT_FALSE(tile->insertAtPlayhead());
}

TEST_F(TilesOnPane, ABlockDroppedOnTheViewLeavesItsTimeline)
{
    writeClip(QStringLiteral("clips/A.mva"));
    view()->setFolder(folder);
    MvFinderBlock* tile = view()->tiles()[0];
    tile->insertAtPlayhead();
    tile->insertAtPlayhead();
    // Guarded because this block is to be destroyed during the test, while the second one stays
    // and can be held plainly.
    QPointer<MvMasterBlock> first = timeline()->blocks()[0];
    MvMasterBlock* second = timeline()->blocks()[1];
    QWidget stranger;

    // A drop counts only if the text is right and the source really is a placed block. Each row
    // breaks one of these, and a refusal must leave both blocks where they are.
    const struct
    {
        const char* name;
        QString text;
        QObject* source;
    } refused[] = {
        {"from another application", "MvMasterBlock", nullptr},
        {"from another widget", "MvMasterBlock", &stranger},
        {"a tile posing as a block", "MvMasterBlock", tile},
        {"another text", "MvFinderBlock", first.data()},
        {"plain text", "hello", first.data()},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(view()->dropText(r.text, r.source)) << r.name;
        EXPECT_EQ(timeline()->blocks().size(), 2) << r.name;
    }

    EXPECT_TRUE(view()->dropText(QStringLiteral("MvMasterBlock"), first));
    ASSERT_EQ(timeline()->blocks(), QList<MvMasterBlock*>{second});
    // The remaining block closes the gap, moving from x = 40 to 0, and the total drops by the
    // removed clip's 1000.
    EXPECT_EQ(second->x(), 0);
    EXPECT_EQ(timeline()->totalLength(), 1000);
    // The removed block is no longer a placed block, and goes once the event loop runs.
    EXPECT_FALSE(view()->dropText(QStringLiteral("MvMasterBlock"), first));
    EXPECT_EQ(MvMasterBlock::fromDragSource(first), nullptr);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand. Up to
    // here the block still exists, which is why passing it to the two calls above is valid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// A folder of many clips shows the tiles in view and near it, their clips read; scrolling
// brings the others into view, shown and read then. Every tile is there from the start.
TEST_F(Tiles, ManyTilesAreShownAsTheyComeIntoView)
{
    for (int i = 0; i < 200; ++i)
        writeClip(QStringLiteral("clips/c%1.mva").arg(i, 3, 10, QChar('0')));
    MvFinderView* view = viewOfHeight(200);
    finder->resize(400, 230);
    QCoreApplication::processEvents();
    view->setFolder(folder);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->tiles().size(), 200);
    EXPECT_TRUE(view->tiles().front()->isVisible());
    EXPECT_NE(view->tiles().front()->clip(), nullptr);
    EXPECT_FALSE(view->tiles().back()->isVisible());
    EXPECT_EQ(view->tiles().back()->clip(), nullptr) << "not read before it is near";
    const int cached = clipCacheSize();
    EXPECT_LT(cached, 100);
    QScrollBar* bar = view->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(view->tiles().back()->isVisible());
    ASSERT_NE(view->tiles().back()->clip(), nullptr);
    EXPECT_EQ(QString::fromStdString(view->tiles().back()->clip()->mName), QStringLiteral("c199"));
    EXPECT_GT(clipCacheSize(), cached);
    // Every tile in view is shown.
    const QRect inView(bar->value(), 0, view->scrollArea()->viewport()->width(), 200);
    for (const MvFinderBlock* t : view->tiles()) {
        if (t->geometry().intersects(inView)) {
            EXPECT_TRUE(t->isVisible()) << qPrintable(t->label());
            EXPECT_NE(t->clip(), nullptr) << qPrintable(t->label());
        }
    }
}

// The clips of a folder left further back than the last two are let go of (their bytes; the
// cached block stays and reads its file again when wanted), except what anything else holds: a
// block on a timeline (even one put there without the tile) and a clip a tile handed to a drop.
TEST_F(TilesOnPane, AFolderLeftFurtherBackLetsGoOfItsClipsButNeverOfABlocksClip)
{
    const QString a = mkdir(QStringLiteral("a"));
    for (const char* name : {"a/Dragged.mva", "a/Looked.mva", "a/Other.mva", "a/Placed.mva",
                             "b/B.mva", "c/C.mva", "d/D.mva"}) {
        mkdir(QFileInfo(QString::fromLatin1(name)).path());
        writeClip(QString::fromLatin1(name));
    }
    // Tall enough for the four tiles to be near the view (and read).
    view()->scrollArea()->setFixedHeight(200);
    view()->scrollArea()->viewport()->resize(1000, 200);
    view()->setFolder(a);
    ASSERT_EQ(view()->tiles().size(), 4);
    MvBlock* dragged = view()->tiles()[0]->clip();
    MvBlock* looked = view()->tiles()[1]->clip();
    MvBlock* other = view()->tiles()[2]->clip();
    MvBlock* placed = view()->tiles()[3]->clip();
    ASSERT_TRUE(dragged && looked && other && placed);
    EXPECT_EQ(view()->tiles()[0]->tileClip(), dragged);
    ASSERT_NE(timeline()->insertAtPlayhead(*placed, true), nullptr);
    // The player moves on to another clip: only the timeline holds the placed one.
    MvBlock::play(dragged, 0, 0);
    ASSERT_FALSE(isCurrentBlock(placed));

    view()->setFolder(mkdir(QStringLiteral("b")));
    MvBlock* b = view()->tiles()[0]->clip();
    view()->setFolder(mkdir(QStringLiteral("c")));
    // Two folders back: kept.
    EXPECT_NE(clipList(looked->mHandle), nullptr);
    view()->setFolder(mkdir(QStringLiteral("d")));
    EXPECT_EQ(clipList(looked->mHandle), nullptr);
    EXPECT_EQ(clipList(other->mHandle), nullptr);
    EXPECT_NE(clipList(b->mHandle), nullptr);
    EXPECT_NE(clipList(dragged->mHandle), nullptr);
    // The block plays on.
    ASSERT_EQ(timeline()->blocks().size(), 1);
    const MvBlock* block = timeline()->blocks()[0]->block();
    EXPECT_EQ(block->mHandle, placed->mHandle);
    EXPECT_NE(clipList(block->mHandle), nullptr);
    EXPECT_FALSE(mvIsMissingClip(*block));

    // Asked for by path elsewhere (a script, a scene), a released clip is read again.
    EXPECT_EQ(findOrLoadClip(other->mPath), other);
    EXPECT_NE(clipList(other->mHandle), nullptr);
    // Shown again, the tiles read theirs again: the same blocks, whole.
    const int32_t duration = looked->mDuration;
    view()->setFolder(a);
    EXPECT_EQ(view()->tiles()[1]->clip(), looked);
    EXPECT_NE(clipList(looked->mHandle), nullptr);
    EXPECT_EQ(clipDuration(looked->mHandle), duration);
}
