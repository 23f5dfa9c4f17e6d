#pragma once

#include "dzelement.h"
#include "dzmatrix3.h"
#include "dzquat.h"
#include "dzrotationorder.h"
#include "dzvec3.h"

#include <QList>

#include <vector>

class DzFloatProperty;
class DzObject;
class DzScene;
class DzSkeleton;

// Scripts get and pass nodes through the invokable methods.
Q_MOC_INCLUDE("dzskeleton.h")

// A node of the scene hierarchy with the nine transform channels (X/Y/Z translate, rotate and
// scale) plus a general scale.
//
// Transform model:
// - The origin is the node's pivot at rest, in scene space (a figure's bones carry their joint
//   positions). It is not a channel and is not animated.
// - The local position is the translate channels (x, y, z): the offset from rest, in the
//   parent's frame. The local rotation is the rotate channels, Euler angles in degrees composed
//   in the node's rotation order (see DzRotationOrder), about the origin.
// - World transform, in the host's row-vector sense (see DzQuat): rot_ws = local rot * parent
//   rot_ws (the local turn first, then the parent's); pos_ws = parent pos_ws + (origin - parent
//   origin + local pos) turned by parent rot_ws (DzQuat::multVec).
//   Scale channels are stored and keyed but do not enter the world transform.
//
// "Now" means the scene's current time. Writing with a time sets keys there; writing without a
// time sets the channels' values now (a key at the current time on an animated channel).
// Children are owned by their parent (QObject children). Host scripts call the methods marked
// Q_INVOKABLE.
class DzNode : public DzElement
{
    Q_OBJECT
public:
    explicit DzNode(const QString& name = QString());
    ~DzNode() override;

    // User-visible name; defaults to the name.
    Q_INVOKABLE QString getLabel() const;
    void setLabel(const QString& label);

    // Hierarchy.
    Q_INVOKABLE DzNode* getNodeParent() const { return m_parent; }
    Q_INVOKABLE int getNumNodeChildren() const { return m_children.size(); }
    // Child i, or null for an index out of range.
    Q_INVOKABLE DzNode* getNodeChild(int i) const;
    int indexOfNodeChild(const DzNode* child) const;
    // The first child named name; with recurse, depth first over the whole subtree (children in
    // order, each child before its own children). Null when none.
    Q_INVOKABLE DzNode* findNodeChild(const QString& name, bool recurse = false) const;
    // Appends child (taking it from a previous parent, taking ownership). Refused (false) for
    // null, this node, or one of this node's ancestors. When this node is in a scene the child's
    // subtree joins the scene.
    bool addNodeChild(DzNode* child);
    // Detaches child; the caller owns it. When in a scene the subtree leaves it.
    bool removeNodeChild(DzNode* child);
    // The scene the node is in, or null.
    DzScene* getScene() const { return m_scene; }
    // True for a DzBone (what qobject_cast<DzBone*> tells, without walking the class chain:
    // posing asks it of every bone at every frame).
    bool isBone() const { return m_isBone; }
    // A number that changes whenever any node anywhere gains or loses a child, is renamed or is
    // deleted: what walks the hierarchy over and over may keep what it learned about the nodes
    // it met while this number stays.
    static quint64 structureSerial() { return s_structureSerial; }

    // The nearest figure: this node when it is a skeleton, else the nearest skeleton among the
    // ancestors; null for a node outside any figure.
    Q_INVOKABLE virtual DzSkeleton* getSkeleton() const;

    // Geometry at rest.
    DzVec3 getOrigin() const { return m_origin; }
    void setOrigin(const DzVec3& origin);

    Q_INVOKABLE bool isHidden() const { return m_hidden; }
    Q_INVOKABLE void setHidden(bool hidden);

    Q_INVOKABLE bool isSelected() const { return m_selected; }
    // Selects or deselects the node in its scene (also works outside a scene).
    Q_INVOKABLE void select(bool onOff);

    DzRotationOrder getRotationOrder() const { return m_rotationOrder; }
    void setRotationOrder(const DzRotationOrder& order) { m_rotationOrder = order; }

    // Transform channels (owned by the node, never null).
    DzFloatProperty* getXPosControl() const { return m_xPos; }
    DzFloatProperty* getYPosControl() const { return m_yPos; }
    DzFloatProperty* getZPosControl() const { return m_zPos; }
    DzFloatProperty* getXRotControl() const { return m_xRot; }
    DzFloatProperty* getYRotControl() const { return m_yRot; }
    DzFloatProperty* getZRotControl() const { return m_zRot; }
    DzFloatProperty* getXScaleControl() const { return m_xScale; }
    DzFloatProperty* getYScaleControl() const { return m_yScale; }
    DzFloatProperty* getZScaleControl() const { return m_zScale; }
    DzFloatProperty* getScaleControl() const { return m_scale; }

