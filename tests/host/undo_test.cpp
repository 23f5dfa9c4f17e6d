#include "dzfloatproperty.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Radians per degree, since the DzQuat angles below are given in radians.
constexpr double kDeg = 0.017453292519943295;

// Clearing the scene also empties the undo stack, so each test starts with no steps. The steps are
// deleted in TearDown, while the members of the fixture still exist.
class Undo : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }

    // Outlive the steps that TearDown deletes, which write to them.
    std::vector<std::string> log;
    int alive = 0;
};

// Records calls; counts live instances so ownership can be checked.
class Probe : public DzUndoItem
{
public:
    Probe(std::vector<std::string>* log, std::string name, int* alive)
        : m_log(log), m_name(std::move(name)), m_alive(alive)
    {
        // The counter belongs to the test. The destructor takes the one off again, so zero means
        // that the stack has deleted each probe it was given.
        ++*m_alive;
    }
    ~Probe() override { --*m_alive; }
    void undo() override { m_log->push_back("undo " + m_name); }
    void redo() override { m_log->push_back("redo " + m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    int* m_alive;
};

std::vector<DzFloatKey> keysOf(const DzFloatProperty* p)
{
    return p->getKeys();
}
} // namespace

TEST_F(Undo, ItemsAreAcceptedOnlyInsideAHold)
{
    EXPECT_FALSE(dzUndoStack->canPushItems());
    // push() takes over the item even when it refuses it, so a caller must not delete or use the
    // item after a false result.
    EXPECT_FALSE(dzUndoStack->push(new Probe(&log, "a", &alive)));
    EXPECT_EQ(alive, 0); // refused items are deleted
    {
        DzUndoStackHold hold;
        EXPECT_TRUE(dzUndoStack->canPushItems());
        EXPECT_TRUE(dzUndoStack->push(new Probe(&log, "b", &alive)));
        hold.accept(QStringLiteral("Step"));
    }
    EXPECT_EQ(alive, 1); // the stack owns it
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Step"));
    dzUndoStack->clear();
    EXPECT_EQ(alive, 0);

    // Edits outside a hold are not recorded.
    DzFloatProperty p(QStringLiteral("p"));
    p.setValue(0, 1.0f);
    EXPECT_FALSE(dzUndoStack->canUndo());
}

TEST_F(Undo, HoldMakesOneNamedStepOfManyEditsInReverseOnUndo)
{
    {
        DzUndoStackHold hold;
        for (const char* n : {"a", "b", "c"}) {
            dzUndoStack->push(new Probe(&log, n, &alive));
        }
        hold.accept(QStringLiteral("Three"));
    }
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 1);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(dzUndoStack->getRedoCaption(), QStringLiteral("Three"));
    ASSERT_TRUE(dzUndoStack->redo());
    // Undo runs the items backwards and redo runs them forwards, because a later edit may build on
    // an earlier one.
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "undo a", "redo a", "redo b",
                                             "redo c"}));
    EXPECT_FALSE(dzUndoStack->redo());
}

TEST_F(Undo, NestedHoldsJoinTheOutermost)
{
    {
        DzUndoStackHold outer;
        dzUndoStack->push(new Probe(&log, "a", &alive));
        {
            DzUndoStackHold inner;
            dzUndoStack->push(new Probe(&log, "b", &alive));
            inner.accept(QStringLiteral("Inner"));
        }
        // Accepting the inner hold makes no step by itself; its item waits in the outer one, whose
        // caption wins in the end.
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 0);
        EXPECT_FALSE(dzUndoStack->undo()); // refused while a hold is open
        outer.accept(QStringLiteral("Outer"));
    }
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 1);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Outer"));
}

TEST_F(Undo, EmptyCancelledAndDroppedHoldsMakeNoStep)
{
    {
        DzUndoStackHold empty;
        // Accepting a hold with nothing in it leaves no step, so a command that changed nothing
        // does not show up in the undo list.
        empty.accept(QStringLiteral("Nothing"));
    }
    {
        DzUndoStackHold cancelled;
        dzUndoStack->push(new Probe(&log, "x", &alive));
        // Cancelling undoes the collected items before deleting them, while the dropped hold below
        // deletes its item and leaves the edit in place.
        cancelled.cancel();
    }
    {
        DzUndoStackHold dropped; // destroyed without accept
        dzUndoStack->push(new Probe(&log, "y", &alive));
    }
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"undo x"})); // only cancel reverts
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(dzUndoStack->accept(QStringLiteral("no hold open")));
}

