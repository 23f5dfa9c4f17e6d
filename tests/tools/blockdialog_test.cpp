/*
 * Checks the dialog that edits a timeline block's parameters against the blocks behind it. The
 * fixture puts three clips on one figure's timeline, and its helpers find a control or its label
 * by grid row, so the row numbers in the tests are the dialog's layout. One test compares the
 * shown values with a block's fields, the next changes controls and reads the selected blocks, and
 * the last opens the dialog by a double click. That click blocks in the dialog's own event loop,
 * so its checks run from a timer set beforehand.
 */
#include "mvmasterblockdialog.h"
#include "panetestutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class BlockDialog : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // Selected before the inserts, which go to the current figure's timeline.
        selectFigure();
        for (const char* name : {"s_Walk_Forward", "Turn", "Idle"})
            blocks.append(current()->insertAtPlayhead(*walkClip(name), true));
    }
    static QGridLayout* grid(QDialog& dialog) { return dialog.findChild<QGridLayout*>(); }
    // Column 2 holds a row's control. An empty cell gives null, and so does a cell that holds a
    // layout instead of a widget.
    static QWidget* control(QDialog& dialog, int row)
    {
        QLayoutItem* item = grid(dialog)->itemAtPosition(row, 2);
        return item ? item->widget() : nullptr;
    }
    // A missing cell or one without a label reads as an empty string, so a wrong row fails the
    // text comparison instead of crashing.
    static QString label(QDialog& dialog, int row)
    {
        QLayoutItem* item = grid(dialog)->itemAtPosition(row, 0);
        auto* l = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return l ? l->text() : QString();
    }
    // Null when the row's control is of another type, so a null check in a test also proves the
    // kind of widget.
    template <class T> static T* at(QDialog& dialog, int row)
    {
        return qobject_cast<T*>(control(dialog, row));
    }

    QList<MvMasterBlock*> blocks;
};

} // namespace

TEST_F(BlockDialog, ShowsTheRowsWithTheirRangesAndTheBlocksValues)
{
    MvBlock* b = blocks[0]->block();
    // The float nearest 0.29 lies just below it. Cutting 100 times that value in double precision
    // would give 28, so the expected 29 catches such a cut.
    b->mSpeed = 0.29f;
    // The flag for the internal position stays off, so row 3 must come out unchecked between the
    // checked rows 2 and 4.
    b->mFlags = kBlockHor | kBlockFacing;
    b->mFacingOffset = -12.7f;
    // Fractions on both sides of zero tell the ways of rounding apart: 3.9 must show as 3, not 4,
    // and -40.2 as -40, not -41.
    b->mPosOffset[0] = 3.9f;
    b->mPosOffset[1] = -40.2f;
    b->mPosOffset[2] = 0.0f;
    b->mInternalBlend = 150;
    b->mMirror = true;
    const MvBlock before = *b;
    current()->addToSelection(blocks[0]);
    MvMasterBlockDialog dialog(current(), blocks[0]);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("vivBlock Parameters"));
    EXPECT_EQ(dialog.parent(), nullptr);
    EXPECT_FALSE(dialog.isModal());

    const struct
    {
        const char* label;
        int min, max, step;
        const char* suffix;
        int value;
    } spins[] = {
        {"Speed:", 10, 1000, 10, "%", 29},
        {"Facing Direction Offset:", -360, 360, 1, "deg", -12}, // truncated toward zero
        {"Position X Offset:", -500, 500, 1, "", 3},
        {"Position Y Offset:", -5000, 5000, 10, "", -40},
        {"Position Z Offset:", -500, 500, 1, "", 0},
        {"Internal Blend Time:", 0, 500, 50, "ms", 150},
    };
    // The grid row of each entry in spins, in the same order. Rows 2 to 4 and 10 are check boxes,
    // hence the gap.
    const int spinRows[] = {1, 5, 6, 7, 8, 9};
    for (int i = 0; i < 6; ++i) {
        const auto& s = spins[i];
        EXPECT_EQ(label(dialog, spinRows[i]), QLatin1String(s.label));
        auto* box = at<QSpinBox>(dialog, spinRows[i]);
        ASSERT_NE(box, nullptr) << s.label;
        EXPECT_EQ(box->minimum(), s.min) << s.label;
        EXPECT_EQ(box->maximum(), s.max) << s.label;
        EXPECT_EQ(box->singleStep(), s.step) << s.label;
        EXPECT_EQ(box->suffix(), QLatin1String(s.suffix)) << s.label;
        EXPECT_EQ(box->value(), s.value) << s.label;
    }
    const struct
    {
        int row;
        const char* label;
        bool on;
    } checks[] = {
        {2, "Reorient Horizontal Position:", true},
        {3, "Reorient Internal Horizontal Position:", false},
        {4, "Reorient Facing Direction:", true},
        {10, "Mirror:", true},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(label(dialog, c.row), QLatin1String(c.label));
        auto* box = at<QCheckBox>(dialog, c.row);
        ASSERT_NE(box, nullptr) << c.label;
        EXPECT_EQ(box->isChecked(), c.on) << c.label;
    }
    EXPECT_EQ(label(dialog, 0), QStringLiteral("Name:"));
    EXPECT_EQ(at<QLabel>(dialog, 0)->text(), QStringLiteral("s_Walk_Forward"));
    EXPECT_EQ(grid(dialog)->itemAtPosition(1, 0)->alignment(), Qt::AlignRight);
    EXPECT_EQ(dialog.findChild<QPushButton*>()->text(), QStringLiteral("Done"));
    // Filling the controls wrote nothing back (the speed box shows 29 of 0.29).
    EXPECT_EQ(b->mSpeed, before.mSpeed);
    // The box shows -12, so a write-back while filling would have lost the fraction.
    EXPECT_EQ(b->mFacingOffset, -12.7f);
    EXPECT_EQ(b->mPosOffset[0], 3.9f);
}

