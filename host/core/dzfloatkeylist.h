#pragma once

#include "dztime.h"

#include <vector>

// One key of a float channel.
struct DzFloatKey
{
    DzTime time = 0;
    float value = 0.0f;
    bool operator==(const DzFloatKey& o) const { return time == o.time && value == o.value; }
};

// The keys of one channel, sorted by time, at most one per time.
//
// Stored as a row of leaves of at most kMaxLeaf keys each, with a Fenwick tree over the leaf
// sizes, so that a channel holding a long animation stays cheap to write anywhere:
// - finding a time, reading key i, the index of a time: O(log n);
// - writing or deleting one key: O(log n) plus a shift inside one leaf (at most kMaxLeaf keys);
//   a leaf that overflows splits in two, which rebuilds the leaf index (O(n / kMaxLeaf), at most
//   once per kMaxLeaf / 2 writes into that leaf);
// - appending after the last key: amortised O(1) (leaves fill up completely);
// - range deletion, replacing all keys and copying them out: O(n).
class DzFloatKeyList
{
public:
    static constexpr int kMaxLeaf = 512;

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Key i (0 <= i < size(); anything else is undefined).
    const DzFloatKey& at(int i) const;
    const DzFloatKey& front() const { return m_leaves.front().front(); }
    const DzFloatKey& back() const { return m_leaves.back().back(); }

    // Index of the key exactly at t, or -1.
    int indexOf(DzTime t) const;
    // The number of keys at or before t (so the last key at or before t has index
    // countAtOrBefore(t) - 1).
    int countAtOrBefore(DzTime t) const;
    // The keys around t: *before the last key at or before t, *after the first key after t;
    // null where there is none.
    void neighbours(DzTime t, const DzFloatKey** before, const DzFloatKey** after) const;

    // Writes a key at t, replacing the value of a key already there. Returns whether one was
    // there; its old value goes to *old when given.
    bool set(DzTime t, float v, float* old = nullptr);
    // Appends keys of strictly increasing times, all after the last key (not checked here): the
    // same list as set() of each in turn gives, in one pass.
    void append(const std::vector<DzFloatKey>& keys);
    // Removes the key at t; false when there is none. Its value goes to *old when given.
    bool remove(DzTime t, float* old = nullptr);
    // Removes every key with start <= time <= end and gives them back in time order.
    std::vector<DzFloatKey> removeRange(DzTime start, DzTime end);
    // Replaces every key; keys must be sorted by strictly increasing time (not checked here).
    void assign(const std::vector<DzFloatKey>& keys);
    void clear();
    std::vector<DzFloatKey> toVector() const;
    // Room for n keys in the leaf index (leaves themselves are allocated whole).
    void reserve(int n);

private:
    using Leaf = std::vector<DzFloatKey>;
    // The leaf whose key range may hold t: the first leaf whose last key is at or after t, or
    // the last leaf. Needs a non-empty list.
    int leafFor(DzTime t) const;
    // Keys in leaves 0 .. leaf - 1.
    int keysBefore(int leaf) const;
    void addToLeafCount(int leaf, int delta);
    void rebuildIndex();
    void appendLeaf(Leaf leaf);

    std::vector<Leaf> m_leaves; // never holds an empty leaf
    std::vector<int> m_fenwick; // 1-based Fenwick tree over the leaf sizes, m_fenwick[0] unused
    int m_size = 0;
    // Where the last write went (leaf, position), checked before it is relied on.
    int m_hintLeaf = 0;
    int m_hintPos = 0;
};