TEST_F(Undo, UndoAndRedoOfKeyEdits)
{
    DzNode node(QStringLiteral("n"));
    node.setRotationOrder(DzRotationOrder::XYZ);
    // Made outside a hold, so this key at 160 and the position 3 are the state that undo must
    // return to.
    node.setLocalRot(160, DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 10 * kDeg)); // before: not undoable
    node.getXPosControl()->setValue(3.0f);
    const auto before = keysOf(node.getXRotControl());

    {
        DzUndoStackHold hold;
        for (DzTime t = 0; t <= 480; t += 160) {
            // Keys at 0, 160, 320 and 480 with angles of 20, 30, 40 and 50 degrees. The one at 160
            // replaces the earlier key, so undo has to restore a value as well as remove keys.
            node.setLocalRot(t, DzQuat(DzVec3(0.0f, 1.0f, 0.0f), (20.0 + t / 16.0) * kDeg));
        }
        node.getXPosControl()->setValue(7.0f); // unkeyed value
        // Takes two of the four Z keys just written, leaving those at 0 and 160. Undo then goes
        // back to the single key from before the hold.
        node.getZRotControl()->deleteKeys(DzTimeRange(320, 480));
        hold.accept(QStringLiteral("Pose Bone"));
    }
    const auto afterX = keysOf(node.getXRotControl());
    const auto afterZ = keysOf(node.getZRotControl());
    ASSERT_EQ(afterX.size(), 4u);
    EXPECT_EQ(afterZ.size(), 2u);

    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(keysOf(node.getXRotControl()), before);
    EXPECT_EQ(node.getZRotControl()->getNumKeys(), 1);
    EXPECT_TRUE(
        node.getLocalRot(160).sameRotation(DzQuat(DzVec3(1.0f, 0.0f, 0.0f), 10 * kDeg), 1e-9));
    EXPECT_EQ(node.getXPosControl()->getValue(), 3.0f);
    EXPECT_FALSE(dzUndoStack->canPushItems()); // undo records nothing new

    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(keysOf(node.getXRotControl()), afterX);
    EXPECT_EQ(keysOf(node.getZRotControl()), afterZ);
    EXPECT_EQ(node.getXPosControl()->getValue(), 7.0f);
    EXPECT_TRUE(
        node.getLocalRot(480).sameRotation(DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 50 * kDeg), 1e-9));
}

TEST_F(Undo, ReplacedKeysAndSetKeysComeBack)
{
    DzFloatProperty p(QStringLiteral("p"));
    p.setKeys({{0, 1.0f}, {160, 2.0f}});
    {
        DzUndoStackHold hold;
        p.setValue(160, 5.0f);   // replaces a key
        // Both edits touch the key at 160. Undo must first bring back the list with 5 at 160 and
        // then the old value 2; the other way round, 5 would remain.
        p.setKeys({{10, 9.0f}}); // then replaces the list
        hold.accept(QStringLiteral("Edit"));
    }
    EXPECT_EQ(p.getNumKeys(), 1);
    dzUndoStack->undo();
    EXPECT_EQ(keysOf(&p), (std::vector<DzFloatKey>{{0, 1.0f}, {160, 2.0f}}));
}

TEST_F(Undo, NewStepDiscardsRedoAndOldestStepsFallOff)
{
    DzFloatProperty p(QStringLiteral("p"));
    // With room for three steps, the five edits leave Key 2, Key 3 and Key 4. Undoing one moves
    // Key 4 to the redo side, where the next accepted edit discards it.
    dzUndoStack->setMaxSteps(3);
    for (int i = 0; i < 5; ++i) {
        DzUndoStackHold hold;
        p.setValue(i * 160, float(i));
        hold.accept(QStringLiteral("Key %1").arg(i));
    }
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 3);
    dzUndoStack->undo();
    EXPECT_EQ(dzUndoStack->getNumRedoSteps(), 1);
    {
        DzUndoStackHold hold;
        p.setValue(9999, 1.0f);
        hold.accept(QStringLiteral("Other"));
    }
    EXPECT_EQ(dzUndoStack->getNumRedoSteps(), 0);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Other"));
    // The limit belongs to the shared stack and would otherwise still apply to the tests that
    // follow.
    dzUndoStack->setMaxSteps(1000);
}

