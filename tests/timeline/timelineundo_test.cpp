/*
 * Checks that timeline edits, whether made by script calls, pointer, dialogs, buttons or menu
 * commands, each become one undo step that restores the whole state both ways. Most edits run as
 * lambdas inside one helper, which compares full snapshots of the blocks, the figure's channels,
 * the offsets and the heel. Edits within a test build on each other: the helper ends with the edit
 * redone, so the next one starts from its result, and block indices depend on that order. File and
 * confirmation prompts are answered from a scripted list that has to be filled before the call
 * that asks.
 */
#include "dzprompts.h"
#include "dzundostack.h"
#include "mvapplypose.h"
#include "mvfinderblock.h"
#include "mvmasteractions.h"
#include "mvmasteradjuster.h"
#include "mvmasterbake.h"
#include "mvmasterblend.h"
#include "mvmasterblockdialog.h"
#include "mvmasterboneoffset.h"
#include "mvmasterfootoffset.h"
#include "mvmasterladjuster.h"
#include "mvmasterradjuster.h"
#include "mvrotoffsettool.h"
#include "panetestutil.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// What an undo step must put back: the script's view of the blocks, every key and unkeyed value
// of the figure's channels, the pose it shows now, its offsets and heel.
struct TimelineSnapshot
{
    QVariantList blocks;
    // One entry per float channel, in the order collect() visits them; unkeyed and pose run
    // parallel to it, so an index means the same channel in all three.
    std::vector<std::vector<DzFloatKey>> keys;
    std::vector<float> unkeyed;
    std::vector<float> pose;
    QVariantMap offsets;
    double heel = 0;
};

// Walks depth first, a node's own properties before its children, and skips properties that are
// not floats. Two snapshots can be matched by index only while the figure's nodes and properties
// stay the same.
void collect(DzNode* node, TimelineSnapshot* s)
{
    for (int i = 0; i < node->getNumProperties(); ++i) {
        if (auto* p = qobject_cast<DzFloatProperty*>(node->getProperty(i))) {
            s->keys.push_back(p->getKeys());
            s->unkeyed.push_back(p->getUnkeyedValue());
            s->pose.push_back(p->getValue());
        }
    }
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collect(node->getNodeChild(i), s);
}

// Turns the blocks into one line of text, so a failed comparison prints both sides in readable
// form.
std::string json(const QVariantList& v)
{
    return QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact).toStdString();
}

// std::to_string prints six decimals, so two keys that differ by less look alike in the message
// although the comparison told them apart.
std::string keyText(const std::vector<DzFloatKey>& keys)
{
    std::string out;
    for (const DzFloatKey& k : keys)
        out += std::to_string(k.time) + "=" + std::to_string(k.value) + " ";
    return out;
}

// Keys are compared whole; a difference names the first channel where it lies.
void expectSame(const TimelineSnapshot& a, const TimelineSnapshot& b, const char* when)
{
    SCOPED_TRACE(when);
    EXPECT_EQ(json(a.blocks), json(b.blocks));
    // The size checks are fatal because the loop indexes b by a's positions. A fatal failure
    // leaves only this function; the caller goes on.
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (size_t i = 0; i < a.keys.size(); ++i) {
        ASSERT_EQ(a.keys[i].size(), b.keys[i].size()) << "channel " << i;
        EXPECT_TRUE(a.keys[i] == b.keys[i])
            << "channel " << i << ": " << keyText(a.keys[i]) << " against " << keyText(b.keys[i]);
    }
    // Floats are compared exactly, with no tolerance: undo has to give back the stored values, not
    // recompute something close.
    EXPECT_EQ(a.unkeyed, b.unkeyed);
    EXPECT_EQ(a.pose, b.pose);
    EXPECT_EQ(a.offsets, b.offsets);
    EXPECT_EQ(a.heel, b.heel);
}

