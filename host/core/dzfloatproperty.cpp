#include "dzfloatproperty.h"

#include "dzcoretext.h"
#include "dzelement.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QMetaMethod>
#include <QPointer>

#include <cstring>

// One recorded change of a float channel. Holds the channel weakly: a channel deleted since the
// edit makes the item a no-op instead of a dangling write.
class DzFloatPropertyUndo : public DzUndoItem
{
public:
    enum Kind { SetKey, SetUnkeyed, DeleteKeys, ReplaceKeys, SetKeys };

    DzFloatPropertyUndo(DzFloatProperty* prop, Kind kind) : m_prop(prop), m_kind(kind) {}

    // Pushes the item, remembered by its channel as the channel's latest.
    static void pushFor(DzFloatProperty* p, DzFloatPropertyUndo* item)
    {
        p->m_lastUndo = item;
        p->m_lastUndoSerial = dzUndoStack->openSerial();
        dzUndoStack->push(item);
    }

    // Another key at the time of the channel's latest item, while that item is still in the
    // open hold: the item takes the new value (its old one is the value from before them
    // both), so a key written over and over in one step is one item. True when it did.
    static bool amendSetKey(DzFloatProperty* p, DzTime t, float newValue)
    {
        DzFloatPropertyUndo* last = p->m_lastUndo;
        if (!last || p->m_lastUndoSerial != dzUndoStack->openSerial() || last->m_kind != SetKey ||
            last->m_time != t)
            return false;
        last->m_new = newValue;
        return true;
    }

    static void setKey(DzFloatProperty* p, DzTime t, bool hadOld, float oldValue, float newValue)
    {
        auto* item = new DzFloatPropertyUndo(p, SetKey);
        item->m_time = t;
        item->m_hadOld = hadOld;
        item->m_old = oldValue;
        item->m_new = newValue;
        pushFor(p, item);
    }
    static void setUnkeyed(DzFloatProperty* p, float oldValue, float newValue)
    {
        auto* item = new DzFloatPropertyUndo(p, SetUnkeyed);
        item->m_old = oldValue;
        item->m_new = newValue;
        pushFor(p, item);
    }
    static void deleteKeys(DzFloatProperty* p, const DzTimeRange& range,
                           std::vector<DzFloatKey> removed)
    {
        auto* item = new DzFloatPropertyUndo(p, DeleteKeys);
        item->m_range = range;
        item->m_oldKeys = std::move(removed);
        pushFor(p, item);
    }
    static void replaceKeys(DzFloatProperty* p, std::vector<DzFloatKey> oldKeys,
                            std::vector<DzFloatKey> newKeys)
    {
        auto* item = new DzFloatPropertyUndo(p, ReplaceKeys);
        item->m_oldKeys = std::move(oldKeys);
        item->m_newKeys = std::move(newKeys);
        pushFor(p, item);
    }

    // Keys written at once: the new ones, and the ones they replaced (both in time order).
    static void setKeys(DzFloatProperty* p, std::vector<DzFloatKey> replaced,
                        std::vector<DzFloatKey> written)
    {
        auto* item = new DzFloatPropertyUndo(p, SetKeys);
        item->m_oldKeys = std::move(replaced);
        item->m_newKeys = std::move(written);
        pushFor(p, item);
    }

    void undo() override
    {
        DzFloatProperty* p = m_prop.data();
        if (!p) {
            return;
        }
        switch (m_kind) {
        case SetKey:
            if (m_hadOld) {
                p->rawSetKey(m_time, m_old);
            } else {
                p->rawDeleteKey(m_time);
            }
            break;
        case SetUnkeyed:
            p->rawSetValue(m_old);
            break;
        case DeleteKeys:
            for (const DzFloatKey& k : m_oldKeys) {
                p->rawSetKey(k.time, k.value);
            }
            break;
        case ReplaceKeys:
            p->rawSetKeys(m_oldKeys);
            break;
        case SetKeys: {
            // Each written key goes back to the one it replaced, or away.
            auto old = m_oldKeys.begin();
            for (const DzFloatKey& k : m_newKeys) {
                while (old != m_oldKeys.end() && old->time < k.time)
                    ++old;
                if (old != m_oldKeys.end() && old->time == k.time)
                    p->m_keys.set(k.time, old->value);
                else
                    p->m_keys.remove(k.time);
            }
            p->changed(true);
            break;
        }
        }
    }

    void redo() override
    {
        DzFloatProperty* p = m_prop.data();
        if (!p) {
            return;
        }
        switch (m_kind) {
        case SetKey:
            p->rawSetKey(m_time, m_new);
            break;
        case SetUnkeyed:
            p->rawSetValue(m_new);
            break;
        case DeleteKeys:
            for (const DzFloatKey& k : m_oldKeys) {
                p->rawDeleteKey(k.time);
            }
            break;
        case ReplaceKeys:
            p->rawSetKeys(m_newKeys);
            break;
        case SetKeys:
            for (const DzFloatKey& k : m_newKeys)
                p->m_keys.set(k.time, k.value);
            p->changed(true);
            break;
        }
    }

