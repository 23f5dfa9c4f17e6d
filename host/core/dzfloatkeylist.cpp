/*
 * Stores time-sorted keys with unique times in a row of small sorted leaves, so an insertion moves
 * only the keys of one leaf. A Fenwick tree over the leaf sizes converts between a key's overall
 * index and its leaf and offset. Time lookups search the leaves by their last key, then search
 * inside one leaf. This needs every leaf to be non-empty and the tree to match the leaf sizes, so
 * each change either adjusts one count or rebuilds the tree. A hint to a recently written key
 * shortens repeated writes.
 */
#include "dzfloatkeylist.h"

#include <algorithm>
#include <iterator>

namespace {
bool keyBefore(const DzFloatKey& k, DzTime t)
{
    return k.time < t;
}
bool timeBefore(DzTime t, const DzFloatKey& k)
{
    return t < k.time;
}
// Gives the lowest set bit, which is the number of leaves tree node i covers: 12 gives 4. Zero
// gives 0, so the tree loops must not step from node 0.
int lowBit(int i)
{
    return i & -i;
}
} // namespace

// Needs 0 <= i < m_size; nothing checks it. With leaf sizes 3, 2, 4 the tree nodes 1 to 3 hold 3,
// 5, 4. For i = 6, step 2 skips two leaves (5 <= 6) and leaves rest = 1; step 1 would skip 4 keys
// and is refused, so the result is leaf 2, offset 1.
const DzFloatKey& DzFloatKeyList::at(int i) const
{
    // Descend the Fenwick tree to the leaf that holds key i.
    const int leaves = static_cast<int>(m_leaves.size());
    int step = 1;
    while (step * 2 <= leaves) {
        step *= 2;
    }
    int pos = 0;
    int rest = i;
    for (; step > 0; step /= 2) {
        // Equality must skip too: a rest equal to the node's count means the key is the first one
        // after that span.
        if (pos + step <= leaves && m_fenwick[pos + step] <= rest) {
            pos += step;
            rest -= m_fenwick[pos];
        }
    }
    return m_leaves[pos][rest];
}

// Finds the first leaf whose last key is at or after t, or the last leaf when t lies beyond all
// keys. An empty list gives -1, so callers test m_size first.
int DzFloatKeyList::leafFor(DzTime t) const
{
    const auto it =
        std::lower_bound(m_leaves.begin(), m_leaves.end(), t,
                         [](const Leaf& leaf, DzTime time) { return leaf.back().time < time; });
    if (it == m_leaves.end()) {
        return static_cast<int>(m_leaves.size()) - 1;
    }
    return static_cast<int>(it - m_leaves.begin());
}

// Sums the sizes of leaves 0 to leaf - 1 by clearing low bits: for leaf 3 it adds node 3, then
// node 2.
int DzFloatKeyList::keysBefore(int leaf) const
{
    int sum = 0;
    for (int i = leaf; i > 0; i -= lowBit(i)) {
        sum += m_fenwick[i];
    }
    return sum;
}

// Tree nodes count from 1, hence leaf + 1. With three leaves, a change in leaf 0 updates nodes 1
// and 2.
void DzFloatKeyList::addToLeafCount(int leaf, int delta)
{
    const int leaves = static_cast<int>(m_leaves.size());
    for (int i = leaf + 1; i <= leaves; i += lowBit(i)) {
        m_fenwick[i] += delta;
    }
}

// Builds the tree in one pass: a node's children have smaller numbers, so its sum is complete when
// it is passed to its parent. Required whenever leaves are inserted or erased, because later
// leaves change their numbers.
void DzFloatKeyList::rebuildIndex()
{
    const int leaves = static_cast<int>(m_leaves.size());
    m_fenwick.assign(leaves + 1, 0);
    for (int i = 1; i <= leaves; ++i) {
        m_fenwick[i] += static_cast<int>(m_leaves[i - 1].size());
        const int parent = i + lowBit(i);
        if (parent <= leaves) {
            m_fenwick[parent] += m_fenwick[i];
        }
    }
}

void DzFloatKeyList::appendLeaf(Leaf leaf)
{
    // Read before the move, which leaves the source's size unreliable.
    const int count = static_cast<int>(leaf.size());
    m_leaves.push_back(std::move(leaf));
    const int k = static_cast<int>(m_leaves.size());
    // Node k covers leaves (k - lowBit(k), k]: the new leaf plus the ones before it in that span.
    if (static_cast<int>(m_fenwick.size()) < k + 1) {
        m_fenwick.resize(k + 1);
    }
    // For k = 4 this adds leaves 1 to 3 to the new one; for k = 3 the two sums cancel and only the
    // new leaf counts.
    m_fenwick[k] = count + keysBefore(k - 1) - keysBefore(k - lowBit(k));
}

