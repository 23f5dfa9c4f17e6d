#pragma once

#include <QList>

class DzFloatProperty;
class DzNode;
class MvPadPose;

// The nodes a pose dot covers, in the fixed order that indexes its records: for a skeleton, its
// bones (DzSkeleton::getAllBones order) that follow no other bone, then the node itself unless it
// is a bone that follows one. A null node gives an empty list.
QList<DzNode*> figureNodeList(DzNode* node);

// The numeric properties a pose stores for one node, in order: the value channel of every morph
// among the modifiers of the node's object, then each of the node's own float properties that
// drives no axis (XYZ interest 0), whose label does not contain "scale" in any letter case, that
// is not hidden and that can animate. The transform controls never appear: a pose keeps them in
// its own fields. A null node gives an empty list.
QList<DzFloatProperty*> poseProperties(DzNode* node);

// Of list, the properties the dots actually drive at node index i: those that at least two of the
// poses' records i store with different values (values that do not compare equal count as
// different). A property stored by one record at most, or with one value everywhere, is left out.
// Order as in list.
QList<DzFloatProperty*> varyingProperties(const QList<DzFloatProperty*>& list,
                                          const QList<MvPadPose*>& poses, int i);
