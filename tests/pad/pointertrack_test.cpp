/*
 * Checks a keyed pointer track and a growable array template. The track tests hand new keys to a
 * track through fill(), then read it back with times(), keyAt() and the pointer position that
 * valueAt() sets. Edits made inside an accepted DzUndoStackHold become one step on the shared
 * dzUndoStack, while edits made without a hold leave no step. The undo tests compare absolute step
 * counts, so they need that stack empty when they start.
 */
#include "dzpointcontrol0.h"
#include "dzscene.h"
#include "dztsimplearray.h"
#include "dzundostack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The brace lists in the tests rely on this member order: {10, 20, 4800} is the point (10, 20) at
// tick 4800.
struct Key
{
    float x, y;
    DzTime t;
};

// Inserts in the order given, without sorting, so a test can feed keys out of order or twice at
// one time. The new keys pass to the track; nothing here deletes them.
void fill(DzPointControl0& track, const std::vector<Key>& keys)
{
    for (const Key& k : keys)
        track.insertKey(new DzPointKey0(k.x, k.y, k.t));
}

// Keeps the order of the track's own list, so comparing the result with a literal checks sorting
// and duplicates as well as the times.
std::vector<DzTime> times(const DzPointControl0& track)
{
    std::vector<DzTime> out;
    for (const DzPointKey0* k : track.getKeys())
        out.push_back(k->time);
    return out;
}

class PointTrack : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }
};

} // namespace

// Keys (0, 0) at tick 0 and (10, 20) at tick 4800. The pointer starts at the marker (-7, -9).
TEST_F(PointTrack, ValueAtInterpolatesBetweenKeysAndStaysOutsideThem)
{
    struct Row
    {
        DzTime t;
        float x, y;
    } rows[] = {
        {2400, 5.0f, 10.0f},  // half way
        {4800, 10.0f, 20.0f}, // on the last key
        {0, 0.0f, 0.0f},      // on the first key
        {1200, 2.5f, 5.0f},   // a quarter
        {9600, -7.0f, -9.0f}, // after the last key: unchanged
        {-100, -7.0f, -9.0f}, // before the first key: unchanged
    };
    // A fresh track for each row keeps one row's pointer from making the next one pass. Row 1200
    // is 1200 / 4800 = 0.25 of the way, hence (2.5, 5).
    for (const Row& r : rows) {
        DzPointControl0 track;
        fill(track, {{0, 0, 0}, {10, 20, 4800}});
        // The marker lies outside the box between the two keys, so no interpolated value can be
        // mistaken for an unchanged pointer.
        track.setValue(-7.0f, -9.0f);
        track.valueAt(r.t);
        EXPECT_FLOAT_EQ(track.getX(), r.x) << "t = " << r.t;
        EXPECT_FLOAT_EQ(track.getY(), r.y) << "t = " << r.t;
        EXPECT_EQ(track.getKeys().count(), 2) << "valueAt changed the keys";
    }
    DzPointControl0 empty;
    empty.setValue(3.0f, 4.0f);
    empty.valueAt(100);
    EXPECT_EQ(empty.getX(), 3.0f);
    EXPECT_EQ(empty.getY(), 4.0f);
    EXPECT_EQ(empty.keyAt(100), nullptr);
    empty.removeKeyAt(100); // nothing to remove
}

TEST_F(PointTrack, KeysStaySortedWithOneKeyPerTime)
{
    DzPointControl0 track;
    // Four insertions leave three keys, because tick 2400 comes twice.
    fill(track, {{1, 1, 7200}, {2, 2, 0}, {3, 3, 2400}, {4, 4, 2400}});
    EXPECT_EQ(times(track), (std::vector<DzTime>{0, 2400, 7200}));
    ASSERT_NE(track.keyAt(2400), nullptr);
    EXPECT_EQ(track.keyAt(2400)->x, 4.0f) << "the later insertion replaces the key at its time";
    EXPECT_EQ(track.keyRange(), DzTimeRange(0, 7200));

    DzPointControl0 one;
    fill(one, {{5, 5, 960}});
    EXPECT_EQ(one.keyRange(), DzTimeRange(960, 960)) << "one key: its time twice";
    // An empty track gives the same range as a single key at tick 0, so the range alone does not
    // tell whether there are keys.
    EXPECT_EQ(DzPointControl0().keyRange(), DzTimeRange(0, 0));
}

