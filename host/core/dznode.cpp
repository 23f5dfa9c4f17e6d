/*
 * Keeps a scene node's tree links, transform channels and world pose in step. Channel writes open
 * a batch, the properties report back through ownedPropertyChanged, and the outermost batch to
 * close emits one transformChanged. Reads go the other way: local values come from the channels,
 * and world values recurse up m_parent to the root. Tree edits must keep m_children, m_parent, the
 * QObject parent, the scene and the shared structure serial in agreement, so the order of steps in
 * the add, remove and destroy code matters.
 */
#include "dznode.h"

#include "dzfloatproperty.h"
#include "dzobject.h"
#include "dzscene.h"
#include "dzskeleton.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

DzVec3 channelValues(const DzFloatProperty* x, const DzFloatProperty* y, const DzFloatProperty* z)
{
    return DzVec3(x->getValue(), y->getValue(), z->getValue());
}

DzVec3 channelValues(const DzFloatProperty* x, const DzFloatProperty* y, const DzFloatProperty* z,
                     DzTime t)
{
    return DzVec3(x->getValue(t), y->getValue(t), z->getValue(t));
}

// Channels hold degrees while DzQuat takes radians, so the conversion is made here; rotChannelsOf
// is the way back. A channel value of 90 becomes 1.5708.
DzQuat eulerDegreesToQuat(const DzRotationOrder& order, const DzVec3& deg)
{
    return DzQuat(order, DzVec3(deg.m_x * kDegToRad, deg.m_y * kDegToRad, deg.m_z * kDegToRad));
}
} // namespace

// One counter for all nodes, to be compared for equality only: moving a child from one parent to
// another raises it at least twice, once for the removal and once for the insertion.
quint64 DzNode::s_structureSerial = 0;

DzNode::DzNode(const QString& name)
{
    setObjectName(name);
    // Connected after setObjectName, so naming a new node does not move the serial; later renames
    // do.
    connect(this, &QObject::objectNameChanged, this, [] { ++s_structureSerial; });
    m_xPos = makeChannel(QStringLiteral("XTranslate"), QStringLiteral("X Translate"),
                         DzNumericProperty::X_INTEREST, 0.0f);
    m_yPos = makeChannel(QStringLiteral("YTranslate"), QStringLiteral("Y Translate"),
                         DzNumericProperty::Y_INTEREST, 0.0f);
    m_zPos = makeChannel(QStringLiteral("ZTranslate"), QStringLiteral("Z Translate"),
                         DzNumericProperty::Z_INTEREST, 0.0f);
    m_xRot = makeChannel(QStringLiteral("XRotate"), QStringLiteral("X Rotate"),
                         DzNumericProperty::X_INTEREST, 0.0f);
    m_yRot = makeChannel(QStringLiteral("YRotate"), QStringLiteral("Y Rotate"),
                         DzNumericProperty::Y_INTEREST, 0.0f);
    m_zRot = makeChannel(QStringLiteral("ZRotate"), QStringLiteral("Z Rotate"),
                         DzNumericProperty::Z_INTEREST, 0.0f);
    m_xScale = makeChannel(QStringLiteral("XScale"), QStringLiteral("X Scale"),
                           DzNumericProperty::X_INTEREST, 1.0f);
    m_yScale = makeChannel(QStringLiteral("YScale"), QStringLiteral("Y Scale"),
                           DzNumericProperty::Y_INTEREST, 1.0f);
    m_zScale = makeChannel(QStringLiteral("ZScale"), QStringLiteral("Z Scale"),
                           DzNumericProperty::Z_INTEREST, 1.0f);
    m_scale = makeChannel(QStringLiteral("Scale"), QStringLiteral("Scale"),
                          DzNumericProperty::NO_INTEREST, 1.0f);
}

DzNode::~DzNode()
{
    // Raised on every deletion, even of a node that never had a parent, because a cached pointer
    // to it must not outlive this number.
    ++s_structureSerial;
    if (m_scene) {
        m_scene->forgetNode(this);
    }
    if (m_parent) {
        m_parent->m_children.removeOne(this);
        m_parent = nullptr;
    }
    // Children go first, while this node is still whole.
    const QList<DzNode*> kids = m_children;
    // The list is emptied and each child's m_parent cleared before the delete, so the child's
    // destructor does not reach back into this node's list while the loop runs. Left to the
    // QObject base destructor, the children would die after m_children was already gone.
    m_children.clear();
    for (DzNode* kid : kids) {
        kid->m_parent = nullptr;
        delete kid;
    }
    delete m_object;
    m_object = nullptr;
}

