/*
 * Checks a float channel over time: its keys, the values between them, and the signals a change
 * sends out. Most tests build a property on the stack, write keys with the timed setValue, then
 * read back values, indices or key times and compare them with numbers worked out by hand. The
 * untimed setValue follows a second path: it changes the plain value of a channel without keys,
 * but adds a key at the scene time once the channel is animated. That scene is a global shared by
 * the tests, so the fixture clears it before and after each one.
 */
#include "dzfloatproperty.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdint>

namespace {
// The three keys of keyThree give one rising span of 20 over 100 ticks and one falling span of 40
// over 200 ticks, so a mix-up of direction or span length shows in the expected numbers.
class Channel : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }

    // Keys:  10 @ 0,  30 @ 100,  -10 @ 300
    //        *---------*--------------------*
    void keyThree(DzFloatProperty& p)
    {
        p.setValue(0, 10.0f);
        p.setValue(100, 30.0f);
        p.setValue(300, -10.0f);
    }
};
} // namespace

// Interpolation is linear inside a span and constant outside the keys. At 25 the first span gives
// 10 + 20 * 25/100 = 15; at 299 the second gives 30 - 40 * 199/200 = -9.8. Before the first key
// the value stays 10, after the last it stays -10, with no extrapolation.
TEST_F(Channel, ValueBeforeBetweenOnAndAfterKeys)
{
    DzFloatProperty p(QStringLiteral("p"));
    keyThree(p);
    const struct
    {
        DzTime t;
        float value;
    } cases[] = {
        {-500, 10.0f}, {0, 10.0f},   {25, 15.0f},  {50, 20.0f},   {100, 30.0f},
        {150, 20.0f},  {200, 10.0f}, {299, -9.8f}, {300, -10.0f}, {100000, -10.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(p.getValue(c.t), c.value, 1e-5) << "t=" << c.t;
    }
}

// The distance between these keys does not fit a signed 32-bit integer: from -2000000000 to
// 2000000000 it is 4000000000. The subtraction must therefore be done in a wider type, or the
// fraction comes out wrong. At 1000000000 it is 3000000000 / 4000000000 = 0.75, which gives 7.5.
TEST_F(Channel, InterpolationHoldsOverTheWidestKeySpans)
{
    // Two keys, 0 at t0 and 10 at t1, as far apart as 32-bit ticks allow.
    const struct
    {
        DzTime t0, t1, t;
        float value;
    } cases[] = {
        {-2000000000, 2000000000, 0, 5.0f},
        {-2000000000, 2000000000, 1000000000, 7.5f},
        {INT32_MIN, INT32_MAX, 0, 5.0f},
        {INT32_MIN, INT32_MAX, INT32_MAX - 1, 10.0f},
    };
    for (const auto& c : cases) {
        DzFloatProperty p(QStringLiteral("p"));
        p.setValue(c.t0, 0.0f);
        p.setValue(c.t1, 10.0f);
        EXPECT_NEAR(p.getValue(c.t), c.value, 1e-4) << c.t0 << ".." << c.t1 << " at " << c.t;
    }
}

// The third constructor argument is both the starting value and the default. Setting 7 without a
// time replaces the value for all times but creates no key and leaves the default at 2.5.
TEST_F(Channel, UnkeyedChannelKeepsItsValueAtEveryTime)
{
    DzFloatProperty p(QStringLiteral("p"), true, 2.5f);
    EXPECT_EQ(p.getValue(-100), 2.5f);
    p.setValue(7.0f);
    EXPECT_EQ(p.getNumKeys(), 0);
    EXPECT_EQ(p.getValue(12345), 7.0f);
    EXPECT_EQ(p.getDefaultValue(), 2.5f);
}

TEST_F(Channel, UntimedSetOnAnimatedChannelKeysTheSceneTime)
{
    DzFloatProperty p(QStringLiteral("p"));
    keyThree(p);
    // The scene time has to be set before the untimed write, since that write takes its key time
    // from it. 200 lies between the keys at 100 and 300, so a fourth key is added rather than an
    // old one replaced.
    dzScene->setTime(200);
    p.setValue(99.0f);
    EXPECT_EQ(p.getNumKeys(), 4);
    EXPECT_EQ(p.getValue(200), 99.0f);
    EXPECT_EQ(p.getValue(), 99.0f);
    // A channel that cannot animate never takes keys.
    DzFloatProperty fixed(QStringLiteral("fixed"), false);
    fixed.setValue(480, 3.0f);
    EXPECT_EQ(fixed.getNumKeys(), 0);
    EXPECT_EQ(fixed.getValue(0), 3.0f);
}

// An exact lookup gives -1 when no key has that time, while the at-or-before lookup gives -1 only
// when the time precedes the first key. At 50 they differ: no key is there, but key 0 at time 0 is
// the one before it.
TEST_F(Channel, KeyQueries)
{
    DzFloatProperty p(QStringLiteral("p"));
    keyThree(p);
    ASSERT_EQ(p.getNumKeys(), 3);
    const struct
    {
        DzTime t;
        int exact;
        int atOrBefore;
    } cases[] = {{-1, -1, -1}, {0, 0, 0},   {50, -1, 0}, {100, 1, 1},
                 {299, -1, 1}, {300, 2, 2}, {301, -1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(p.getKeyIndex(c.t), c.exact) << c.t;
        EXPECT_EQ(p.hasKeyAt(c.t), c.exact >= 0) << c.t;
        EXPECT_EQ(p.findKeyIndexAtOrBefore(c.t), c.atOrBefore) << c.t;
    }
    EXPECT_EQ(p.getKeyTime(1), 100);
    EXPECT_EQ(p.getKeyValue(2), -10.0f);
    // The 0 is no error mark by itself, because key 0 here really is at time 0; callers need
    // getNumKeys to tell the two apart.
    EXPECT_EQ(p.getKeyTime(3), 0); // out of range reads as 0
    EXPECT_EQ(p.getKeyRange(), DzTimeRange(0, 300));
}

// Indices follow time, not the order of writing. The key at 300 is written third and still reads
// back as index 3, after 0, 100 and 200.
TEST_F(Channel, KeysStaySortedWhateverTheInsertionOrder)
{
    DzFloatProperty p(QStringLiteral("p"));
    for (DzTime t : {500, 100, 300, 0, 400, 200}) {
        p.setValue(t, float(t));
    }
    p.setValue(300, -1.0f); // replaces, does not add
    ASSERT_EQ(p.getNumKeys(), 6);
    for (int i = 0; i < p.getNumKeys(); ++i) {
        EXPECT_EQ(p.getKeyTime(i), i * 100);
    }
    EXPECT_EQ(p.getKeyValue(3), -1.0f);
}

TEST_F(Channel, ManyKeysAppendedInOrderInterpolateExactly)
{
    DzFloatProperty p(QStringLiteral("p"));
    p.reserveKeys(10000);
    for (int i = 0; i < 10000; ++i) {
        p.setValue(i * 160, float(i));
    }
    ASSERT_EQ(p.getNumKeys(), 10000);
    // 80 ticks is half of the 160 between two keys, so the result lies midway between 4321 and
    // 4322.
    EXPECT_FLOAT_EQ(p.getValue(4321 * 160 + 80), 4321.5f);
    EXPECT_EQ(p.getKeyIndex(9999 * 160), 9999);
}

// Both ends of the range are inclusive: 100 to 300 removes the keys at exactly 100 and 300 as well
// as 200, while 101 to 299 removes only 200. A start later than the end removes nothing; it is not
// swapped into order.
TEST_F(Channel, DeleteKeysRemovesBothEndsOfTheRange)
{
    // Keys at 0, 100, 200, 300, 400.
    const struct
    {
        DzTimeRange range;
        std::vector<DzTime> left;
    } cases[] = {
        {DzTimeRange(100, 300), {0, 400}},
        {DzTimeRange(101, 299), {0, 100, 300, 400}},
        {DzTimeRange(-50, 0), {100, 200, 300, 400}},
        {DzTimeRange(400, 400), {0, 100, 200, 300}},
        {DzTimeRange(300, 100), {0, 100, 200, 300, 400}}, // empty range
        {DzTimeRange(-1000, 1000), {}},
    };
    for (const auto& c : cases) {
        DzFloatProperty p(QStringLiteral("p"));
        for (DzTime t = 0; t <= 400; t += 100) {
            p.setValue(t, 1.0f);
        }
        p.deleteKeys(c.range);
        std::vector<DzTime> left;
        for (const DzFloatKey& k : p.getKeys()) {
            left.push_back(k.time);
        }
        EXPECT_EQ(left, c.left) << c.range.getStart() << ".." << c.range.getEnd();
    }
}

// The unkeyed value of 4 survives underneath the keys. While the single key exists its 9 holds at
// time 0 too, and once it is gone the 4 shows again. A second delete at the same time reports
// false.
TEST_F(Channel, DeletingTheLastKeyReturnsToTheUnkeyedValue)
{
    DzFloatProperty p(QStringLiteral("p"), true, 4.0f);
    p.setValue(160, 9.0f);
    EXPECT_EQ(p.getValue(0), 9.0f);
    EXPECT_TRUE(p.deleteKeyAt(160));
    EXPECT_FALSE(p.deleteKeyAt(160));
    EXPECT_EQ(p.getValue(0), 4.0f);
}

TEST_F(Channel, ClearAnimDataTouchesOnlyTheElementsOwnChannels)
{
    DzNode parent(QStringLiteral("parent"));
    auto* child = new DzNode(QStringLiteral("child"));
    parent.addNodeChild(child);
    for (DzNode* n : {&parent, child}) {
        for (DzTime t : {0, 160, 320, 480}) {
            n->setLocalPos(t, DzVec3(1.0f, 2.0f, 3.0f));
            n->getZRotControl()->setValue(t, 5.0f);
        }
    }
    // Only the two middle keys of the parent's channels lie in the range, leaving those at 0 and
    // 480. The child carries the same four keys, so a clear that walked down the hierarchy would
    // show as a count of 2 there.
    parent.clearAnimData(DzTimeRange(160, 320));
    for (DzFloatProperty* p : {parent.getXPosControl(), parent.getYPosControl(),
                               parent.getZPosControl(), parent.getZRotControl()}) {
        ASSERT_EQ(p->getNumKeys(), 2) << qPrintable(p->getName());
        EXPECT_EQ(p->getKeyTime(0), 0);
        EXPECT_EQ(p->getKeyTime(1), 480);
    }
    EXPECT_EQ(child->getXPosControl()->getNumKeys(), 4);
    EXPECT_EQ(child->getZRotControl()->getNumKeys(), 4);
}

// Limits can be stored without being applied: 50 is accepted beside a maximum of 10 until clamping
// is switched on. From then on writes are cut to the nearest limit, so 50 becomes 10 and -50
// becomes -10.
TEST_F(Channel, ClampingLimitsWritesOnlyWhileOn)
{
    DzFloatProperty p(QStringLiteral("p"));
    p.setMinMax(10.0, -10.0); // swapped on purpose
    EXPECT_EQ(p.getMinValue(), -10.0);
    EXPECT_EQ(p.getMaxValue(), 10.0);
    p.setValue(0, 50.0f);
    EXPECT_EQ(p.getValue(0), 50.0f);
    p.setIsClamped(true);
    p.setValue(0, 50.0f);
    p.setValue(160, -50.0f);
    EXPECT_EQ(p.getValue(0), 10.0f);
    EXPECT_EQ(p.getValue(160), -10.0f);
    p.setIsClamped(false);
    p.setValue(160, -50.0f);
    EXPECT_EQ(p.getValue(160), -50.0f);
}

// Key times must strictly increase, so equal times are refused as well as falling ones. A refused
// list changes nothing, and the one key written before is still there; an accepted list replaces
// it.
TEST_F(Channel, SetKeysRefusesUnsortedLists)
{
    DzFloatProperty p(QStringLiteral("p"));
    p.setValue(0, 1.0f);
    EXPECT_FALSE(p.setKeys({{100, 1.0f}, {50, 2.0f}}));
    EXPECT_FALSE(p.setKeys({{100, 1.0f}, {100, 2.0f}}));
    EXPECT_EQ(p.getNumKeys(), 1);
    EXPECT_TRUE(p.setKeys({{10, 1.0f}, {20, 3.0f}}));
    EXPECT_EQ(p.getValue(15), 2.0f);
}

// Key changes and value changes are separate signals. A plain write to an unkeyed channel raises
// only currentValueChanged, and a delete that finds no key raises no keysChanged.
TEST_F(Channel, SignalsOnValueAndKeyChanges)
{
    DzFloatProperty p(QStringLiteral("p"));
    QSignalSpy keys(&p, &DzFloatProperty::keysChanged);
    QSignalSpy value(&p, &DzFloatProperty::currentValueChanged);
    p.setValue(1.0f);
    EXPECT_EQ(keys.count(), 0);
    EXPECT_EQ(value.count(), 1);
    p.setValue(0, 2.0f);
    p.deleteKeys(DzTimeRange(0, 0));
    EXPECT_EQ(keys.count(), 2);
    p.deleteKeys(DzTimeRange(0, 0)); // nothing left to delete
    EXPECT_EQ(keys.count(), 2);
    // A key written over one of the same value is no change (a timeline writes the pose of
    // every frame it shows, the frames a loaded scene holds too); another value is.
    p.setValue(160, 3.0f);
    EXPECT_EQ(keys.count(), 3);
    p.setValue(160, 3.0f);
    EXPECT_EQ(keys.count(), 3);
    p.setValue(160, -3.0f);
    EXPECT_EQ(keys.count(), 4);
    EXPECT_EQ(p.getValue(160), -3.0f);
}

TEST_F(Channel, DescriptiveFields)
{
    DzFloatProperty p(QStringLiteral("XRotate"));
    EXPECT_EQ(p.getLabel(), QStringLiteral("XRotate")); // label defaults to the name
    p.setLabel(QStringLiteral("X Rotate"));
    p.setHidden(true);
    p.setXYZInterest(DzNumericProperty::X_INTEREST);
    EXPECT_EQ(p.getLabel(), QStringLiteral("X Rotate"));
    EXPECT_TRUE(p.isHidden());
    EXPECT_EQ(p.getXYZInterest(), 1);
    EXPECT_TRUE(p.iskindof("DzNumericProperty"));
    EXPECT_EQ(p.assertCast("DzFloatProperty"), &p);
    EXPECT_EQ(p.assertCast("DzNode"), nullptr);

    DzNode n(QStringLiteral("n"));
    EXPECT_EQ(n.getXRotControl()->getOwner(), &n);
    EXPECT_EQ(n.getXScaleControl()->getValue(0), 1.0f);
    EXPECT_EQ(n.getScaleControl()->getXYZInterest(), 0);
    EXPECT_EQ(n.getYPosControl()->getXYZInterest(), 2);
}

// Edits are counted, so each beginEdit needs its own finishEdit. Two nested pairs give one
// editBegun and one editFinished, the latter only when the outer pair closes.
TEST_F(Channel, EditHooksNestAndSignalTheOuterPair)
{
    DzFloatProperty p(QStringLiteral("p"));
    QSignalSpy begun(&p, &DzProperty::editBegun);
    QSignalSpy finished(&p, &DzProperty::editFinished);
    p.beginEdit();
    p.beginEdit();
    p.finishEdit();
    EXPECT_TRUE(p.isEditing());
    EXPECT_EQ(finished.count(), 0);
    p.finishEdit();
    EXPECT_FALSE(p.isEditing());
    EXPECT_EQ(begun.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

// Connections that end by the receiver's death or by a wildcard disconnect must not take the
// others with them. The currentValueChanged listener and the spy join the same sender and still
// have to hear each change.
TEST_F(Channel, EveryReceiverHearsItsSignalsHoweverTheOthersCameAndWent)
{
    DzFloatProperty p(QStringLiteral("p"));
    int keys = 0;
    int values = 0;
    {
        QObject gone;
        QObject::connect(&p, &DzFloatProperty::keysChanged, &gone, [&] { ++keys; });
    } // its receiver died
    QObject::connect(&p, &DzFloatProperty::currentValueChanged, [&] { ++values; });
    QObject other;
    QObject::connect(&p, &DzFloatProperty::keysChanged, &other, [] {});
    QObject::disconnect(&p, nullptr, &other, nullptr); // everything to one receiver at once
    QSignalSpy spy(&p, &DzFloatProperty::keysChanged);
    p.setValue(160, 1.0f);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(values, 1);
    EXPECT_EQ(spy.size(), 1);
    p.deleteKeys(DzTimeRange(0, 4800));
    // Deleting the only key also changes the current value, since the channel falls back to its
    // unkeyed one.
    EXPECT_EQ(values, 2);
    EXPECT_EQ(spy.size(), 2);
}
