/*
 * Decides what a pose covers: the nodes of a figure, the properties of a node, and which of those
 * differ between dots. Position matters throughout, since a node's place in figureNodeList is the
 * index its records are fetched by. A change to the filter or the order there would match existing
 * records with other nodes.
 */
#include "mvpadnodes.h"

#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzskeleton.h"
#include "mvpadnodedata.h"
#include "mvpadpose.h"

QList<DzNode*> figureNodeList(DzNode* node)
{
    QList<DzNode*> nodes;
    if (!node)
        return nodes;
    if (auto* skeleton = qobject_cast<DzSkeleton*>(node)) {
        for (DzBone* bone : skeleton->getAllBones()) {
            if (!bone->getFollowBone())
                nodes.append(bone);
        }
    }
    auto* bone = qobject_cast<DzBone*>(node);
    if (!bone || !bone->getFollowBone())
        nodes.append(node);
    return nodes;
}

QList<DzFloatProperty*> poseProperties(DzNode* node)
{
    QList<DzFloatProperty*> props;
    if (!node)
        return props;
    if (DzObject* object = node->getObject()) {
        for (int i = 0; i < object->getNumModifiers(); ++i) {
            if (auto* morph = qobject_cast<DzMorph*>(object->getModifier(i)))
                props.append(morph->getValueChannel());
        }
    }
    for (int i = 0; i < node->getNumProperties(); ++i) {
        auto* p = qobject_cast<DzFloatProperty*>(node->getProperty(i));
        if (!p || p->getXYZInterest() != 0 || p->isHidden() || !p->canAnimate())
            continue;
        if (p->getLabel().contains(QLatin1String("scale"), Qt::CaseInsensitive))
            continue;
        props.append(p);
    }
    return props;
}

QList<DzFloatProperty*> varyingProperties(const QList<DzFloatProperty*>& list,
                                          const QList<MvPadPose*>& poses, int i)
{
    QList<DzFloatProperty*> kept;
    for (DzFloatProperty* prop : list) {
        bool haveReference = false;
        double reference = 0.0;
        for (const MvPadPose* pose : poses) {
            const MvPadNodeData* data = pose ? pose->getNodeData(i) : nullptr;
            // A record without the property is passed over rather than counted as 0, which propVal
            // would return for it.
            if (!data || !data->hasPropVal(prop))
                continue;
            const double v = data->propVal(prop);
            if (!haveReference) {
                reference = v;
                haveReference = true;
            } else if (!(v == reference)) {
                kept.append(prop);
                break;
            }
        }
    }
    return kept;
}