int DzFloatKeyList::indexOf(DzTime t) const
{
    if (m_size == 0 || t > back().time) {
        return -1;
    }
    const int leaf = leafFor(t);
    const Leaf& keys = m_leaves[leaf];
    const auto it = std::lower_bound(keys.begin(), keys.end(), t, keyBefore);
    if (it == keys.end() || it->time != t) {
        return -1;
    }
    return keysBefore(leaf) + static_cast<int>(it - keys.begin());
}

// With leaves 10, 20 and 30, 40, t = 20 selects the second leaf at offset 0, giving 2 + 0 = 2.
int DzFloatKeyList::countAtOrBefore(DzTime t) const
{
    if (m_size == 0 || t >= back().time) {
        return m_size;
    }
    // The first leaf whose last key lies after t holds the first key after t.
    const auto leafIt =
        std::upper_bound(m_leaves.begin(), m_leaves.end(), t,
                         [](DzTime time, const Leaf& leaf) { return time < leaf.back().time; });
    const int leaf = static_cast<int>(leafIt - m_leaves.begin());
    const auto it = std::upper_bound(leafIt->begin(), leafIt->end(), t, timeBefore);
    return keysBefore(leaf) + static_cast<int>(it - leafIt->begin());
}

// A key exactly at t counts as before. The pointers refer into the leaves, so a later change to
// the list can invalidate them.
void DzFloatKeyList::neighbours(DzTime t, const DzFloatKey** before, const DzFloatKey** after) const
{
    *before = nullptr;
    *after = nullptr;
    if (m_size == 0) {
        return;
    }
    if (t >= back().time) {
        *before = &back();
        return;
    }
    const auto leafIt =
        std::upper_bound(m_leaves.begin(), m_leaves.end(), t,
                         [](DzTime time, const Leaf& leaf) { return time < leaf.back().time; });
    const auto it = std::upper_bound(leafIt->begin(), leafIt->end(), t, timeBefore);
    *after = &*it;
    // The first key of a leaf has its predecessor at the end of the previous leaf; in the first
    // leaf there is none and before stays null.
    if (it != leafIt->begin()) {
        *before = &*(it - 1);
    } else if (leafIt != m_leaves.begin()) {
        *before = &std::prev(leafIt)->back();
    }
}

// Keys must be in ascending time order and later than the present last key; this is not checked.
// The last leaf is topped up before new ones are made: if the limit were 4, a last leaf of 3 and
// six new keys would give one key to it, then leaves of 4 and 1.
void DzFloatKeyList::append(const std::vector<DzFloatKey>& keys)
{
    size_t i = 0;
    if (!m_leaves.empty() && static_cast<int>(m_leaves.back().size()) < kMaxLeaf) {
        Leaf& last = m_leaves.back();
        const size_t room = static_cast<size_t>(kMaxLeaf) - last.size();
        const size_t n = std::min(room, keys.size());
        last.insert(last.end(), keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));
        addToLeafCount(static_cast<int>(m_leaves.size()) - 1, static_cast<int>(n));
        i = n;
    }
    for (; i < keys.size(); i += kMaxLeaf) {
        Leaf leaf;
        leaf.reserve(kMaxLeaf);
        leaf.assign(keys.begin() + static_cast<std::ptrdiff_t>(i),
                    keys.begin() +
                        static_cast<std::ptrdiff_t>(std::min(keys.size(), i + kMaxLeaf)));
        appendLeaf(std::move(leaf));
    }
    m_size += static_cast<int>(keys.size());
    if (!m_leaves.empty()) {
        m_hintLeaf = static_cast<int>(m_leaves.size()) - 1;
        m_hintPos = static_cast<int>(m_leaves.back().size()) - 1;
    }
}

// Gives true when a key at t existed and was overwritten, with its former value in *old; false
// means a key was added and *old is untouched.
bool DzFloatKeyList::set(DzTime t, float v, float* old)
{
    if (m_size == 0 || t > back().time) {
        // Appending in time order is the common case (recording, baking, loading).
        if (m_leaves.empty() || static_cast<int>(m_leaves.back().size()) >= kMaxLeaf) {
            Leaf leaf;
            leaf.reserve(kMaxLeaf);
            leaf.push_back(DzFloatKey{t, v});
            appendLeaf(std::move(leaf));
        } else {
            m_leaves.back().push_back(DzFloatKey{t, v});
            addToLeafCount(static_cast<int>(m_leaves.size()) - 1, 1);
        }
        ++m_size;
        m_hintLeaf = static_cast<int>(m_leaves.size()) - 1;
        m_hintPos = static_cast<int>(m_leaves.back().size()) - 1;
        return false;
    }
    // A key rewritten where the last write went, or at the key after it (playback and scrubbing
    // keying frame after frame), is found without a search: times are unique, so a key of time
    // t there is the one.
    if (m_hintLeaf < static_cast<int>(m_leaves.size())) {
        Leaf& keys = m_leaves[m_hintLeaf];
        // The hint can be out of date after removals or splits, so the offset is checked against
        // the leaf and the time comparison decides.
        for (int p = m_hintPos; p <= m_hintPos + 1; ++p) {
            if (p >= 0 && p < static_cast<int>(keys.size()) && keys[p].time == t) {
                if (old) {
                    *old = keys[p].value;
                }
                keys[p].value = v;
                m_hintPos = p;
                return true;
            }
        }
    }
    const int leaf = leafFor(t);
    Leaf& keys = m_leaves[leaf];
    const auto it = std::lower_bound(keys.begin(), keys.end(), t, keyBefore);
    if (it != keys.end() && it->time == t) {
        if (old) {
            *old = it->value;
        }
        it->value = v;
        m_hintLeaf = leaf;
        m_hintPos = static_cast<int>(it - keys.begin());
        return true;
    }
    // Here t is below the leaf's last key, so that key stays last and the order of the leaves
    // holds.
    keys.insert(it, DzFloatKey{t, v});
    ++m_size;
    if (static_cast<int>(keys.size()) <= kMaxLeaf) {
        addToLeafCount(leaf, 1);
        return false;
    }
    // Split the full leaf in two halves, each with room to grow.
    Leaf upper;
    upper.reserve(kMaxLeaf);
    upper.assign(keys.begin() + kMaxLeaf / 2, keys.end());
    keys.erase(keys.begin() + kMaxLeaf / 2, keys.end());
    // This insertion invalidates the reference keys, so both halves must be finished before it.
    m_leaves.insert(m_leaves.begin() + leaf + 1, std::move(upper));
    rebuildIndex();
    return false;
}