class TimelineUndo : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        prompts = std::make_unique<DzScriptedPrompts>();
        scope = std::make_unique<DzPromptsScope>(prompts.get());
        // The tests work on copies in the temporary folder, next to the files that joins and crops
        // write, so the content folder stays as it was. QFile::copy does not overwrite, which is
        // fine in a new folder.
        for (const char* clip : {"walk/Walk_Forward", "walk/Turn_Left_90", "dance/Dance_Clap"}) {
            const QString from = QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/%1.mva")
                                     .arg(QLatin1String(clip));
            const QString to = dir.filePath(QFileInfo(from).fileName());
            ASSERT_TRUE(QFile::copy(from, to)) << clip;
        }
        walk = dir.filePath(QStringLiteral("Walk_Forward.mva"));
        turn = dir.filePath(QStringLiteral("Turn_Left_90.mva"));
        clap = dir.filePath(QStringLiteral("Dance_Clap.mva"));
        figure = selectFigure();
        // Times here are in ticks, 4800 to the second, so both ranges cover eight seconds.
        dzScene->setAnimRange(DzTimeRange(0, 4800 * 8));
        dzScene->setPlayRange(DzTimeRange(0, 4800 * 8));
    }
    void TearDown() override
    {
        // The scope was given a raw pointer to prompts, so it has to end while prompts is still
        // alive.
        scope.reset();
        PaneTest::TearDown();
    }

    TimelineSnapshot snapshot() const
    {
        TimelineSnapshot s;
        s.blocks = master->script()->blocks();
        collect(figure, &s);
        s.offsets = master->script()->rotOffsets();
        s.heel = master->script()->heelAngle();
        return s;
    }
    // The ticks an edit leads to, and the end of any pointer preview (a preview's pose is not
    // the timeline's).
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            tick();
        // Goes over every figure record, not just the selected figure's.
        for (int i = 0; i < master->figureCount(); ++i)
            mvRestoreFigure(*master->figureRecord(i), 1 << 20);
    }

    // Runs an edit, then checks that it made one step named caption, that undo gives back the
    // state before it and redo the state after it, at once and after the next ticks.
    void walkThrough(const char* caption, const std::function<void()>& edit)
    {
        SCOPED_TRACE(caption);
        // Settling first keeps late effects of the previous edit out of the before state.
        settle();
        const TimelineSnapshot before = snapshot();
        const int steps = dzUndoStack->getNumUndoSteps();
        edit();
        settle();
        const TimelineSnapshot after = snapshot();
        // Counted after settling, so an extra step made by a later tick fails here too. An edit
        // that made two steps would otherwise pass the caption check and be only half undone.
        ASSERT_EQ(dzUndoStack->getNumUndoSteps(), steps + 1);
        EXPECT_EQ(dzUndoStack->getUndoCaption(), QLatin1String(caption));
        // Without this an empty step would pass everything below, since before and after would be
        // equal.
        EXPECT_FALSE(before.blocks == after.blocks && before.keys == after.keys &&
                     before.offsets == after.offsets && before.heel == after.heel)
            << "the edit changed nothing";

        ASSERT_TRUE(dzUndoStack->undo());
        // Compared before any tick, to show that undo itself restores the state and does not leave
        // it to the next update. The second comparison, after settling, shows that the ticks do
        // not overwrite what undo put back.
        expectSame(snapshot(), before, "undone");
        settle();
        expectSame(snapshot(), before, "undone, then ticked");
        ASSERT_TRUE(dzUndoStack->redo());
        expectSame(snapshot(), after, "redone");
        settle();
        expectSame(snapshot(), after, "redone, then ticked");
    }

    QTemporaryDir dir;
    std::unique_ptr<DzScriptedPrompts> prompts;
    std::unique_ptr<DzPromptsScope> scope;
    DzSkeleton* figure = nullptr;
    QString walk, turn, clap;
};

} // namespace

