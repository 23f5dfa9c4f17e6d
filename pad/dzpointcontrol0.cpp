/*
 * Keeps a pointer's path as time-sorted keys and reads positions from it by binary search and
 * linear interpolation. The list holds bare pointers, and the track deletes the keys it was given.
 * An edit first pushes an undo item with a copy of the key's values, where the stack accepts one,
 * and then changes the list. Undo and redo go back through the track's own insert and remove
 * calls, so no item depends on a key that is already gone.
 */
#include "dzpointcontrol0.h"

#include <algorithm>

DzPointKey0* DzPointKeyList0::at(int i) const
{
    return i >= 0 && i < count() ? m_keys[size_t(i)] : nullptr;
}

int DzPointKeyList0::compareItems(const DzPointKey0* a, const DzPointKey0* b)
{
    if (a->time == b->time)
        return 0;
    return a->time > b->time ? 1 : -1;
}

DzPointKey0* DzPointKeyList0::find(DzTime t) const
{
    const auto it =
        std::lower_bound(m_keys.begin(), m_keys.end(), t,
                         [](const DzPointKey0* k, DzTime time) { return k->time < time; });
    // lower_bound stops at the first key at or after t, so its time is checked too: with keys at
    // 10 and 20, t = 15 stops at 20 and gives null.
    return it != m_keys.end() && (*it)->time == t ? *it : nullptr;
}

int DzPointKeyList0::lowerBound(DzTime t) const
{
    return int(std::lower_bound(m_keys.begin(), m_keys.end(), t,
                                [](const DzPointKey0* k, DzTime time) { return k->time < time; }) -
               m_keys.begin());
}

int DzPointKeyList0::indexOf(const DzPointKey0* key) const
{
    if (!key)
        return -1;
    // Among the keys of its time first; a key whose time was changed in place is still found.
    for (int i = lowerBound(key->time); i < count() && m_keys[size_t(i)]->time == key->time; ++i) {
        if (m_keys[size_t(i)] == key)
            return i;
    }
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    return it == m_keys.end() ? -1 : int(it - m_keys.begin());
}

bool DzPointKeyList0::remove(const DzPointKey0* key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    m_keys.erase(m_keys.begin() + i);
    return true;
}

// Positions are not checked: the caller must keep 0 <= first <= last <= count(). An empty run,
// first equal to last, changes nothing.
void DzPointKeyList0::removeRange(int first, int last)
{
    m_keys.erase(m_keys.begin() + first, m_keys.begin() + last);
}

void DzPointKeyList0::insertSorted(DzPointKey0* key)
{
    const auto at =
        std::upper_bound(m_keys.begin(), m_keys.end(), key->time,
                         [](DzTime time, const DzPointKey0* k) { return time < k->time; });
    m_keys.insert(at, key);
}

void DzPointKeyList0::sort()
{
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const DzPointKey0* a, const DzPointKey0* b) {
        return compareItems(a, b) < 0;
    });
}

DzPointControl0::DzPointControl0() : m_handle(std::make_shared<DzPointControl0*>(this)) {}

DzPointControl0::~DzPointControl0()
{
    *m_handle = nullptr;
    for (DzPointKey0* key : m_keys)
        delete key;
    m_keys.clear();
}

void DzPointControl0::valueAt(DzTime t)
{
    // Settling an exact hit first leaves only keys strictly before and after t for the
    // interpolation, so its divisor is not zero.
    if (const DzPointKey0* k = m_keys.find(t)) {
        m_x = k->x;
        m_y = k->y;
        return;
    }
    if (m_keys.isEmpty() || t < m_keys.first()->time || t > m_keys.last()->time)
        return;
    // The first key after t and the one before it (none is at t).
    const int i = m_keys.lowerBound(t);
    if (i <= 0 || i >= m_keys.count())
        return;
    const DzPointKey0* p = m_keys.at(i - 1);
    const DzPointKey0* k = m_keys.at(i);
    // Tick differences can exceed a float's exact range; the fraction is taken in double.
    const double f = (double(t) - double(p->time)) / (double(k->time) - double(p->time));
    // With x = 2 at tick 100 and x = 6 at tick 300, t = 150 gives f = 0.25 and x = 3.
    m_x = float((k->x - p->x) * f + p->x);
    m_y = float(f * (k->y - p->y) + p->y);
}

