#pragma once

#include "dzbase.h"
#include "dzquat.h"
#include "dztsimplearray.h"
#include "dzvec3.h"

#include <QHash>
#include <QMap>
#include <QPointer>

class DzFloatProperty;
class DzNode;

// The values of one node in one pose dot: its position, scale, general scale and rotation
// controls, and the values of its pose properties (poseProperties).
//
// Scene file sections (written in this order; no DzBase::save at the end):
//   531 vector section: pos
//   532 vector scale, then double genScale
//   534 the four components of rot as doubles: x, y, z, w
//   535 int n, then n times (double value, pointer to the property, index = running number), in
//       the order the values were stored (a capture's property order, a file's order), so a
//       scene saves the same bytes however its objects lie in memory
// While a file is read, the values of section 535 wait in loadValues until the host resolves
// their property pointers.
class MvPadNodeData : public DzBase
{
    Q_OBJECT
public:
    explicit MvPadNodeData(QObject* parent = nullptr);
    ~MvPadNodeData() override;

    DzVec3 getPos() const { return m_pos; }
    DzVec3 getScale() const { return m_scale; }
    double getGenScale() const { return m_genScale; }
    DzQuat getRot() const { return m_rot; }

    // Stored property values. A property destroyed since it was stored no longer counts.
    bool hasPropVal(DzFloatProperty* prop) const;
    // The stored value, or 0 when there is none.
    double propVal(DzFloatProperty* prop) const;
    void setPropVal(DzFloatProperty* prop, double value);
    // The properties with a stored value that still exist, in the order they were stored.
    QList<DzFloatProperty*> storedProperties() const;
    int getNumPropVals() const { return int(storedProperties().size()); }

    void save(DzOutFile* out) override;
    void loadSection(DzInFile* in, int sectionId) override;
    void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object) override;
    void loadComplete(DzInFile* in) override;

public slots:
    void setPos(DzVec3 pos);
    void setScale(DzVec3 scale, double genScale);
    void setRot(DzQuat rot);
    // Stores val for every pose property of node whose own name, or whose owner's name, is name.
    void addPropVal(DzNode* node, QString name, double val);

private:
    DzVec3 m_pos;
    DzVec3 m_scale{1.0f, 1.0f, 1.0f};
    double m_genScale = 1.0;
    DzQuat m_rot;
    // Keyed by the property; the guards tell a destroyed property from a new one at its address.
    QMap<DzFloatProperty*, double> m_propVals;
    QHash<DzFloatProperty*, QPointer<DzFloatProperty>> m_guards;
    QList<DzFloatProperty*> m_order;
    DzTSimpleArray<double> m_loadValues{16};
};