TEST_F(TimelineUndo, EveryEditThroughTheScriptSlotsIsOneStepThatUndoAndRedoPutBack)
{
    walkThrough("Insert vivBlock", [&] { ASSERT_TRUE(master->script()->insertClip(walk)); });
    walkThrough("Insert vivBlock", [&] { ASSERT_TRUE(master->script()->insertClip(walk)); });
    walkThrough("Insert vivBlock", [&] { ASSERT_TRUE(master->script()->dropClip(turn, 600)); });
    walkThrough("Move vivBlock", [&] { ASSERT_TRUE(master->script()->moveBlock(1, 3900)); });
    walkThrough("Move vivBlock", [&] { ASSERT_TRUE(master->script()->setSlide(1, 500)); });
    walkThrough("Crop vivBlock", [&] { ASSERT_TRUE(master->script()->setInPoint(2, 250)); });
    walkThrough("Crop vivBlock", [&] { ASSERT_TRUE(master->script()->setOutPoint(0, 2200)); });
    walkThrough("Blend vivBlock", [&] { ASSERT_TRUE(master->script()->setBlendIn(1, 500)); });
    // Selecting blocks adds no step of its own, and changing the speed of two blocks at once still
    // counts as one.
    walkThrough("vivBlock Properties", [&] {
        ASSERT_TRUE(master->script()->selectBlocks({0, 2}));
        ASSERT_TRUE(master->script()->setParameter(QStringLiteral("speed"), 50));
    });
    walkThrough("vivBlock Properties", [&] {
        ASSERT_TRUE(master->script()->setParameter(QStringLiteral("mirror"), true));
    });
    // Split at the playhead: the seek there is not part of the step.
    ASSERT_TRUE(master->script()->selectBlocks({2}));
    master->goSeek(master->script()->blocks()[2].toMap()["begin"].toInt() + 1000);
    walkThrough("Split vivBlock", [&] {
        ASSERT_TRUE(master->script()->splitBlock()) << qPrintable(master->script()->lastError());
    });
    // Joins the two halves of the split just made. No prompt answer is set here, unlike the join
    // of different clips that follows.
    walkThrough("Join vivBlocks", [&] {
        ASSERT_TRUE(master->script()->selectBlocks({2}));
        ASSERT_TRUE(master->script()->joinBlocks()) << qPrintable(master->script()->lastError());
    });
    walkThrough("Join vivBlocks", [&] {
        ASSERT_TRUE(master->script()->selectBlocks({1}));
        // The name is given without an extension; the file looked for further down is joined.mva.
        prompts->answers = {dir.filePath(QStringLiteral("joined"))};
        ASSERT_TRUE(master->script()->joinBlocks()) << qPrintable(master->script()->lastError());
    });
    // Cuts 300 ms off the start of the last block so that cropBlock has something to crop. It runs
    // outside walkThrough, so its own step is not counted with the crop's.
    ASSERT_TRUE(master->script()->setInPoint(master->script()->blocks().size() - 1, 300));
    walkThrough("Crop vivBlock", [&] {
        prompts->answers = {dir.filePath(QStringLiteral("cropped"))};
        ASSERT_TRUE(master->script()->cropBlock()) << qPrintable(master->script()->lastError());
    });
    // The files a join or crop wrote stay: the step puts the old blocks back, not the files.
    dzUndoStack->undo();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cropped.mva"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("joined.mva"))));
    // Brings the cropped block back, so the remaining edits start from the state the last
    // walkThrough left.
    dzUndoStack->redo();

    walkThrough("Remove vivBlock", [&] { ASSERT_TRUE(master->script()->removeBlock(0)); });
    walkThrough("Bake vivTimelines", [&] { master->bakeTimelines(); });
    // The range is the first two seconds, 0 to 9600 ticks, and the confirmation is answered in
    // advance.
    walkThrough("Clear Keys", [&] {
        prompts->answers = {QStringLiteral("Yes")};
        ASSERT_TRUE(pane->clearDSKeysInRange(0, 4800 * 2));
    });
    walkThrough("V4 vivBlock -> V3 Character",
                [&] { ASSERT_TRUE(MvRotOffsetTool(*master).loadTable()); });
    // Has to follow loadTable: with no offsets set, clearing would change nothing and walkThrough
    // would fail.
    walkThrough("Clear Offset Rotations", [&] { ASSERT_TRUE(MvRotOffsetTool(*master).clear()); });
    walkThrough("High Heel Offset", [&] {
        // executeAction opens a modal dialog and does not return until it closes. The zero timer,
        // queued beforehand, fires inside the dialog's own event loop, sets the value and closes
        // it.
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QSpinBox*>()->setValue(20);
            dialog->close();
        });
        MvMasterFootOffset action;
        action.executeAction();
    });
}