DzFloatProperty* DzNode::makeChannel(const QString& name, const QString& label, int interest,
                                     float value)
{
    auto* prop = new DzFloatProperty(name, true, value);
    prop->setLabel(label);
    prop->setXYZInterest(interest);
    addProperty(prop);
    return prop;
}

// Batches nest through m_batchDepth. setLocalTransform opens one at depth 1 and its setLocalPos
// call goes to 2 and back to 1 without emitting; only the return to 0 emits, and only if a
// transform channel reported a change.
class DzNode::TransformBatch
{
public:
    explicit TransformBatch(DzNode* node) : m_node(node) { ++m_node->m_batchDepth; }
    ~TransformBatch()
    {
        if (--m_node->m_batchDepth == 0 && m_node->m_batchChanged) {
            // Cleared before the emit, so a slot that writes channels again starts from a fresh
            // flag and gets its own signal.
            m_node->m_batchChanged = false;
            emit m_node->transformChanged();
        }
    }
    TransformBatch(const TransformBatch&) = delete;
    TransformBatch& operator=(const TransformBatch&) = delete;

private:
    DzNode* m_node;
};

void DzNode::ownedPropertyChanged(DzProperty* prop)
{
    const DzProperty* transform[] = {m_xPos, m_yPos,   m_zPos,   m_xRot,   m_yRot,
                                     m_zRot, m_xScale, m_yScale, m_zScale, m_scale};
    // The node may own other properties too; a change of one that is not among these ten must not
    // be announced as a move.
    if (std::find(std::begin(transform), std::end(transform), prop) == std::end(transform))
        return;
    if (m_batchDepth > 0)
        m_batchChanged = true;
    else
        emit transformChanged();
}

QString DzNode::getLabel() const
{
    return m_label.isEmpty() ? objectName() : m_label;
}

void DzNode::setLabel(const QString& label)
{
    m_label = label;
}

DzNode* DzNode::getNodeChild(int i) const
{
    return i >= 0 && i < m_children.size() ? m_children.at(i) : nullptr;
}

int DzNode::indexOfNodeChild(const DzNode* child) const
{
    // The cast only matches the list's element type; the child is not modified. Gives -1 when
    // child is not in the list.
    return m_children.indexOf(const_cast<DzNode*>(child));
}