    QString getDescription() const override
    {
        return m_prop ? DzCoreText::changeProperty().arg(m_prop->getLabel()) : QString();
    }

    int size() const override
    {
        // Counts the keys held, not the reserved capacity of the vectors.
        return static_cast<int>(sizeof(*this) +
                                (m_oldKeys.size() + m_newKeys.size()) * sizeof(DzFloatKey));
    }

private:
    QPointer<DzFloatProperty> m_prop;
    Kind m_kind;
    DzTime m_time = 0;
    bool m_hadOld = false;
    float m_old = 0.0f;
    float m_new = 0.0f;
    DzTimeRange m_range;
    std::vector<DzFloatKey> m_oldKeys;
    std::vector<DzFloatKey> m_newKeys;
};

DzFloatProperty::DzFloatProperty(const QString& name, bool canAnimate, float defaultValue)
    : DzNumericProperty(name, canAnimate), m_value(defaultValue), m_default(defaultValue)
{
}

DzFloatProperty::~DzFloatProperty() = default;

float DzFloatProperty::getValue() const
{
    return getValue(dzScene->getTime());
}

float DzFloatProperty::getValue(DzTime t) const
{
    if (m_keys.empty()) {
        return m_value;
    }
    const DzFloatKey* k0 = nullptr;
    const DzFloatKey* k1 = nullptr;
    // k0 is the key at or before t and k1 the one after it, null where there is none. The list is
    // not empty here, so when k0 is null k1 is set and can be read.
    m_keys.neighbours(t, &k0, &k1);
    if (!k0) {
        return k1->value;
    }
    if (!k1 || k0->time == t) {
        return k0->value;
    }
    // In doubles: the tick differences of far-apart keys overflow 32 bits.
    const double f = (double(t) - k0->time) / (double(k1->time) - k0->time);
    // With keys 0 -> 1.0 and 100 -> 3.0, t = 25 gives f = 0.25 and the value 1.0 + 2.0 * 0.25 =
    // 1.5.
    return static_cast<float>(k0->value + (double(k1->value) - k0->value) * f);
}

void DzFloatProperty::setValue(float v)
{
    // An animatable channel without keys stays unkeyed here: this overload never makes the first
    // key. That takes setValue with a time, or setKeys.
    if (m_keys.empty() || !canAnimate()) {
        // Constrained before it is recorded, so redo can write the stored number straight back
        // without constraining it again.
        const float nv = static_cast<float>(constrain(v));
        if (dzUndoStack->canPushItems()) {
            DzFloatPropertyUndo::setUnkeyed(this, m_value, nv);
        }
        rawSetValue(nv);
        return;
    }
    setValue(dzScene->getTime(), v);
}

void DzFloatProperty::setValue(DzTime t, float v)
{
    if (!canAnimate()) {
        setValue(v);
        return;
    }
    const float nv = static_cast<float>(constrain(v));
    if (dzUndoStack->canPushItems() && !DzFloatPropertyUndo::amendSetKey(this, t, nv)) {
        const int i = getKeyIndex(t);
        DzFloatPropertyUndo::setKey(this, t, i >= 0, i >= 0 ? m_keys.at(i).value : 0.0f, nv);
    }
    rawSetKey(t, nv);
}

void DzFloatProperty::setUnkeyedValue(float v)
{
    rawSetValue(v);
}

DzTime DzFloatProperty::getKeyTime(int i) const
{
    return i >= 0 && i < getNumKeys() ? m_keys.at(i).time : 0;
}

float DzFloatProperty::getKeyValue(int i) const
{
    return i >= 0 && i < getNumKeys() ? m_keys.at(i).value : 0.0f;
}

int DzFloatProperty::getKeyIndex(DzTime t) const
{
    return m_keys.indexOf(t);
}

int DzFloatProperty::findKeyIndexAtOrBefore(DzTime t) const
{
    // Turns a count into an index: with keys at 0, 10 and 20, t = 15 counts two keys and gives
    // index 1, while t = -5 counts none and gives -1.
    return m_keys.countAtOrBefore(t) - 1;
}

DzTimeRange DzFloatProperty::getKeyRange() const
{
    if (m_keys.empty()) {
        return DzTimeRange(0, 0);
    }
    return DzTimeRange(m_keys.front().time, m_keys.back().time);
}

void DzFloatProperty::setKeyValue(int i, float v)
{
    if (i < 0 || i >= getNumKeys()) {
        return;
    }
    // Goes through setValue so that the change is constrained and recorded like any other edit.
    setValue(m_keys.at(i).time, v);
}

bool DzFloatProperty::deleteKeyAt(DzTime t)
{
    const int i = getKeyIndex(t);
    if (i < 0) {
        return false;
    }
    if (dzUndoStack->canPushItems()) {
        // The key is copied into the undo item while it still exists, as a list of one.
        DzFloatPropertyUndo::deleteKeys(this, DzTimeRange(t, t), {m_keys.at(i)});
    }
    rawDeleteKey(t);
    return true;
}

