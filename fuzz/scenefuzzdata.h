#pragma once
// Data classes of the scene fuzz harness. They stand for what plug-ins keep in scenes: every
// value type, pointers to nodes and channels, and plain objects reached only through pointers
// and owned by whoever receives them.

#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "dzscenedata.h"
#include "dzvec3.h"

#include <QList>
#include <QPointer>
#include <QString>

// A plain object reached through pointers.
class FuzzPart : public DzBase
{
    Q_OBJECT
public:
    int value = 0;
    QPointer<DzNode> node;

    void save(DzOutFile* out) override
    {
        out->startSection(1);
        out->writeInt(value);
        out->writePointer(node, 0);
        out->endSection();
    }
    void loadSection(DzInFile* in, int id) override
    {
        if (id != 1)
            return;
        value = in->readInt();
        in->readPointer();
    }
    void setPointer(DzInFile*, int, int, DzBase* object) override
    {
        node = qobject_cast<DzNode*>(object);
    }
};

// What scene data and element data save alike: values of every type, a node, a channel and
// owned parts.
template <class Base> class FuzzItem : public Base
{
public:
    explicit FuzzItem(const QString& name) : Base(name) {}

    int i = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    QString s;
    DzVec3 v;
    QPointer<DzNode> node;
    QPointer<DzFloatProperty> channel;
    QList<QPointer<FuzzPart>> parts;

    void save(DzOutFile* out) override
    {
        out->startSection(1);
        out->writeInt(i);
        out->writeFloat(f);
        out->writeDouble(d);
        out->writeBool(b);
        out->writeString(s);
        out->writeVec(v);
        out->endSection();
        out->startSection(2);
        out->writePointer(node, 0);
        out->writePointer(channel, 1);
        out->endSection();
        out->startSection(3);
        for (int k = 0; k < parts.size(); ++k)
            out->writePointer(parts[k], k);
        out->endSection();
    }
    void loadSection(DzInFile* in, int id) override
    {
        switch (id) {
        case 1:
            i = in->readInt();
            f = in->readFloat();
            d = in->readDouble();
            b = in->readBool();
            s = in->readString();
            v = in->readVec();
            break;
        case 2:
        case 3:
            while (in->readPointer() == 0) {
            }
            break;
        default:
            break;
        }
    }
    void setPointer(DzInFile*, int section, int index, DzBase* object) override
    {
        if (section == 2 && index == 0)
            node = qobject_cast<DzNode*>(object);
        else if (section == 2 && index == 1)
            channel = qobject_cast<DzFloatProperty*>(object);
        else if (auto* part = qobject_cast<FuzzPart*>(object); section == 3 && part) {
            // Received parts are this item's to keep.
            part->setParent(this);
            if (!parts.contains(part))
                parts.append(part);
        }
    }
};

class FuzzSceneItem : public FuzzItem<DzSceneData>
{
    Q_OBJECT
public:
    FuzzSceneItem() : FuzzItem(QStringLiteral("FuzzSceneItem")) {}
};

class FuzzElementItem : public FuzzItem<DzElementData>
{
    Q_OBJECT
public:
    FuzzElementItem() : FuzzItem(QStringLiteral("FuzzElementItem")) {}
};