DzNode* DzNode::findNodeChild(const QString& name, bool recurse) const
{
    for (DzNode* kid : m_children) {
        if (kid->objectName() == name) {
            return kid;
        }
        // A deep match under an early child wins over a later direct child: with children A and
        // Hand, where A has its own child Hand, the recursive search returns the one under A.
        if (recurse) {
            if (DzNode* found = kid->findNodeChild(name, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool DzNode::addNodeChild(DzNode* child)
{
    if (!child || child == this) {
        return false;
    }
    // Walks from this node to the root; accepting an ancestor as child would close a loop, and the
    // upward walks here, such as getSkeleton and getWSPos, would not end.
    for (const DzNode* n = this; n; n = n->m_parent) {
        if (n == child) {
            return false;
        }
    }
    if (child->m_parent == this) {
        return true;
    }
    // The child leaves its old place completely first, and its old scene with it, even when both
    // parents are in the same scene. A child without a parent can still be in a scene as a top
    // node, hence the second branch.
    if (child->m_parent) {
        child->m_parent->removeNodeChild(child);
    } else if (child->m_scene) {
        child->m_scene->removeNode(child);
    }
    child->setParent(this);
    child->m_parent = this;
    m_children.append(child);
    ++s_structureSerial;
    emit childListChanged();
    // Comes last, so the scene receives a child that is already linked to its new parent.
    if (m_scene) {
        m_scene->addNode(child);
    }
    return true;
}

bool DzNode::removeNodeChild(DzNode* child)
{
    if (!child || child->m_parent != this) {
        return false;
    }
    // Leaves the scene while the links to the parent are still in place; they are cut only
    // afterwards.
    if (child->m_scene) {
        child->m_scene->removeNode(child);
    }
    m_children.removeOne(child);
    ++s_structureSerial;
    child->m_parent = nullptr;
    // Ends the QObject ownership, so destroying this node no longer deletes the child.
    child->setParent(nullptr);
    emit childListChanged();
    return true;
}

DzSkeleton* DzNode::getSkeleton() const
{
    // Starts at the parent, so this implementation does not consider the node itself.
    for (DzNode* n = m_parent; n; n = n->m_parent) {
        if (auto* skel = qobject_cast<DzSkeleton*>(n)) {
            return skel;
        }
    }
    return nullptr;
}

void DzNode::setOrigin(const DzVec3& origin)
{
    if (origin == m_origin) {
        return;
    }
    m_origin = origin;
    // World positions depend on the origin, but transformChanged is not emitted here; whoever
    // caches a pose has to listen to both signals.
    emit originChanged();
}

void DzNode::setHidden(bool hidden)
{
    if (hidden == m_hidden) {
        return;
    }
    m_hidden = hidden;
    emit hiddenChanged(hidden);
}

void DzNode::select(bool onOff)
{
    if (onOff == m_selected) {
        return;
    }
    // Stored before the signal, so a slot that calls select with the same value returns at once
    // instead of recursing.
    m_selected = onOff;
    emit selectionStateChanged(this, onOff);
    if (m_scene) {
        m_scene->nodeSelectionChanged(this, onOff);
    }
}

DzVec3 DzNode::getLocalPos() const
{
    return channelValues(m_xPos, m_yPos, m_zPos);
}

DzVec3 DzNode::getLocalPos(DzTime t) const
{
    return channelValues(m_xPos, m_yPos, m_zPos, t);
}

DzQuat DzNode::getLocalRot() const
{
    return eulerDegreesToQuat(m_rotationOrder, channelValues(m_xRot, m_yRot, m_zRot));
}

DzQuat DzNode::getLocalRot(DzTime t) const
{
    return eulerDegreesToQuat(m_rotationOrder, channelValues(m_xRot, m_yRot, m_zRot, t));
}

// The general scale channel is not multiplied in.
DzVec3 DzNode::getLocalScale() const
{
    return channelValues(m_xScale, m_yScale, m_zScale);
}

DzVec3 DzNode::getLocalScale(DzTime t) const
{
    return channelValues(m_xScale, m_yScale, m_zScale, t);
}

void DzNode::setLocalPos(const DzVec3& pos)
{
    TransformBatch batch(this);
    m_xPos->setValue(pos.m_x);
    m_yPos->setValue(pos.m_y);
    m_zPos->setValue(pos.m_z);
}

void DzNode::setLocalPos(DzTime t, const DzVec3& pos)
{
    TransformBatch batch(this);
    m_xPos->setValue(t, pos.m_x);
    m_yPos->setValue(t, pos.m_y);
    m_zPos->setValue(t, pos.m_z);
}

// t counts only when timed is true; the untimed setLocalRot passes 0 as a filler.
void DzNode::setRotChannels(const DzVec3& deg, bool timed, DzTime t)
{
    TransformBatch batch(this);
    DzFloatProperty* channels[3] = {m_xRot, m_yRot, m_zRot};
    for (int i = 0; i < 3; ++i) {
        if (timed) {
            channels[i]->setValue(t, deg[i]);
        } else {
            channels[i]->setValue(deg[i]);
        }
    }
}

// Uses the rotation order of this moment. setRotationOrder does not convert the channels, so
// changing the order afterwards makes the same degrees mean another rotation.
DzVec3 DzNode::rotChannelsOf(const DzQuat& rot) const
{
    const DzVec3 rad = rot.getValue(m_rotationOrder);
    return DzVec3(rad.m_x * kRadToDeg, rad.m_y * kRadToDeg, rad.m_z * kRadToDeg);
}

void DzNode::setLocalRot(const DzQuat& rot)
{
    setRotChannels(rotChannelsOf(rot), false, 0);
}

void DzNode::setLocalRot(DzTime t, const DzQuat& rot)
{
    setRotChannels(rotChannelsOf(rot), true, t);
}

namespace {
// Fills three channels' keys from values of each time, and writes each channel at once.
template <typename Value>
void writeChannels(DzFloatProperty* const channels[3], const std::vector<DzTime>& times,
                   const std::vector<Value>& values, double (*component)(const Value&, int))
{
    // Surplus entries of the longer vector are ignored. Times {0, 160} with values {(1,2,3),
    // (4,5,6)} give the first channel the keys 0:1 and 160:4; the key buffer is then refilled for
    // the next channel.
    const size_t n = std::min(times.size(), values.size());
    std::vector<DzFloatKey> keys(n);
    for (int c = 0; c < 3; ++c) {
        for (size_t i = 0; i < n; ++i)
            keys[i] = DzFloatKey{times[i], static_cast<float>(component(values[i], c))};
        channels[c]->setValues(keys);
    }
}
} // namespace

void DzNode::setLocalPositions(const std::vector<DzTime>& times,
                               const std::vector<DzVec3>& positions)
{
    TransformBatch batch(this);
    DzFloatProperty* const channels[3] = {m_xPos, m_yPos, m_zPos};
    writeChannels<DzVec3>(channels, times, positions,
                          [](const DzVec3& p, int c) { return double(p[c]); });
}

void DzNode::setLocalRotations(const std::vector<DzTime>& times,
                               const std::vector<DzQuat>& rotations)
{
    // The degrees setLocalRot(t, rot) gives each channel.
    std::vector<DzVec3> degrees;
    degrees.reserve(rotations.size());
    for (const DzQuat& rot : rotations)
        degrees.push_back(rotChannelsOf(rot));
    setLocalRotationDegrees(times, degrees);
}

DzVec3 DzNode::rotDegrees(const DzQuat& rot) const
{
    return rotChannelsOf(rot);
}

void DzNode::setLocalRotDegrees(DzTime t, const DzVec3& degrees)
{
    setRotChannels(degrees, true, t);
}

void DzNode::setLocalRotationDegrees(const std::vector<DzTime>& times,
                                     const std::vector<DzVec3>& degrees)
{
    TransformBatch batch(this);
    DzFloatProperty* const channels[3] = {m_xRot, m_yRot, m_zRot};
    writeChannels<DzVec3>(channels, times, degrees,
                          [](const DzVec3& d, int c) { return double(d[c]); });
}

void DzNode::setLocalScale(const DzVec3& scale)
{
    TransformBatch batch(this);
    m_xScale->setValue(scale.m_x);
    m_yScale->setValue(scale.m_y);
    m_zScale->setValue(scale.m_z);
}

// Only the diagonal of scale is used. The outer batch joins the writes of all ten channels into at
// most one transformChanged.
void DzNode::setLocalTransform(const DzVec3& pos, const DzQuat& rot, const DzMatrix3& scale,
                               double generalScale)
{
    TransformBatch batch(this);
    setLocalPos(pos);
    setLocalRot(rot);
    setLocalScale(DzVec3(scale.m[0][0], scale.m[1][1], scale.m[2][2]));
    m_scale->setValue(static_cast<float>(generalScale));
}

// The time comes from the global dzScene, not from m_scene, so this also works for a node outside
// a scene but needs dzScene to exist.
DzVec3 DzNode::getWSPos() const
{
    return getWSPos(dzScene->getTime());
}

DzVec3 DzNode::getWSPos(DzTime t) const
{
    if (!m_parent) {
        return m_origin + getLocalPos(t);
    }
    // Example: a root parent with origin (0,10,0), turned 180 degrees about z, and a child with
    // origin (5,10,0), both with zero translation. The offset (5,0,0) turns to (-5,0,0), and
    // adding the parent's position gives (-5,10,0). Each level also walks up again for the
    // rotation, so the cost grows with the square of the depth.
    const DzVec3 offset = m_origin - m_parent->m_origin + getLocalPos(t);
    return m_parent->getWSPos(t) + m_parent->getWSRot(t).multVec(offset);
}

DzQuat DzNode::getWSRot() const
{
    return getWSRot(dzScene->getTime());
}

DzQuat DzNode::getWSRot(DzTime t) const
{
    if (!m_parent) {
        return getLocalRot(t);
    }
    return getLocalRot(t) * m_parent->getWSRot(t);
}

void DzNode::setObject(DzObject* object)
{
    // Without this check, setting the current object again would delete the very object being
    // kept.
    if (object == m_object) {
        return;
    }
    delete m_object;
    m_object = object;
    if (m_object) {
        m_object->setParent(this);
    }
}
