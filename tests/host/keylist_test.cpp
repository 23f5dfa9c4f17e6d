#include "dzfloatkeylist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>

namespace {

// Checks every query of the list against a plain sorted map holding the same keys.
void expectSame(const DzFloatKeyList& list, const std::map<DzTime, float>& ref, DzTime probeFrom,
                DzTime probeTo, const char* what)
{
    // The size is checked first, so the loop below asks for no index past the end. A failed ASSERT
    // leaves this helper only; the calling test runs on.
    ASSERT_EQ(list.size(), static_cast<int>(ref.size())) << what;
    std::vector<DzTime> times;
    int i = 0;
    for (const auto& [t, v] : ref) {
        times.push_back(t);
        ASSERT_EQ(list.at(i).time, t) << what << " key " << i;
        ASSERT_EQ(list.at(i).value, v) << what << " key " << i;
        ++i;
    }
    if (!ref.empty()) {
        EXPECT_EQ(list.front().time, ref.begin()->first) << what;
        EXPECT_EQ(list.back().time, ref.rbegin()->first) << what;
    }
    // The caller's range starts below the smallest possible key and ends above the largest, so the
    // sweep also probes outside both ends.
    for (DzTime t = probeFrom; t <= probeTo; t += 7) {
        const auto exact = std::lower_bound(times.begin(), times.end(), t);
        const bool found = exact != times.end() && *exact == t;
        ASSERT_EQ(list.indexOf(t), found ? static_cast<int>(exact - times.begin()) : -1)
            << what << " t=" << t;
        const auto atOrBefore = std::upper_bound(times.begin(), times.end(), t);
        ASSERT_EQ(list.countAtOrBefore(t), static_cast<int>(atOrBefore - times.begin()))
            << what << " t=" << t;
        // A key exactly at t counts as before, not next: with keys 10 and 20, t = 10 gives before
        // = 10 and next = 20.
        const auto after = ref.upper_bound(t);
        const DzFloatKey* before = nullptr;
        const DzFloatKey* next = nullptr;
        list.neighbours(t, &before, &next);
        ASSERT_EQ(next != nullptr, after != ref.end()) << what << " t=" << t;
        if (next) {
            ASSERT_EQ(next->time, after->first) << what << " t=" << t;
        }
        // If the first later key is the map's first key, nothing lies at or before t, and
        // std::prev would be invalid.
        ASSERT_EQ(before != nullptr, after != ref.begin()) << what << " t=" << t;
        if (before) {
            ASSERT_EQ(before->time, std::prev(after)->first) << what << " t=" << t;
        }
    }
}

} // namespace

TEST(KeyList, RandomWritesAndDeletesMatchASortedMap)
{
    // Enough keys for many leaves, written in every order an animation sees: appended, replaced
    // in place, inserted between (splitting leaves) and deleted (emptying leaves).
    std::mt19937 rng(20240611);
    DzFloatKeyList list;
    std::map<DzTime, float> ref;
    constexpr DzTime kSpan = 40000;
    for (int round = 0; round < 6; ++round) {
        for (int n = 0; n < 3000; ++n) {
            // Times run from -1000 to 38999, so negative keys are covered too.
            const DzTime t = static_cast<DzTime>(rng() % kSpan) - 1000;
            const float v = static_cast<float>(rng() % 1000);
            float old = -1;
            const bool had = ref.count(t) > 0;
            // The lookup is guarded because operator[] would insert a missing key. Written values
            // are 0 to 999, so -1 can only mean that set left old alone.
            const float expectedOld = had ? ref[t] : -1;
            ASSERT_EQ(list.set(t, v, &old), had);
            ASSERT_EQ(old, expectedOld);
            ref[t] = v;
        }
        for (int n = 0; n < 800; ++n) {
            const DzTime t = static_cast<DzTime>(rng() % kSpan) - 1000;
            const bool had = ref.erase(t) > 0;
            ASSERT_EQ(list.remove(t), had);
        }
        const DzTime from = static_cast<DzTime>(rng() % kSpan) - 1000;
        const DzTime to = from + static_cast<DzTime>(rng() % 3000);
        const std::vector<DzFloatKey> removed = list.removeRange(from, to);
        std::vector<DzFloatKey> expectedRemoved;
        // Both ends of the range are included. The loop has no step of its own because erase
        // returns the next iterator.
        for (auto it = ref.lower_bound(from); it != ref.end() && it->first <= to;) {
            expectedRemoved.push_back(DzFloatKey{it->first, it->second});
            it = ref.erase(it);
        }
        ASSERT_EQ(removed, expectedRemoved);
        expectSame(list, ref, -1100, kSpan, "after a round");
    }
}