TEST_F(Undo, StepOfADeletedChannelIsHarmless)
{
    auto p = std::make_unique<DzFloatProperty>(QStringLiteral("p"));
    {
        DzUndoStackHold hold;
        p->setValue(0, 1.0f);
        hold.accept(QStringLiteral("Key"));
    }
    // The step outlives the property it was recorded from. Undo and redo still succeed and move
    // the step across, but must not touch the deleted object.
    p.reset();
    EXPECT_TRUE(dzUndoStack->undo());
    EXPECT_TRUE(dzUndoStack->redo());
}

TEST_F(Undo, DeletedKeysComeBackWithTheirValues)
{
    // Keys:  0   100  200  300  400, deleted 100..300 (both ends) and then the key at 400.
    DzFloatProperty p(QStringLiteral("p"));
    const std::vector<DzFloatKey> all = {
        {0, 1.0f}, {100, 2.0f}, {200, 3.0f}, {300, 4.0f}, {400, 5.0f}};
    ASSERT_TRUE(p.setKeys(all));
    {
        DzUndoStackHold hold;
        // Both ends of the range are included, so this deletes 100, 200 and 300. With the separate
        // deletion at 400, undo has two edits to reverse before the list matches again.
        p.deleteKeys(DzTimeRange(100, 300));
        p.deleteKeyAt(400);
        hold.accept(QStringLiteral("Delete Keys"));
    }
    EXPECT_EQ(keysOf(&p), (std::vector<DzFloatKey>{{0, 1.0f}}));
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(keysOf(&p), all);
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(keysOf(&p), (std::vector<DzFloatKey>{{0, 1.0f}}));

    // Clearing a node's animation in a hold is one undoable step too.
    DzNode node(QStringLiteral("n"));
    node.setLocalPos(0, DzVec3(1.0f, 1.0f, 1.0f));
    node.setLocalPos(160, DzVec3(2.0f, 2.0f, 2.0f));
    {
        DzUndoStackHold hold;
        // One call clears several channels. The checks look at Y and Z to show that the step
        // covers more than the first of them.
        node.clearAnimData(DzTimeRange(0, 160));
        hold.accept(QStringLiteral("Clear"));
    }
    EXPECT_FALSE(node.getYPosControl()->isAnimated());
    dzUndoStack->undo();
    EXPECT_EQ(node.getLocalPos(160), DzVec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(node.getZPosControl()->getNumKeys(), 2);
}

TEST_F(Undo, ViewsHearWhenUndoBecomesAvailableOrNot)
{
    DzFloatProperty p(QStringLiteral("p"));
    QSignalSpy changed(dzUndoStack.get(), &DzUndoStack::stackChanged);
    DzUndoStackHold hold;
    EXPECT_EQ(changed.count(), 1); // opening: undo is refused from now on
    p.setValue(0, 1.0f);
    hold.accept(QStringLiteral("Key"));
    // The key edit inside the hold sends nothing; accepting sends the second signal. The hold
    // closes right there and not at the end of the scope, or the undo below would be refused.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(dzUndoStack->canUndo());
    dzUndoStack->undo();
    EXPECT_EQ(changed.count(), 3);
}

// A hold left open across a clear of the stack (a stroke still running when the scene is
// cleared) closes nothing later: not the hold of the next command, nor a step of its own.
TEST_F(Undo, AHoldThatOutlivesAClearClosesNothingLater)
{
    // Runs the stale hold through both ways of closing: accepted and then destroyed, or just
    // destroyed.
    for (const bool accept : {true, false}) {
        auto stale = std::make_unique<DzUndoStackHold>();
        dzUndoStack->push(new Probe(&log, "before", &alive));
        // Clearing deletes the collected item and closes the hold, although its object lives on.
        dzUndoStack->clear();
        EXPECT_FALSE(stale->isOpen());
        EXPECT_EQ(alive, 0);

        DzUndoStackHold next;
        dzUndoStack->push(new Probe(&log, "next", &alive));
        if (accept)
            stale->accept(QStringLiteral("stale"));
        // Destroying an open hold would drop what it collected. This one is no longer open, so the
        // item pushed for the next hold must survive.
        stale.reset();
        EXPECT_TRUE(dzUndoStack->canPushItems()) << "the next command's hold is still open";
        next.accept(QStringLiteral("next"));
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 1);
        EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("next"));
        EXPECT_FALSE(dzUndoStack->isHolding());
        dzUndoStack->clear();
    }
}

