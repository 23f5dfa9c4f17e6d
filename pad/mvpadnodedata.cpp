/*
 * Holds one node's pose values and carries them to and from a scene file. A property value is
 * spread over three containers that setPropVal updates together: the value, a guarded pointer and
 * the order of storing. Reading takes two steps: loadSection queues the property values, then
 * setPointer pairs each with its property through the running number. loadComplete drops the
 * queue, so no pairing can follow it.
 */
#include "mvpadnodedata.h"

#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "mvpadnodes.h"

namespace {

enum Section : int {
    PosSection = 531,
    ScaleSection = 532,
    RotSection = 534,
    PropSection = 535,
};

} // namespace

MvPadNodeData::MvPadNodeData(QObject* parent) : DzBase(parent)
{
    m_rot.makeIdentity();
}

MvPadNodeData::~MvPadNodeData() = default;

bool MvPadNodeData::hasPropVal(DzFloatProperty* prop) const
{
    // Destroying a property leaves its entries here but turns its guard null, so the comparison
    // fails, also for a new property at the same address until setPropVal stores one for it.
    return prop && m_propVals.contains(prop) && m_guards.value(prop) == prop;
}

double MvPadNodeData::propVal(DzFloatProperty* prop) const
{
    return hasPropVal(prop) ? m_propVals.value(prop) : 0.0;
}

void MvPadNodeData::setPropVal(DzFloatProperty* prop, double value)
{
    if (!prop)
        return;
    if (!hasPropVal(prop)) {
        // New, or a new property where a destroyed one was: it goes to the end of the order.
        m_order.removeAll(prop);
        m_order.append(prop);
    }
    // Storing again for a property that is still alive replaces the value and keeps its place in
    // the order.
    m_propVals.insert(prop, value);
    m_guards.insert(prop, prop);
}

QList<DzFloatProperty*> MvPadNodeData::storedProperties() const
{
    QList<DzFloatProperty*> props;
    for (DzFloatProperty* p : m_order) {
        if (m_guards.value(p) == p)
            props.append(p);
    }
    return props;
}

void MvPadNodeData::setPos(DzVec3 pos)
{
    m_pos = pos;
}

void MvPadNodeData::setScale(DzVec3 scale, double genScale)
{
    m_scale = scale;
    m_genScale = genScale;
}

void MvPadNodeData::setRot(DzQuat rot)
{
    m_rot = rot;
}

void MvPadNodeData::addPropVal(DzNode* node, QString name, double val)
{
    for (DzFloatProperty* p : poseProperties(node)) {
        const DzElement* owner = p->getOwner();
        if (p->objectName() == name || (owner && owner->objectName() == name))
            setPropVal(p, val);
    }
}

void MvPadNodeData::save(DzOutFile* out)
{
    out->writeVecSection(PosSection, m_pos);
    out->startSection(ScaleSection);
    out->writeVec(m_scale);
    out->writeDouble(m_genScale);
    out->endSection();
    out->startSection(RotSection);
    out->writeDouble(m_rot.m_x);
    out->writeDouble(m_rot.m_y);
    out->writeDouble(m_rot.m_z);
    out->writeDouble(m_rot.m_w);
    out->endSection();
    // The count and the loop use the same filtered list, so the number written matches the pairs
    // that follow, and destroyed properties leave no gap in the running numbers.
    const QList<DzFloatProperty*> props = storedProperties();
    out->startSection(PropSection);
    out->writeInt(int(props.size()));
    int index = 0;
    for (DzFloatProperty* p : props) {
        out->writeDouble(m_propVals.value(p));
        out->writePointer(p, index++);
    }
    out->endSection();
}

void MvPadNodeData::loadSection(DzInFile* in, int sectionId)
{
    switch (sectionId) {
    case PosSection:
        m_pos = in->readVec();
        break;
    case ScaleSection:
        m_scale = in->readVec();
        m_genScale = in->readDouble();
        break;
    case RotSection: {
        double d[4] = {0.0, 0.0, 0.0, 0.0};
        in->readDoubles(d, 4);
        m_rot.setValue(float(d[0]), float(d[1]), float(d[2]), float(d[3]), true);
        break;
    }
    case PropSection: {
        // Emptied first because the position in this queue is the pointer index: the third pair
        // read (i = 2) must land at index 2, where setPointer looks for it.
        m_loadValues.clear();
        const int n = in->readInt();
        // A count from a damaged file is not trusted: the values stop where the section does.
        for (int i = 0; i < n; ++i) {
            bool ok = true;
            const double value = in->readDouble(&ok);
            if (!ok)
                break;
            try {
                m_loadValues.append(value);
            } catch (const DzTSimpleArrayError& e) {
                qWarning("%s", e.what());
                break;
            }
            if (in->readPointer() != 0)
                break;
        }
        break;
    }
    default:
        DzBase::loadSection(in, sectionId);
        break;
    }
}

void MvPadNodeData::setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object)
{
    if (sectionId != PropSection) {
        DzBase::setPointer(in, sectionId, pointerId, object);
        return;
    }
    auto* prop =
        object ? qobject_cast<DzFloatProperty*>(object->assertCast("DzFloatProperty")) : nullptr;
    if (!prop)
        return;
    // If the lookup throws for an index without a queued value, that property is skipped with a
    // warning and the values already paired stay.
    try {
        setPropVal(prop, m_loadValues.at(pointerId));
    } catch (const DzTSimpleArrayError& e) {
        qWarning("%s", e.what());
    }
}

void MvPadNodeData::loadComplete(DzInFile* in)
{
    DzBase::loadComplete(in);
    m_loadValues.clear();
}
