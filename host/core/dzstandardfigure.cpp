/*
 * Builds a ready-made human figure from one constant table of bones. The creating function turns
 * each row into a bone, hangs it under the parent the row names, and finally gives the figure an
 * object with morphs. The name list is read from the same table, so names and bones cannot drift
 * apart. Row order matters twice: a parent has to stand above its children, and a row's index is
 * the bone's index in the name list.
 */
#include "dzstandardfigure.h"

#include "dzbone.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzskeleton.h"

#include <QHash>

namespace {
// One row of kBones, describing a single bone before scaling.
struct BoneDef
{
    const char* name;
    // Has to match the name of an earlier row exactly, as parents are looked up by this string.
    const char* parent; // null: child of the figure node
    // Measured in the figure's space, not from the parent: rForeArm at x = -43.5 and rHand at x =
    // -67.2 make a forearm 23.7 long. Left rows repeat the right ones with x negated, so a change
    // on one side needs the same on the other to keep the figure symmetric.
    float x, y, z;      // rest origin at scale 1 (the figure faces +z, its right side is -x)
    // The torso and leg order YZX starts with their twist axis y, and the arm order XYZ with x.
    // Thumbs use the arm order, the other fingers XZY.
    DzRotationOrder::Order order;
};

// Torso and legs twist about y, arms about x, fingers bend about z. The order of the entries is
// the clip engine's node table order.
const BoneDef kBones[] = {
    {"hip", nullptr, 0.0f, 99.24f, 0.0f, DzRotationOrder::YZX},
    {"abdomen", "hip", 0.0f, 104.5f, 0.6f, DzRotationOrder::YZX},
    {"chest", "abdomen", 0.0f, 119.0f, 0.2f, DzRotationOrder::YZX},
    {"neck", "chest", 0.0f, 145.0f, -1.8f, DzRotationOrder::YZX},
    {"head", "neck", 0.0f, 153.0f, -0.4f, DzRotationOrder::YZX},
    {"rCollar", "chest", -2.6f, 140.5f, -0.8f, DzRotationOrder::XYZ},
    {"rShldr", "rCollar", -15.8f, 141.2f, -3.2f, DzRotationOrder::XYZ},
    {"rForeArm", "rShldr", -43.5f, 141.0f, -3.8f, DzRotationOrder::XYZ},
    {"rHand", "rForeArm", -67.2f, 141.0f, -2.2f, DzRotationOrder::XYZ},
    {"lCollar", "chest", 2.6f, 140.5f, -0.8f, DzRotationOrder::XYZ},
    {"lShldr", "lCollar", 15.8f, 141.2f, -3.2f, DzRotationOrder::XYZ},
    {"lForeArm", "lShldr", 43.5f, 141.0f, -3.8f, DzRotationOrder::XYZ},
    {"lHand", "lForeArm", 67.2f, 141.0f, -2.2f, DzRotationOrder::XYZ},
    {"rButtock", "hip", -7.5f, 97.0f, -1.0f, DzRotationOrder::YZX},
    {"rThigh", "rButtock", -9.2f, 92.5f, 0.4f, DzRotationOrder::YZX},
    {"rShin", "rThigh", -10.3f, 50.5f, 0.6f, DzRotationOrder::YZX},
    {"rFoot", "rShin", -11.2f, 8.6f, -3.4f, DzRotationOrder::YZX},
    {"rToe", "rFoot", -11.8f, 1.6f, 11.8f, DzRotationOrder::YZX},
    {"lButtock", "hip", 7.5f, 97.0f, -1.0f, DzRotationOrder::YZX},
    {"lThigh", "lButtock", 9.2f, 92.5f, 0.4f, DzRotationOrder::YZX},
    {"lShin", "lThigh", 10.3f, 50.5f, 0.6f, DzRotationOrder::YZX},
    {"lFoot", "lShin", 11.2f, 8.6f, -3.4f, DzRotationOrder::YZX},
    {"lToe", "lFoot", 11.8f, 1.6f, 11.8f, DzRotationOrder::YZX},
    {"rThumb1", "rHand", -69.0f, 140.0f, 1.6f, DzRotationOrder::XYZ},
    {"rThumb2", "rThumb1", -71.8f, 138.9f, 3.6f, DzRotationOrder::XYZ},
    {"rThumb3", "rThumb2", -74.4f, 138.3f, 5.1f, DzRotationOrder::XYZ},
    {"rIndex1", "rHand", -76.2f, 141.3f, 1.6f, DzRotationOrder::XZY},
    {"rIndex2", "rIndex1", -80.6f, 141.0f, 1.8f, DzRotationOrder::XZY},
    {"rIndex3", "rIndex2", -83.2f, 140.8f, 1.9f, DzRotationOrder::XZY},
    {"rMid1", "rHand", -76.6f, 141.4f, -0.4f, DzRotationOrder::XZY},
    {"rMid2", "rMid1", -81.5f, 141.1f, -0.4f, DzRotationOrder::XZY},
    {"rMid3", "rMid2", -84.5f, 140.9f, -0.4f, DzRotationOrder::XZY},
    {"rRing1", "rHand", -76.2f, 141.2f, -2.3f, DzRotationOrder::XZY},
    {"rRing2", "rRing1", -80.6f, 140.9f, -2.5f, DzRotationOrder::XZY},
    {"rRing3", "rRing2", -83.4f, 140.7f, -2.6f, DzRotationOrder::XZY},
    {"rPinky1", "rHand", -75.2f, 140.8f, -4.2f, DzRotationOrder::XZY},
    {"rPinky2", "rPinky1", -78.6f, 140.5f, -4.6f, DzRotationOrder::XZY},
    {"rPinky3", "rPinky2", -80.8f, 140.3f, -4.8f, DzRotationOrder::XZY},
    {"lThumb1", "lHand", 69.0f, 140.0f, 1.6f, DzRotationOrder::XYZ},
    {"lThumb2", "lThumb1", 71.8f, 138.9f, 3.6f, DzRotationOrder::XYZ},
    {"lThumb3", "lThumb2", 74.4f, 138.3f, 5.1f, DzRotationOrder::XYZ},
    {"lIndex1", "lHand", 76.2f, 141.3f, 1.6f, DzRotationOrder::XZY},
    {"lIndex2", "lIndex1", 80.6f, 141.0f, 1.8f, DzRotationOrder::XZY},
    {"lIndex3", "lIndex2", 83.2f, 140.8f, 1.9f, DzRotationOrder::XZY},
    {"lMid1", "lHand", 76.6f, 141.4f, -0.4f, DzRotationOrder::XZY},
    {"lMid2", "lMid1", 81.5f, 141.1f, -0.4f, DzRotationOrder::XZY},
    {"lMid3", "lMid2", 84.5f, 140.9f, -0.4f, DzRotationOrder::XZY},
    {"lRing1", "lHand", 76.2f, 141.2f, -2.3f, DzRotationOrder::XZY},
    {"lRing2", "lRing1", 80.6f, 140.9f, -2.5f, DzRotationOrder::XZY},
    {"lRing3", "lRing2", 83.4f, 140.7f, -2.6f, DzRotationOrder::XZY},
    {"lPinky1", "lHand", 75.2f, 140.8f, -4.2f, DzRotationOrder::XZY},
    {"lPinky2", "lPinky1", 78.6f, 140.5f, -4.6f, DzRotationOrder::XZY},
    {"lPinky3", "lPinky2", 80.8f, 140.3f, -4.8f, DzRotationOrder::XZY},
};

// Each name becomes one morph on the figure's object, in this order; no shape is set for it here.
const char* const kMorphs[] = {"Smile", "Blink", "Frown"};
} // namespace