// Many keys written at once end as writing them one by one would, with or without a hold, and
// come back as they were in one undo: keys they replaced get their values back, new ones go.
// Of keys sharing a time the last stays; times out of order change nothing.
TEST_F(Undo, KeysWrittenAtOnceAreKeysWrittenOneByOne)
{
    auto start = [](DzFloatProperty* p) { p->setKeys({{0, 1.0f}, {320, 2.0f}, {800, 3.0f}}); };
    const std::vector<DzFloatKey> writes = {{160, 4.0f}, {320, 5.0f}, {480, 6.0f},
                                            {480, 6.5f}, {640, 7.0f}};
    DzFloatProperty oneByOne(QStringLiteral("a"));
    DzFloatProperty atOnce(QStringLiteral("b"));
    start(&oneByOne);
    start(&atOnce);
    const auto before = keysOf(&atOnce);
    {
        DzUndoStackHold hold;
        for (const DzFloatKey& k : writes)
            oneByOne.setValue(k.time, k.value);
        hold.accept(QStringLiteral("One by one"));
    }
    {
        DzUndoStackHold hold;
        EXPECT_TRUE(atOnce.setValues(writes));
        hold.accept(QStringLiteral("At once"));
    }
    const auto after = keysOf(&atOnce);
    EXPECT_EQ(after, keysOf(&oneByOne));
    EXPECT_EQ(atOnce.getValue(480), 6.5f);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(keysOf(&atOnce), before);
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(keysOf(&atOnce), after);

    EXPECT_FALSE(atOnce.setValues({{900, 1.0f}, {850, 2.0f}}));
    EXPECT_EQ(keysOf(&atOnce), after);
    // Outside a hold: written, nothing recorded.
    EXPECT_TRUE(atOnce.setValues({{1000, 8.0f}}));
    EXPECT_EQ(atOnce.getValue(1000), 8.0f);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("At once"));
}

// A key written again and again at one time inside one step (a live recording keys the pose at
// the scene's time every frame) is one undo item, and undo and redo still give what the writes
// gave, also when other edits of the channel come between them.
TEST_F(Undo, AKeyRewrittenInOneStepIsOneItemThatStillUndoesAndRedoesRight)
{
    DzFloatProperty p(QStringLiteral("p"));
    p.setKeys({{160, 1.0f}});
    {
        DzUndoStackHold hold;
        for (int i = 0; i < 1000; ++i)
            p.setValue(160, float(i));
        p.setValue(320, 5.0f);
        hold.accept(QStringLiteral("Rewrite"));
    }
    EXPECT_EQ(p.getValue(160), 999.0f);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(keysOf(&p), (std::vector<DzFloatKey>{{160, 1.0f}}));
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(keysOf(&p), (std::vector<DzFloatKey>{{160, 999.0f}, {320, 5.0f}}));

    // Write, delete, write again at the same time: redo must end with the last write.
    {
        DzUndoStackHold hold;
        p.setValue(480, 1.0f);
        p.deleteKeys(DzTimeRange(400, 500));
        p.setValue(480, 2.0f);
        p.setValue(480, 3.0f);
        hold.accept(QStringLiteral("Interleaved"));
    }
    const auto after = keysOf(&p);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(keysOf(&p), (std::vector<DzFloatKey>{{160, 999.0f}, {320, 5.0f}}));
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(keysOf(&p), after);
    EXPECT_EQ(p.getValue(480), 3.0f);

    // A write in the next step is that step's own.
    {
        DzUndoStackHold hold;
        p.setValue(480, 4.0f);
        hold.accept(QStringLiteral("Next"));
    }
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(p.getValue(480), 3.0f);
}