TEST_F(PointTrack, RemoveKeysTakesTheRangeWithBothEnds)
{
    DzPointControl0 track;
    fill(track, {{0, 0, 0}, {1, 1, 2400}, {2, 2, 4800}, {3, 3, 7200}});
    track.removeKeys(DzTimeRange(0, 4800));
    EXPECT_EQ(times(track), (std::vector<DzTime>{7200}));

    DzPointControl0 other;
    fill(other, {{0, 0, 100}});
    // It has the position and time of the track's own key, so only a comparison by identity leaves
    // the count at 1. It lives on the stack, where a delete would be undefined behaviour.
    DzPointKey0 stranger(0, 0, 100);
    other.removeKey(&stranger); // not this track's: ignored, not destroyed
    EXPECT_EQ(other.getKeys().count(), 1);
}

TEST_F(PointTrack, OutsideAHoldNothingIsRecorded)
{
    DzPointControl0 track;
    fill(track, {{1, 2, 480}});
    track.removeKeyAt(480);
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 0);
}

TEST_F(PointTrack, ReplacingAKeyRecordsARemovalThenAnInsertion)
{
    DzPointControl0 track;
    // Inserted without a hold, so this key is no part of the step and is what undo must return to.
    fill(track, {{1, 2, 480}});
    {
        DzUndoStackHold hold;
        track.insertKey(new DzPointKey0(5, 6, 480));
        hold.accept(QStringLiteral("Replace"));
    }
    ASSERT_EQ(dzUndoStack->getNumUndoSteps(), 1);
    EXPECT_EQ(track.keyAt(480)->x, 5.0f);

    // Undo runs the items newest first: the insertion's undo removes the key, the removal's
    // undo brings the old key back.
    ASSERT_TRUE(dzUndoStack->undo());
    ASSERT_NE(track.keyAt(480), nullptr);
    EXPECT_EQ(track.keyAt(480)->x, 1.0f);
    EXPECT_EQ(track.keyAt(480)->y, 2.0f);
    EXPECT_EQ(track.getKeys().count(), 1);

    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(track.keyAt(480)->x, 5.0f);
    EXPECT_EQ(track.keyAt(480)->y, 6.0f);
    EXPECT_EQ(track.getKeys().count(), 1);
}

TEST_F(PointTrack, UndoAndRedoOfInsertionsAndRemovals)
{
    DzPointControl0 track;
    {
        // One hold covers both insertions, so a single undo later empties the track.
        DzUndoStackHold hold;
        fill(track, {{1, 2, 0}, {3, 4, 160}});
        hold.accept(QStringLiteral("Insert"));
    }
    {
        DzUndoStackHold hold;
        // Equal ends still take the key at that tick, since both ends belong to the range.
        track.removeKeys(DzTimeRange(0, 0));
        hold.accept(QStringLiteral("Remove"));
    }
    EXPECT_EQ(times(track), (std::vector<DzTime>{160}));

    ASSERT_TRUE(dzUndoStack->undo()); // the removal
    EXPECT_EQ(times(track), (std::vector<DzTime>{0, 160}));
    EXPECT_EQ(track.keyAt(0)->x, 1.0f);
    EXPECT_EQ(track.keyAt(0)->y, 2.0f);
    ASSERT_TRUE(dzUndoStack->undo()); // both insertions
    EXPECT_TRUE(track.getKeys().isEmpty());
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(times(track), (std::vector<DzTime>{0, 160}));
    EXPECT_EQ(track.keyAt(160)->x, 3.0f);
    EXPECT_EQ(track.keyAt(160)->y, 4.0f);
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(times(track), (std::vector<DzTime>{160}));
}