bool DzFloatKeyList::remove(DzTime t, float* old)
{
    if (m_size == 0 || t > back().time) {
        return false;
    }
    const int leaf = leafFor(t);
    Leaf& keys = m_leaves[leaf];
    const auto it = std::lower_bound(keys.begin(), keys.end(), t, keyBefore);
    if (it == keys.end() || it->time != t) {
        return false;
    }
    if (old) {
        *old = it->value;
    }
    keys.erase(it);
    --m_size;
    // An empty leaf must go, since searches call back() on the leaves they visit.
    if (keys.empty()) {
        m_leaves.erase(m_leaves.begin() + leaf);
        rebuildIndex();
    } else {
        addToLeafCount(leaf, -1);
    }
    return true;
}

// Both ends are included, and the removed keys come back in time order. From 10, 20 | 30, 40 | 50,
// the range 20 to 30 takes one key from each of the first two leaves and stops at the third.
std::vector<DzFloatKey> DzFloatKeyList::removeRange(DzTime start, DzTime end)
{
    std::vector<DzFloatKey> removed;
    if (m_size == 0 || end < start || start > back().time || end < front().time) {
        return removed;
    }
    for (int leaf = leafFor(start); leaf < static_cast<int>(m_leaves.size()); ++leaf) {
        Leaf& keys = m_leaves[leaf];
        if (keys.front().time > end) {
            break;
        }
        const auto first = std::lower_bound(keys.begin(), keys.end(), start, keyBefore);
        const auto last = std::upper_bound(first, keys.end(), end, timeBefore);
        removed.insert(removed.end(), first, last);
        keys.erase(first, last);
    }
    // Emptied leaves are dropped only after the loop, so its leaf numbers stay valid.
    m_leaves.erase(std::remove_if(m_leaves.begin(), m_leaves.end(),
                                  [](const Leaf& leaf) { return leaf.empty(); }),
                   m_leaves.end());
    m_size -= static_cast<int>(removed.size());
    rebuildIndex();
    return removed;
}

// Replaces all content; keys must already be sorted with unique times.
void DzFloatKeyList::assign(const std::vector<DzFloatKey>& keys)
{
    m_leaves.clear();
    for (size_t i = 0; i < keys.size(); i += kMaxLeaf) {
        Leaf leaf;
        leaf.reserve(kMaxLeaf);
        leaf.assign(keys.begin() + static_cast<std::ptrdiff_t>(i),
                    keys.begin() +
                        static_cast<std::ptrdiff_t>(std::min(keys.size(), i + kMaxLeaf)));
        m_leaves.push_back(std::move(leaf));
    }
    m_size = static_cast<int>(keys.size());
    rebuildIndex();
}

void DzFloatKeyList::clear()
{
    m_leaves.clear();
    // Later appends start from an empty tree, which appendLeaf grows again.
    m_fenwick.clear();
    m_size = 0;
}

std::vector<DzFloatKey> DzFloatKeyList::toVector() const
{
    std::vector<DzFloatKey> out;
    out.reserve(static_cast<size_t>(m_size));
    for (const Leaf& leaf : m_leaves) {
        out.insert(out.end(), leaf.begin(), leaf.end());
    }
    return out;
}

// Prepares only the leaf list and the tree, whose extra entry is the unused node 0; each leaf
// reserves its own keys.
void DzFloatKeyList::reserve(int n)
{
    if (n > 0) {
        m_leaves.reserve(static_cast<size_t>(n / kMaxLeaf + 1));
        m_fenwick.reserve(static_cast<size_t>(n / kMaxLeaf + 2));
    }
}