void DzFloatProperty::deleteKeys(const DzTimeRange& range)
{
    if (range.isEmpty() || m_keys.empty()) {
        return;
    }
    // Here the removal comes before the recording, because it yields the keys that undo needs.
    // When nothing was in the range, no undo item is pushed and nobody is notified.
    std::vector<DzFloatKey> removed = m_keys.removeRange(range.getStart(), range.getEnd());
    if (removed.empty()) {
        return;
    }
    if (dzUndoStack->canPushItems()) {
        DzFloatPropertyUndo::deleteKeys(this, range, std::move(removed));
    }
    changed(true);
}

bool DzFloatProperty::setKeys(const std::vector<DzFloatKey>& keys)
{
    // Comparing neighbours is enough to prove the whole order. Times 0, 10, 10 fail at i = 2,
    // since equal times would break the rule of one key per time. An empty list passes and clears
    // the channel.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time <= keys[i - 1].time) {
            return false;
        }
    }
    if (dzUndoStack->canPushItems()) {
        // Both complete lists go into the item, so its memory grows with the old and the new key
        // count together.
        DzFloatPropertyUndo::replaceKeys(this, m_keys.toVector(), keys);
    }
    rawSetKeys(keys);
    return true;
}

bool DzFloatProperty::setValues(const std::vector<DzFloatKey>& keys)
{
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time < keys[i - 1].time) {
            return false;
        }
    }
    if (keys.empty()) {
        return true;
    }
    if (!canAnimate()) {
        for (const DzFloatKey& k : keys) {
            setValue(k.time, k.value);
        }
        return true;
    }
    // Of keys that share a time the last is the one that stays.
    std::vector<DzFloatKey> written;
    written.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 < keys.size() && keys[i + 1].time == keys[i].time) {
            continue;
        }
        written.push_back(DzFloatKey{keys[i].time, static_cast<float>(constrain(keys[i].value))});
    }
    const bool recorded = dzUndoStack->canPushItems();
    std::vector<DzFloatKey> replaced;
    if (m_keys.empty() || written.front().time > m_keys.back().time) {
        // All after the last key (a recording written over a cleared range): nothing replaced.
        m_keys.append(written);
    } else {
        for (const DzFloatKey& k : written) {
            float old = 0.0f;
            if (m_keys.set(k.time, k.value, &old) && recorded) {
                replaced.push_back(DzFloatKey{k.time, old});
            }
        }
    }
    if (recorded) {
        DzFloatPropertyUndo::setKeys(this, std::move(replaced), std::move(written));
    }
    changed(true);
    return true;
}

void DzFloatProperty::reserveKeys(int n)
{
    m_keys.reserve(n);
}

void DzFloatProperty::rawSetKey(DzTime t, float v)
{
    // Writing a key over one of the same value changes nothing (a timeline writes the pose of
    // every frame it shows, also the frames a loaded scene already holds), so nobody hears of it.
    float old = 0.0f;
    if (m_keys.set(t, v, &old) && std::memcmp(&old, &v, sizeof v) == 0)
        return;
    changed(true);
}

bool DzFloatProperty::rawDeleteKey(DzTime t)
{
    // A missing key is no change, so listeners and owner are not told.
    if (!m_keys.remove(t)) {
        return false;
    }
    changed(true);
    return true;
}

void DzFloatProperty::rawSetValue(float v)
{
    m_value = v;
    // Passing false leaves out keysChanged, as the key list is untouched.
    changed(false);
}

void DzFloatProperty::rawSetKeys(std::vector<DzFloatKey> keys)
{
    m_keys.assign(keys);
    changed(true);
}

namespace {

bool isChangeSignal(const QMetaMethod& signal)
{
    return signal == QMetaMethod::fromSignal(&DzFloatProperty::keysChanged) ||
           signal == QMetaMethod::fromSignal(&DzFloatProperty::currentValueChanged);
}

} // namespace

// Qt may call these while it holds its connection locks (a receiver being destroyed), so they
// only count. A call stands for at least one connection made or removed; a disconnection of
// everything at once (an invalid signal) leaves the count as it is, too high at worst, which
// only costs an emission to no one.
void DzFloatProperty::connectNotify(const QMetaMethod& signal)
{
    // Both signals share one count, so a connection to either is enough for changed() to emit.
    if (isChangeSignal(signal))
        ++m_listeners;
    DzNumericProperty::connectNotify(signal);
}

void DzFloatProperty::disconnectNotify(const QMetaMethod& signal)
{
    // The test for zero keeps the count from going negative, which would hide later connections
    // from changed().
    if (m_listeners > 0 && isChangeSignal(signal))
        --m_listeners;
    DzNumericProperty::disconnectNotify(signal);
}

void DzFloatProperty::changed(bool keys)
{
    if (m_listeners > 0) {
        if (keys) {
            emit keysChanged();
        }
        // Emitted for every change without comparing values, so a key edited far from the current
        // time also triggers it.
        emit currentValueChanged();
    }
    // A direct call rather than a connection: a bake writes millions of keys, and a connected
    // signal costs several times an unconnected one.
    if (DzElement* owner = getOwner()) {
        owner->ownedPropertyChanged(this);
    }
}