TEST_F(TimelineUndo, EveryPointerEditIsOneStepThatUndoAndRedoPutBack)
{
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(master->script()->insertClip(clap));
    current()->resize(800, 120);
    current()->show();
    // Looks the widget up afresh on each call, since edits, undo and redo change the list and a
    // kept pointer or index could name another block.
    const auto block = [&](int i) { return current()->blocks()[i]; };

    // The clap (two seconds), split one second in.
    MvMasterBlock* clapBlock = current()->blocks().front();
    for (MvMasterBlock* b : current()->blocks()) {
        if (b->width() > clapBlock->width())
            clapBlock = b;
    }
    // The widest block is taken as the clap. At 25 ms a pixel, 60 px is 1500 ms, so a split 1000
    // ms (40 px) in falls well inside it.
    ASSERT_GE(clapBlock->width(), 60);
    QTest::mouseClick(clapBlock, Qt::LeftButton, {}, QPoint(5, 5));
    // Pixels become milliseconds before the second is added: a block at x 80 begins at 2000 ms,
    // which puts the playhead at 3000.
    master->goSeek(mvPxToMs(clapBlock->x()) + 1000);
    walkThrough("Split vivBlock", [&] { master->splitButton()->click(); });
    // A tile dropped from the library, as the drop handler hands it on.
    walkThrough("Insert vivBlock", [&] {
        // The tile is gone when the lambda returns, before undo and redo run, so the inserted
        // block must not depend on it.
        MvFinderBlock tile(nullptr, walkClip("Walk_Clip"));
        ASSERT_TRUE(current()->dropText(QStringLiteral("MvFinderBlock"), &tile, QPoint(5, 50)));
    });
    // A slide drag of many moves is one step.
    walkThrough("Move vivBlock", [&] {
        // The button is clicked before and after the drag, so slide mode is off again for the
        // edits that follow.
        master->slideButton()->click();
        QTest::mousePress(block(1), Qt::LeftButton, {}, QPoint(10, 10));
        for (int x = 12; x <= 40; x += 4)
            QTest::mouseMove(block(1), QPoint(x, 10));
        QTest::mouseRelease(block(1), Qt::LeftButton, {}, QPoint(40, 10));
        master->slideButton()->click();
        EXPECT_GT(block(1)->block()->mSlide, 0);
    });
    // The block dragged onto the track elsewhere.
    walkThrough("Move vivBlock", [&] {
        // Three inserts, a split and a dropped tile make five blocks, so index 3 exists. The drop
        // point lies 2 px inside that block's right end.
        ASSERT_TRUE(current()->dropText(QStringLiteral("MvMasterBlock"), block(0),
                                        QPoint(block(3)->x() + block(3)->width() - 2, 50)));
    });
    // The right crop handle dragged in by the pointer.
    walkThrough("Crop vivBlock", [&] {
        // The click makes the block active, and the crop handle is fetched only after that.
        QTest::mouseClick(block(0), Qt::LeftButton, {}, QPoint(5, 5));
        QWidget* handle = current()->rightAdjuster();
        ASSERT_NE(handle, nullptr);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
        // Positions are relative to the handle: from 2 the pointer goes to 0, then on to -8, where
        // the button is released.
        for (int dx = -2; dx >= -10; dx -= 2)
            QTest::mouseMove(handle, QPoint(2 + dx, 2));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-8, 2));
    });
    // The parameters dialog: Cancel puts back what it changed and makes no step; Done keeps it
    // as one step.
    {
        // Cancel must leave the step count alone, while walkThrough insists on one more, so this
        // case takes its snapshots by hand.
        settle();
        const TimelineSnapshot before = snapshot();
        const int steps = dzUndoStack->getNumUndoSteps();
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<MvMasterBlockDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // A value is changed before Cancel is pressed, so that there is something to put back.
            dialog->findChildren<QSpinBox*>().front()->setValue(200);
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == QLatin1String("Cancel"))
                    b->click();
            }
        });
        // The double click opens the modal dialog and returns only once the queued timer has
        // closed it, so the lines after it see the finished result.
        QTest::mouseDClick(block(1), Qt::LeftButton, {}, QPoint(5, 5));
        settle();
        expectSame(snapshot(), before, "cancelled");
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps);
    }
    walkThrough("vivBlock Properties", [&] {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<MvMasterBlockDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Two fields are changed in one visit to the dialog, yet Done has to make a single
            // step of them.
            dialog->findChildren<QSpinBox*>().front()->setValue(200);
            dialog->findChildren<QSpinBox*>().back()->setValue(250);
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == QLatin1String("Done"))
                    b->click();
            }
        });
        QTest::mouseDClick(block(1), Qt::LeftButton, {}, QPoint(5, 5));
    });
    // Delete on a selected block.
    walkThrough("Remove vivBlock", [&] {
        QTest::mouseClick(block(2), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(block(2), Qt::Key_Delete);
    });
    // The split button.
}