    // Local transform from the channels.
    DzVec3 getLocalPos() const;
    DzVec3 getLocalPos(DzTime t) const;
    DzQuat getLocalRot() const;
    DzQuat getLocalRot(DzTime t) const;
    DzVec3 getLocalScale() const;
    DzVec3 getLocalScale(DzTime t) const;

    void setLocalPos(const DzVec3& pos);
    void setLocalPos(DzTime t, const DzVec3& pos);
    // Converts rot to Euler degrees in the node's rotation order and writes the three rotate
    // channels.
    void setLocalRot(const DzQuat& rot);
    void setLocalRot(DzTime t, const DzQuat& rot);
    // Keys of many times at once (times in order, one value each): each time gets
    // what setLocalPos(t, pos) or setLocalRot(t, rot) writes, every channel recording one undo
    // item for all its keys. A long recording is written this way.
    void setLocalPositions(const std::vector<DzTime>& times, const std::vector<DzVec3>& positions);
    void setLocalRotations(const std::vector<DzTime>& times, const std::vector<DzQuat>& rotations);
    // The same in two steps, for a caller that keeps what it wrote: rotDegrees(rot) is what
    // setLocalRot writes to the three rotate channels (Euler degrees in the node's rotation order),
    // setLocalRotDegrees(t, rotDegrees(rot)) is setLocalRot(t, rot), and
    // setLocalRotationDegrees(times, degrees) keys them as setLocalRotations does.
    DzVec3 rotDegrees(const DzQuat& rot) const;
    void setLocalRotDegrees(DzTime t, const DzVec3& degrees);
    void setLocalRotationDegrees(const std::vector<DzTime>& times,
                                 const std::vector<DzVec3>& degrees);
    void setLocalScale(const DzVec3& scale);
    // Position and rotation as above, the X/Y/Z scale channels from the diagonal of scale, and
    // the general scale; all now.
    void setLocalTransform(const DzVec3& pos, const DzQuat& rot, const DzMatrix3& scale,
                           double generalScale);

    // Scene-space pose (see the transform model above).
    DzVec3 getWSPos() const;
    DzVec3 getWSPos(DzTime t) const;
    DzQuat getWSRot() const;
    DzQuat getWSRot(DzTime t) const;

    // The node's geometry object (a figure's morphs live there), or null. The node owns it.
    DzObject* getObject() const { return m_object; }
    // Replaces (and deletes) the previous object; takes ownership.
    void setObject(DzObject* object);

    // Emits transformChanged for a change of one of the transform channels (once for the three
    // channels setLocalPos or setLocalRot write together).
    void ownedPropertyChanged(DzProperty* prop) override;

signals:
    void childListChanged();
    void originChanged();
    void hiddenChanged(bool hidden);
    void selectionStateChanged(DzNode* node, bool selected);
    void transformChanged();

protected:
    // Set by DzBone.
    bool m_isBone = false;

private:
    friend class DzScene;
    static quint64 s_structureSerial;
    // The scene's primary selection made this node selected (the scene tells its own lists).
    void becomeSelected()
    {
        m_selected = true;
        emit selectionStateChanged(this, true);
    }
    // Holds transformChanged back while several channels are written; emits it once at the end
    // when one of them changed.
    class TransformBatch;
    DzFloatProperty* makeChannel(const QString& name, const QString& label, int interest,
                                 float value);
    // The rotate channels' values (Euler degrees in the rotation order) of a rotation.
    DzVec3 rotChannelsOf(const DzQuat& rot) const;
    void setRotChannels(const DzVec3& degrees, bool timed, DzTime t);

    QList<DzNode*> m_children;
    DzNode* m_parent = nullptr;
    DzScene* m_scene = nullptr;
    DzObject* m_object = nullptr;
    QString m_label;
    DzVec3 m_origin;
    DzRotationOrder m_rotationOrder;
    DzFloatProperty* m_xPos;
    DzFloatProperty* m_yPos;
    DzFloatProperty* m_zPos;
    DzFloatProperty* m_xRot;
    DzFloatProperty* m_yRot;
    DzFloatProperty* m_zRot;
    DzFloatProperty* m_xScale;
    DzFloatProperty* m_yScale;
    DzFloatProperty* m_zScale;
    DzFloatProperty* m_scale;
    bool m_hidden = false;
    bool m_selected = false;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
};
