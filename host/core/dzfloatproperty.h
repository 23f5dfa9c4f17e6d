#pragma once

#include "dzfloatkeylist.h"
#include "dznumericproperty.h"

#include <vector>

// An animatable float channel: a value used while there are no keys, and a list of keys sorted
// by time with at most one key per time.
//
// Value at a time t with keys: before the first key the first key's value, after the last key
// the last key's value, on a key that key's value, between two keys linear interpolation.
// "Now" means the scene's current time (dzScene->getTime()).
//
// Writing (setValue with or without a time, deleteKeys, setKeys) pushes undo items when the undo
// stack accepts them (DzUndoStack::canPushItems). Appending a key after the last key is amortised
// O(1); reading at a time, and writing or deleting one key anywhere, is O(log n) (see
// DzFloatKeyList), so a channel holding a long animation costs no more to write than a short one.
class DzFloatPropertyUndo;

class DzFloatProperty : public DzNumericProperty
{
    Q_OBJECT
public:
    explicit DzFloatProperty(const QString& name, bool canAnimate = true,
                             float defaultValue = 0.0f);
    ~DzFloatProperty() override;

    float getDefaultValue() const { return m_default; }
    void setDefaultValue(float v) { m_default = v; }

    // Value now.
    virtual float getValue() const;
    // Value at t (interpolated from the keys, or the unkeyed value when there are none).
    virtual float getValue(DzTime t) const;
    double getDoubleValue() const override { return getValue(); }
    double getDoubleValue(DzTime t) const override { return getValue(t); }

    // Sets the value now: with no keys (or when the channel cannot animate) the unkeyed value,
    // otherwise a key at the scene's current time.
    virtual void setValue(float v);
    // Sets a key at t (replacing a key already there). A channel that cannot animate just takes
    // the value.
    virtual void setValue(DzTime t, float v);

    // The value used while there are no keys, read and written directly: no clamping, no undo,
    // no key. For persistence and resets.
    float getUnkeyedValue() const { return m_value; }
    void setUnkeyedValue(float v);

    // Keys.
    int getNumKeys() const { return m_keys.size(); }
    bool isAnimated() const override { return !m_keys.empty(); }
    // Time and value of key i (0 <= i < getNumKeys(); other indexes give 0).
    DzTime getKeyTime(int i) const;
    float getKeyValue(int i) const;
    // Index of the key exactly at t, or -1.
    int getKeyIndex(DzTime t) const;
    bool hasKeyAt(DzTime t) const { return getKeyIndex(t) >= 0; }
    // Index of the last key at or before t, or -1 when there is none.
    int findKeyIndexAtOrBefore(DzTime t) const;
    // A copy of all keys in time order (O(n)).
    std::vector<DzFloatKey> getKeys() const { return m_keys.toVector(); }
    // Range from the first to the last key; (0, 0) without keys.
    DzTimeRange getKeyRange() const;
    // Changes the value of key i (clamped when clamping is on).
    void setKeyValue(int i, float v);
    // Removes the key at t; false when there is none.
    bool deleteKeyAt(DzTime t);
    void deleteKeys(const DzTimeRange& range) override;
    // Replaces every key. keys must be sorted by strictly increasing time; otherwise nothing
    // changes and the result is false. Values are taken as they are (no clamping).
    bool setKeys(const std::vector<DzFloatKey>& keys);
    // Keys in time order, written as setValue(t, v) for each in turn writes them (clamped the
    // same way, replacing a key already there; of keys of one time the last stays), recorded as
    // one undo item for them all and announced once. Times out of order: nothing changes and
    // the result is false.
    bool setValues(const std::vector<DzFloatKey>& keys);
    // Room for n keys, so that a long run of appends does not reallocate.
    void reserveKeys(int n);

signals:
    // The value seen now or the keys changed.
    void currentValueChanged();
    void keysChanged();

protected:
    // Count the connections, so that writing keys nobody listens to (a bake writes millions)
    // skips emitting.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    friend class DzFloatPropertyUndo;
    // Unrecorded primitives used by the public operations and by undo.
    void rawSetKey(DzTime t, float v);
    bool rawDeleteKey(DzTime t);
    void rawSetValue(float v);
    void rawSetKeys(std::vector<DzFloatKey> keys);
    void changed(bool keys);

    DzFloatKeyList m_keys;
    // The undo item this channel pushed last, and the undo stack's open serial then.
    DzFloatPropertyUndo* m_lastUndo = nullptr;
    quint64 m_lastUndoSerial = 0;
    float m_value = 0.0f;
    float m_default = 0.0f;
    // Connections to either signal made less those removed, never below the true number.
    int m_listeners = 0;
};