TEST(KeyList, AppendsFillWholeLeavesAndReadBackInOrder)
{
    DzFloatKeyList list;
    list.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        EXPECT_FALSE(list.set(i * 160, float(i)));
    }
    ASSERT_EQ(list.size(), 5000);
    const std::vector<DzFloatKey> all = list.toVector();
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(all[i].time, i * 160);
        ASSERT_EQ(list.at(i).value, float(i));
    }
    // Writing in front of everything, then deleting it all from the back.
    EXPECT_FALSE(list.set(-5, 1.0f));
    EXPECT_EQ(list.indexOf(-5), 0);
    // With -5 at index 0, key 0 moves to index 1 and key 160 to index 2.
    EXPECT_EQ(list.indexOf(160), 2);
    for (int i = 4999; i >= 0; --i) {
        ASSERT_TRUE(list.remove(i * 160));
    }
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.front().time, -5);
}

TEST(KeyList, AppendingARunMatchesWritingEachKeyAndStaysEditable)
{
    // Runs appended to an empty list, to a part-filled last leaf, to a full one and across
    // several leaves; then the list is edited anywhere as any other.
    const std::vector<int> runs = {0, 3, 509, 1, 1536, 7, 1100};
    DzFloatKeyList list;
    std::map<DzTime, float> ref;
    DzTime t = 10;
    for (const int n : runs) {
        std::vector<DzFloatKey> run;
        for (int i = 0; i < n; ++i, t += 160) {
            run.push_back(DzFloatKey{t, float(t) * 0.5f});
            ref[t] = float(t) * 0.5f;
        }
        list.append(run);
        expectSame(list, ref, 0, t + 200, "after a run");
    }
    // Rewriting the last key goes where the run left off.
    EXPECT_TRUE(list.set(t - 160, -1.0f));
    ref[t - 160] = -1.0f;
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const DzTime at = DzTime(rng() % uint32_t(t + 500));
        if (rng() % 3 == 0) {
            ASSERT_EQ(list.remove(at), ref.erase(at) == 1);
        } else {
            list.set(at, float(i));
            ref[at] = float(i);
        }
    }
    expectSame(list, ref, 0, t + 600, "after edits");
}

TEST(KeyList, EmptyListAnswersEveryQuery)
{
    DzFloatKeyList list;
    EXPECT_EQ(list.indexOf(0), -1);
    EXPECT_EQ(list.countAtOrBefore(INT32_MAX), 0);
    // Bogus non-null pointers go in, so finding null afterwards proves that neighbours wrote both
    // outputs.
    const DzFloatKey* before = reinterpret_cast<const DzFloatKey*>(1);
    const DzFloatKey* after = before;
    list.neighbours(0, &before, &after);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after, nullptr);
    EXPECT_FALSE(list.remove(0));
    EXPECT_TRUE(list.removeRange(INT32_MIN, INT32_MAX).empty());
    // Filling and clearing must lead back to the same empty state as a new list.
    list.assign({{1, 1.0f}, {2, 2.0f}});
    EXPECT_EQ(list.size(), 2);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.toVector().empty());
}

// Writes that walk the keys a frame at a time (where the list looks first), mixed with inserts
// that split leaves, removals and writes elsewhere, still replace exactly the key of their time.
TEST(KeyList, WritesFrameAfterFrameAmongOtherEditsMatchASortedMap)
{
    std::mt19937 rng(7);
    DzFloatKeyList list;
    std::map<DzTime, float> ref;
    for (DzTime t = 0; t < 160 * 2000; t += 160) {
        list.set(t, 1.0f);
        ref[t] = 1.0f;
    }
    for (int lap = 0; lap < 4; ++lap) {
        for (DzTime t = 0; t < 160 * 2000; t += 160) {
            const float v = float(lap * 10000 + t / 160);
            float old = -1;
            const bool had = ref.count(t) > 0;
            const float expectedOld = had ? ref[t] : -1;
            ASSERT_EQ(list.set(t, v, &old), had) << t;
            ASSERT_EQ(old, expectedOld) << t;
            ref[t] = v;
            switch (rng() % 8) {
            case 0: { // a key between frames, splitting leaves in time
                const DzTime between = t + 1 + DzTime(rng() % 150);
                list.set(between, 5.0f);
                ref[between] = 5.0f;
                break;
            }
            case 1: { // a key removed just ahead
                const DzTime ahead = t + 160 * DzTime(1 + rng() % 3);
                ASSERT_EQ(list.remove(ahead), ref.erase(ahead) > 0);
                break;
            }
            case 2: { // a write far away
                const DzTime far = DzTime(rng() % (160 * 2000));
                list.set(far, 7.0f);
                ref[far] = 7.0f;
                break;
            }
            default:
                break;
            }
        }
        expectSame(list, ref, -10, 160 * 2000 + 10, "after a lap");
    }
}
