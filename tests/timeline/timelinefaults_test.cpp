/*
 * Checks the timeline pane through its script object, its widgets and synthetic events: slide
 * rounding, the playhead after the scene is cleared, keyboard focus and undoable deletion. The
 * fixture writes one short clip to a temporary folder, and its tests insert that clip by path
 * after selecting a figure. The dialog placement test stands apart: it feeds plain rectangles to a
 * function and needs no pane.
 */
#include "panetestutil.h"

#include "dzundostack.h"
#include "mvdialoglayout.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class TimelineFaults : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        walk = dir.filePath(QStringLiteral("Walk_Forward.mva"));
        ASSERT_TRUE(writeClipFile(walkClip("w")->mHandle, QFile::encodeName(walk).toStdString()));
    }
    QTemporaryDir dir;
    QString walk;
};

} // namespace

TEST_F(TimelineFaults, AScriptSlideFallsOnThePointersPixelsAsADragWould)
{
    selectFigure();
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(master->script()->insertClip(walk));
    // Slides land on whole pixels of 25 ms, rounded down: 524 holds 20 whole pixels, so 500 is
    // kept, while 525 is exactly 21. A negative slide ends at 0.
    const struct
    {
        int asked, kept;
    } cases[] = {{512, 500}, {500, 500}, {524, 500}, {525, 525}, {-30, 0}, {10, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(master->script()->setSlide(1, c.asked));
        EXPECT_EQ(master->script()->blocks()[1].toMap()["slide"].toInt(), c.kept) << c.asked;
    }
}

TEST_F(TimelineFaults, ANewSceneStartsThePlayheadAtZero)
{
    selectFigure();
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(master->script()->insertClip(walk));
    master->goSeek(1500);
    tick();
    ASSERT_EQ(master->position(), 1500);

    dzScene->clear(); // File > New
    EXPECT_EQ(master->position(), 0);
    EXPECT_EQ(master->seekPosition(), 0);
    selectFigure(QStringLiteral("Other"));
    ASSERT_TRUE(master->script()->insertClip(walk));
    // Beginning at 0 with a total of one clip's 1000 ms shows that neither the old playhead nor
    // the old blocks carry over.
    EXPECT_EQ(master->script()->blocks()[0].toMap()["begin"].toInt(), 0);
    EXPECT_EQ(master->script()->totalLength(), 1000);
}

TEST_F(TimelineFaults, TheJoinButtonIsSpelledRight)
{
    EXPECT_EQ(master->joinButton()->toolTip(), QStringLiteral("Join Two vivBlocks"));
}

TEST_F(TimelineFaults, TheTrackGivesTheKeysBackWhenThePointerLeavesAndDeleteIsUndoable)
{
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window); // the viewport, say
    box->addWidget(elsewhere);
    pane->setParent(&window);
    box->addWidget(pane.get());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    selectFigure();
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(master->script()->insertClip(walk));
    elsewhere->setFocus();

    QEnterEvent enter(QPointF(4, 6), QPointF(4, 6), QPointF(4, 6));
    QApplication::sendEvent(pane.get(), &enter);
    QTest::mouseClick(current()->blocks()[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(current()->blocks()[1]->hasFocus());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pane.get(), &leave);
    EXPECT_TRUE(elsewhere->hasFocus());

    // Delete on the track removes the selected block, as one step.
    QApplication::sendEvent(pane.get(), &enter);
    // The block clicked before the pointer left is still selected, so Delete can go to the track
    // itself.
    ASSERT_TRUE(current()->hasFocus());
    QTest::keyClick(current(), Qt::Key_Delete);
    EXPECT_EQ(master->script()->blocks().size(), 1);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Remove vivBlock"));
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(master->script()->blocks().size(), 2);
    // The window deletes its children when it leaves scope, but the fixture's smart pointer owns
    // the pane, so it must be detached first.
    pane->setParent(nullptr);
}

TEST(DialogPlacement, TheBlockDialogGoesBesideTheViewNotOverIt)
{
    const QRect screen(0, 0, 1400, 900);
    const QSize dialog(300, 400);
    // The gap beside the view is 8 px: 260 + 700 + 8 = 968 on the right, 400 - 8 - 300 = 92 on the
    // left. With neither side free, x is 1400 - 300 = 1100. A view at y 700 would push the dialog
    // off the bottom, so y becomes 900 - 400 = 500.
    const struct
    {
        const char* name;
        QRect view;
        QPoint at;
    } cases[] = {
        {"room on the right", QRect(260, 20, 700, 370), QPoint(968, 20)},
        {"no room on the right: on the left", QRect(400, 20, 900, 370), QPoint(92, 20)},
        {"no room on either side: at the screen's right edge", QRect(100, 20, 1200, 370),
         QPoint(1100, 20)},
        {"kept on the screen vertically", QRect(260, 700, 700, 150), QPoint(968, 500)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mvBesidePos(c.view, dialog, screen), c.at) << c.name;
        const QRect placed(mvBesidePos(c.view, dialog, screen), dialog);
        EXPECT_TRUE(screen.contains(placed)) << c.name;
    }
}