// Makes a new list on each call, with indices equal to the table's: hip is 0, abdomen 1, chest 2.
QStringList dzStandardBoneNames()
{
    QStringList names;
    for (const BoneDef& def : kBones) {
        names << QString::fromLatin1(def.name);
    }
    return names;
}

// Works from the top of the tree down. The scale affects the bones' origins only, so at 0.5 the
// hip rests at y = 49.62. The figure is not added to the scene here.
DzSkeleton* dzCreateStandardFigure(double scale, const QString& name)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is caught
    // along with zero and negative scales.
    if (!(scale > 0.0)) {
        qWarning("dzCreateStandardFigure: scale %f is not positive, using 1", scale);
        scale = 1.0;
    }
    auto* figure = new DzSkeleton(name);
    figure->setRotationOrder(DzRotationOrder::YZX);

    // Entries name their parents before themselves, so one pass builds the tree in child order.
    QHash<QString, DzBone*> byName;
    for (const BoneDef& def : kBones) {
        auto* bone = new DzBone(QString::fromLatin1(def.name));
        // Still in figure space, with no parent origin subtracted: at scale 2 rThigh gets about
        // (-18.4, 185, 0.8).
        bone->setOrigin(DzVec3(def.x * scale, def.y * scale, def.z * scale));
        bone->setRotationOrder(def.order);
        // The lookup yields null for a name not yet inserted, and the result is used unchecked
        // below, hence the rule on row order. The casts give both branches of the conditional one
        // common type.
        DzNode* parent = def.parent
                             ? static_cast<DzNode*>(byName.value(QString::fromLatin1(def.parent)))
                             : static_cast<DzNode*>(figure);
        parent->addNodeChild(bone);
        // Keyed by the bone's object name, so later lookups rely on that being the name from the
        // table.
        byName.insert(bone->objectName(), bone);
    }

    // With the default figure name this is "Figure Shape".
    auto* object = new DzObject(name + QStringLiteral(" Shape"));
    for (const char* morph : kMorphs) {
        object->addModifier(new DzMorph(QString::fromLatin1(morph)));
    }
    figure->setObject(object);
    return figure;
}