DzPointKey0* DzPointControl0::keyAt(DzTime t) const
{
    return m_keys.find(t);
}

DzTimeRange DzPointControl0::keyRange() const
{
    if (m_keys.isEmpty())
        return DzTimeRange(0, 0);
    return DzTimeRange(m_keys.first()->time, m_keys.last()->time);
}

void DzPointControl0::insertKey(DzPointKey0* key)
{
    if (!key)
        return;
    if (DzPointKey0* old = m_keys.find(key->time)) {
        // Inserting a key already on the track must stop here, since removeKey would destroy the
        // very key being inserted.
        if (old == key)
            return;
        // Recorded ahead of the insertion, so undoing in reverse takes the new key out before the
        // old one returns.
        removeKey(old);
    }
    if (dzUndoStack->canPushItems())
        dzUndoStack->push(new DzControlInsertKeyUndoItem0(this, key->x, key->y, key->time));
    m_keys.insertSorted(key);
}

void DzPointControl0::removeKey(DzPointKey0* key)
{
    // indexOf reads key->time, so even a key from elsewhere must still be alive.
    if (!key || m_keys.indexOf(key) < 0)
        return;
    if (dzUndoStack->canPushItems())
        dzUndoStack->push(new DzControlRemoveKeyUndoItem0(this, key->x, key->y, key->time));
    m_keys.remove(key);
    delete key;
}

void DzPointControl0::removeKeyAt(DzTime t)
{
    if (DzPointKey0* key = m_keys.find(t))
        removeKey(key);
}

void DzPointControl0::removeKeys(const DzTimeRange& range)
{
    // The keys of the range lie side by side in time order: each removal is recorded in that
    // order, and the run leaves the list at once.
    const int first = m_keys.lowerBound(range.getStart());
    int last = first;
    // at() gives null past the end, which also ends the loop. For keys at 0, 10, 20, 30 and a
    // range of 10 to 20, first is 1 and last ends at 3.
    while (DzPointKey0* key = m_keys.at(last)) {
        if (!range.contains(key->time))
            break;
        if (dzUndoStack->canPushItems())
            dzUndoStack->push(new DzControlRemoveKeyUndoItem0(this, key->x, key->y, key->time));
        ++last;
    }
    // The list still holds these pointers until removeRange, which moves them without reading the
    // keys; no search by time may come in between.
    for (int i = first; i < last; ++i)
        delete m_keys.at(i);
    m_keys.removeRange(first, last);
}

DzControlInsertKeyUndoItem0::DzControlInsertKeyUndoItem0(DzPointControl0* control, float x, float y,
                                                         DzTime time)
    : m_control(control->handle()), m_x(x), m_y(y), m_time(time)
{
}

void DzControlInsertKeyUndoItem0::undo()
{
    if (DzPointControl0* c = *m_control)
        c->removeKeyAt(m_time);
}

void DzControlInsertKeyUndoItem0::redo()
{
    // The earlier key was destroyed when the insertion was undone, so redo builds another from the
    // saved values.
    if (DzPointControl0* c = *m_control)
        c->insertKey(new DzPointKey0(m_x, m_y, m_time));
}

DzControlRemoveKeyUndoItem0::DzControlRemoveKeyUndoItem0(DzPointControl0* control, float x, float y,
                                                         DzTime time)
    : m_control(control->handle()), m_x(x), m_y(y), m_time(time)
{
}

void DzControlRemoveKeyUndoItem0::undo()
{
    if (DzPointControl0* c = *m_control)
        c->insertKey(new DzPointKey0(m_x, m_y, m_time));
}

void DzControlRemoveKeyUndoItem0::redo()
{
    if (DzPointControl0* c = *m_control)
        c->removeKeyAt(m_time);
}