TEST_F(PointTrack, ItemsOutlivingTheirTrackDoNothing)
{
    // Held by pointer so that the track can be destroyed while the undo stack still keeps items
    // that refer to it.
    auto track = std::make_unique<DzPointControl0>();
    {
        DzUndoStackHold hold;
        fill(*track, {{1, 2, 0}});
        track->removeKeyAt(0);
        fill(*track, {{3, 4, 160}});
        hold.accept(QStringLiteral("Keys"));
    }
    track.reset();
    EXPECT_TRUE(dzUndoStack->undo());
    EXPECT_TRUE(dzUndoStack->redo());
}

TEST(SimpleArray, GrowsByItsGrowSizeAndKeepsItsValues)
{
    DzTSimpleArray<double> a(16);
    for (int i = 0; i < 40; ++i)
        a.append(i * 0.5);
    EXPECT_EQ(a.count(), 40);
    // Growth goes in steps of 16: 16, 32, then 48 for the 33rd value.
    EXPECT_EQ(a.capacity(), 48);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(a.at(i), i * 0.5);

    DzTSimpleArray<double> copy = a;
    // Clearing the source must leave the copy whole, so the two cannot share their values.
    a.clear();
    EXPECT_EQ(copy.count(), 40);
    EXPECT_EQ(copy.at(39), 19.5);
}

TEST(SimpleArray, BadGrowSizeAndBadIndexes)
{
    for (int grow : {0, -5}) {
        DzTSimpleArray<int> a(grow);
        // A grow size below 1 is raised to 1, so two appends give a capacity of exactly 2.
        EXPECT_EQ(a.growSize(), 1);
        a.append(7);
        a.append(8);
        EXPECT_EQ(a.capacity(), 2);
    }

    DzTSimpleArray<int> a(4);
    a.append(11);
    a.append(12);
    // Index 2 is within the capacity of 4 but equals the count, and the count is the bound that
    // matters.
    EXPECT_EQ(a.at(2), 11) << "past the end gives the first element";
    EXPECT_EQ(a.at(-1), 11);

    DzTSimpleArray<int> empty(4);
    // There is no first element to fall back on here. Catching by hand lets the message be checked
    // too.
    try {
        empty.at(0);
        ADD_FAILURE() << "an empty array raises the index error";
    } catch (const DzTSimpleArrayError& e) {
        EXPECT_STREQ(e.what(), "Illegal array index in DzTSimpleArray::at()");
    }
}

// A long track written in time order, with keys out of order among them: each key lands where
// it belongs, the pointer between keys follows the two around it, and a range removed from the
// middle takes exactly its keys.
TEST_F(PointTrack, ALongTrackInAnyOrderStaysSortedAndFindsItsNeighbours)
{
    DzPointControl0 track;
    for (int i = 0; i < 2000; ++i)
        track.insertKey(new DzPointKey0(float(i), float(-i), DzTime(i * 160)));
    // These land between keys 0 and 1, before the first, after the last and between keys 700 and
    // 701. None shares a time with an earlier key, so 2000 + 4 remain.
    for (DzTime t : {DzTime(80), DzTime(-160), DzTime(160 * 1999 + 80), DzTime(160 * 700 + 40)})
        track.insertKey(new DzPointKey0(1000.0f, 1000.0f, t));
    std::vector<DzTime> sorted = times(track);
    ASSERT_EQ(sorted.size(), 2004u);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(track.getKeys().first()->time, -160);

    track.valueAt(160 * 1200 + 40); // a quarter of the way from key 1200 to key 1201
    EXPECT_FLOAT_EQ(track.getX(), 1200.25f);
    EXPECT_FLOAT_EQ(track.getY(), -1200.25f);

    // The range holds key 700, the extra key 40 ticks after it and key 701, so 2004 - 3 = 2001
    // stay.
    track.removeKeys(DzTimeRange(160 * 700, 160 * 701));
    EXPECT_EQ(track.getKeys().count(), 2001);
    EXPECT_EQ(track.keyAt(160 * 700 + 40), nullptr);
    EXPECT_NE(track.keyAt(160 * 699), nullptr);
    EXPECT_NE(track.keyAt(160 * 702), nullptr);
}