TEST_F(BlockDialog, EachControlActsAtOnceOnEverySelectedBlock)
{
    current()->addToSelection(blocks[0]);
    current()->addToSelection(blocks[2]);
    current()->addToSelection(blocks[1]);
    // The new lengths come from the base lengths taken here, not from the current ones. With a
    // base of 1000, speed 0.1 gives 10000 and speed 10 after it gives 100.
    current()->takeBaseLengths();
    MvMasterBlockDialog dialog(current(), blocks[2]);
    EXPECT_EQ(at<QLabel>(dialog, 0)->text(), QStringLiteral("Multiple Selected"));

    at<QCheckBox>(dialog, 10)->setChecked(true);
    for (MvMasterBlock* b : blocks)
        EXPECT_TRUE(b->block()->mMirror);
    at<QCheckBox>(dialog, 3)->setChecked(false); // internal horizontal position
    // The blocks start with all three reorientation flags; clearing one must leave the other two.
    for (MvMasterBlock* b : blocks)
        EXPECT_EQ(b->block()->mFlags, kBlockHor | kBlockFacing);
    at<QSpinBox>(dialog, 5)->setValue(-13);
    EXPECT_EQ(blocks[1]->block()->mFacingOffset, -13.0f);

    // The speed box keeps the speed between 0.1 and 10.
    QSpinBox* speed = at<QSpinBox>(dialog, 1);
    // QSpinBox clamps to its range: 5 becomes 10 %, and 2000 further down becomes 1000 %.
    speed->setValue(5);
    EXPECT_EQ(blocks[0]->block()->mSpeed, 0.1f);
    EXPECT_EQ(blocks[0]->block()->mLength, 10000);
    speed->setValue(2000);
    EXPECT_EQ(blocks[0]->block()->mSpeed, 10.0f);
    EXPECT_EQ(blocks[0]->block()->mLength, 100);
    speed->setValue(50);
    EXPECT_EQ(blocks[1]->block()->mLength, 2000);
    // Three blocks of 2000 each, so the total follows the new lengths too.
    EXPECT_EQ(current()->totalLength(), 6000);

    QSpinBox* blend = at<QSpinBox>(dialog, 9);
    blend->stepUp();
    EXPECT_EQ(blocks[0]->block()->mInternalBlend, 150); // 100 + one step of 50
    // Done only closes.
    dialog.findChild<QPushButton*>()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(blocks[2]->block()->mMirror);
}

TEST_F(BlockDialog, PropertiesOpensTheDialogModallyAndClosingKeepsTheChanges)
{
    // Both blocks end up selected, the second one added by passing true; the third stays out to
    // show what must not change.
    blocks[0]->release(false);
    blocks[1]->release(true);
    // Hovering a block left a preview; opening the dialog ends it without putting anything back.
    master->goSkim(500);
    tick();
    ASSERT_GT(master->figureRecord(1)->restoreCountdown, 0);

    bool seen = false;
    // Looks for the dialog every 10 ms, then checks and closes it. It captures locals by
    // reference, which holds because the double click below does not return while the dialog is
    // open.
    std::function<void()> act = [&] {
        auto* dialog = qobject_cast<MvMasterBlockDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, act);
            return;
        }
        seen = true;
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->block(), blocks[1]);
        EXPECT_EQ(at<QLabel>(*dialog, 0)->text(), QStringLiteral("Multiple Selected"));
        EXPECT_EQ(master->figureRecord(1)->restoreCountdown, 0);
        // Opened this way, the base lengths are taken without a call from the test, one for each
        // selected block.
        EXPECT_EQ(current()->baseLengths, (QList<int>{1000, 1000}));
        at<QCheckBox>(*dialog, 10)->setChecked(true);
        dialog->close(); // the window's close button
    };
    QTimer::singleShot(0, act);
    // Should the dialog never appear, this ends the wait instead of the test hanging.
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // A double click on the block is the same as its Properties entry.
    QTest::mouseDClick(blocks[1], Qt::LeftButton, {}, QPoint(5, 5));
    // Proves that the checks inside act ran at all.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(blocks[0]->block()->mMirror);
    EXPECT_TRUE(blocks[1]->block()->mMirror);
    EXPECT_FALSE(blocks[2]->block()->mMirror);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
