#pragma once

#include "dztime.h"
#include "dzundostack.h"

#include <memory>
#include <vector>

// One key of a layer's pointer track: a pad position (pad units) at a scene time (ticks).
struct DzPointKey0
{
    DzPointKey0() = default;
    DzPointKey0(float kx, float ky, DzTime kt) : x(kx), y(ky), time(kt) {}

    float x = 0.0f;
    float y = 0.0f;
    DzTime time = 0;
};

// The keys of a track, kept in time order. Keys compare by time only: equal times are equal,
// otherwise the later key is the greater. The list does not own its keys; the track does.
class DzPointKeyList0
{
public:
    int count() const { return int(m_keys.size()); }
    bool isEmpty() const { return m_keys.empty(); }
    // Key i in time order; null outside 0 .. count() - 1.
    DzPointKey0* at(int i) const;
    DzPointKey0* first() const { return m_keys.empty() ? nullptr : m_keys.front(); }
    DzPointKey0* last() const { return m_keys.empty() ? nullptr : m_keys.back(); }
    // The key whose time equals t (binary search), or null.
    DzPointKey0* find(DzTime t) const;
    // Position of key (by identity), or -1.
    int indexOf(const DzPointKey0* key) const;

    // -1, 0 or 1 as a's time is before, equal to or after b's.
    static int compareItems(const DzPointKey0* a, const DzPointKey0* b);

    void append(DzPointKey0* key) { m_keys.push_back(key); }
    // Puts key where it belongs in time order, after the keys of its time: what append and
    // sort give, without sorting (a key later than the last is appended).
    void insertSorted(DzPointKey0* key);
    // Removes key (by identity) from the list without destroying it; false when not here.
    bool remove(const DzPointKey0* key);
    // Removes the keys at positions [first, last) without destroying them.
    void removeRange(int first, int last);
    // Position of the first key at or after t.
    int lowerBound(DzTime t) const;
    // Orders the keys by time (stable, so equal times keep their order).
    void sort();
    void clear() { m_keys.clear(); }

    std::vector<DzPointKey0*>::const_iterator begin() const { return m_keys.begin(); }
    std::vector<DzPointKey0*>::const_iterator end() const { return m_keys.end(); }

private:
    std::vector<DzPointKey0*> m_keys;
};

// A layer's pointer: its current pad position and a time-sorted track of keys with at most one
// key per time. Every insertion and removal pushes an undo item onto the host's undo stack when
// the stack accepts items (DzUndoStack::canPushItems), so inside an undo hold the edits become
// undoable; undo and redo run the same operations.
//
// Undo items do not hold the track itself but a shared handle that the track clears when it is
// destroyed, so an item left on the stack after its layer went away does nothing.
class DzPointControl0
{
public:
    DzPointControl0();
    ~DzPointControl0();
    DzPointControl0(const DzPointControl0&) = delete;
    DzPointControl0& operator=(const DzPointControl0&) = delete;

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setValue(float x, float y)
    {
        m_x = x;
        m_y = y;
    }

    // Moves the pointer along the track to scene time t: onto the key at t, or interpolated
    // linearly between the keys around t. Before the first key, after the last, or on an empty
    // track the pointer stays where it is. The keys do not change.
    void valueAt(DzTime t);
    // The key at exactly t, or null.
    DzPointKey0* keyAt(DzTime t) const;
    // (first key's time, last key's time); (0, 0) for an empty track.
    DzTimeRange keyRange() const;

    // Takes ownership of key (null is ignored). A key already at key->time is removed first
    // (recording its removal); then the insertion is recorded and the key joins the track.
    void insertKey(DzPointKey0* key);
    // Records the removal, then removes and destroys key. A key not on this track is ignored.
    void removeKey(DzPointKey0* key);
    // removeKey(keyAt(t)) when there is such a key.
    void removeKeyAt(DzTime t);
    // Removes every key with range start <= time <= range end, each removal recorded.
    void removeKeys(const DzTimeRange& range);

    const DzPointKeyList0& getKeys() const { return m_keys; }

    // The handle undo items keep; it reads null once the track is destroyed.
    std::shared_ptr<DzPointControl0*> handle() const { return m_handle; }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
    DzPointKeyList0 m_keys;
    std::shared_ptr<DzPointControl0*> m_handle;
};

// Undo item of one key insertion: undo removes the key at its time, redo inserts it again.
class DzControlInsertKeyUndoItem0 : public DzUndoItem
{
public:
    DzControlInsertKeyUndoItem0(DzPointControl0* control, float x, float y, DzTime time);
    void undo() override;
    void redo() override;

private:
    std::shared_ptr<DzPointControl0*> m_control;
    float m_x;
    float m_y;
    DzTime m_time;
};

// Undo item of one key removal: undo inserts the key again, redo removes it.
class DzControlRemoveKeyUndoItem0 : public DzUndoItem
{
public:
    DzControlRemoveKeyUndoItem0(DzPointControl0* control, float x, float y, DzTime time);
    void undo() override;
    void redo() override;

private:
    std::shared_ptr<DzPointControl0*> m_control;
    float m_x;
    float m_y;
    DzTime m_time;
};