TEST_F(TimelineUndo, AFigureTakenOutAndBroughtBackKeepsItsTimelineOffsetsAndHeel)
{
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(MvRotOffsetTool(*master).loadTable());
    // Set directly on the record, so the snapshot holds a heel other than the default zero.
    master->figureRecord(1)->heelAngle = 12;
    settle();
    const TimelineSnapshot before = snapshot();

    dzScene->removeNode(figure); // as Edit > Delete and an undo of Add Figure take it out
    EXPECT_TRUE(master->script()->blocks().isEmpty());
    // The same node object goes back in, so its removal must not delete it. It is selected again
    // before the snapshot reads the timeline through the script.
    dzScene->addNode(figure); // and their redo and undo put it back
    dzScene->setPrimarySelection(figure);
    settle();
    expectSame(snapshot(), before, "back in the scene");
    // The returning figure has to take up its old record; a new one would raise the count to
    // three.
    EXPECT_EQ(master->figureCount(), 2);
}

TEST_F(TimelineUndo, AnEditThatChangesNothingMakesNoStep)
{
    ASSERT_TRUE(master->script()->insertClip(walk));
    const int steps = dzUndoStack->getNumUndoSteps();
    // The slide is already 0: the call reports success but records nothing. Selecting is no edit
    // either.
    ASSERT_TRUE(master->script()->setSlide(0, 0));
    ASSERT_TRUE(master->script()->selectBlocks({0}));
    EXPECT_FALSE(master->script()->cropBlock()); // no file chosen
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps);
}

TEST_F(TimelineUndo, TheMenusButtonsAndHandlesLeftAreOneStepEachToo)
{
    ASSERT_TRUE(master->script()->insertClip(walk));
    ASSERT_TRUE(master->script()->insertClip(turn));
    ASSERT_TRUE(master->script()->insertClip(walk));
    current()->resize(800, 120);
    current()->show();
    const auto block = [&](int i) { return current()->blocks()[i]; };

    // The blend handle dragged by the pointer.
    walkThrough("Blend vivBlock", [&] {
        QTest::mouseClick(block(1), Qt::LeftButton, {}, QPoint(5, 5));
        QWidget* handle = current()->blendHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
        // Six moves take the pointer from x 4 to 16, and the release is at the last of them.
        for (int dx = 2; dx <= 12; dx += 2)
            QTest::mouseMove(handle, QPoint(4 + dx, 4));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(16, 4));
    });
    // The join and crop buttons, their file dialogs answered.
    walkThrough("Join vivBlocks", [&] {
        // This joins the first block with its neighbour, turning three blocks into two, so index 1
        // below is the last one.
        QTest::mouseClick(block(0), Qt::LeftButton, {}, QPoint(5, 5));
        prompts->answers = {dir.filePath(QStringLiteral("joined by button"))};
        master->joinButton()->click();
    });
    walkThrough("Crop vivBlock", [&] {
        QTest::mouseClick(block(1), Qt::LeftButton, {}, QPoint(5, 5));
        prompts->answers = {dir.filePath(QStringLiteral("cropped by button"))};
        master->cropButton()->click();
    });
    // The timeline's menu commands.
    walkThrough("Bake vivTimelines", [&] { MvMasterBake().executeAction(); });
    walkThrough("Clear Keys", [&] {
        prompts->answers = {QStringLiteral("Yes")};
        MvMasterClearKeys().executeAction();
    });
    // The menu commands are expected to give the same captions as MvRotOffsetTool's loadTable and
    // clear. Loading comes first again, so that clearing has something to change.
    walkThrough("V4 vivBlock -> V3 Character", [&] { MvMasterBoneOffsetV4_V3().executeAction(); });
    walkThrough("Clear Offset Rotations", [&] { MvMasterBoneOffsetClear().executeAction(); });
    // The offset tool, from its start to its end, while the user turns a bone by hand.
    walkThrough("Adjust Character Rotational Offsets", [&] {
        ASSERT_TRUE(MvRotOffsetTool(*master).start());
        DzNode* arm = bone(figure, "lForeArm");
        arm->setLocalRot(dzScene->getTime(),
                         DzQuat(DzVec3(0.0, 1.0, 0.0), 0.5) * arm->getLocalRot());
        // The idle tick is what picks up the hand-made turn as an offset, so it has to come after
        // the rotation and before the tool is switched off.
        master->idleTick(10);
        EXPECT_FALSE(master->script()->rotOffsets().isEmpty());
        // Ending the tool belongs inside the edit: the whole session, from start to end, counts as
        // one step.
        master->setRotateTool(false);
    });
}
