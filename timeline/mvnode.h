#pragma once

#include "dznode.h"
#include "dzquat.h"
#include "dztime.h"
#include "dzvec3.h"

#include <QMap>
#include <QPointer>

#include <cstdint>
#include <vector>

// A bone's local rotation or position before the first preview: the value, whether one of its
// three channels (rotate or translate) had a key at that time, and the time. The bone is held
// weakly: a figure deleted during a preview is skipped when the preview is restored.
struct MvSavedRotation
{
    QPointer<DzNode> bone;
    DzQuat rotation;
    bool keyed = false;
    DzTime time = 0;
};

struct MvSavedPosition
{
    QPointer<DzNode> bone;
    DzVec3 position;
    bool keyed = false;
    DzTime time = 0;
};

// What posing learned of one bone it walked: its name's hash and node table entry (-1 when the
// table has none) and which of the named bones it is (MvPoseSlot::Foot, ...).
struct MvPoseSlot
{
    enum Kind : uint8_t { Other = 0, Foot = 1, Toe = 2, Hand = 4 };
    const DzNode* bone = nullptr;
    uint32_t hash = 0;
    int entry = -1;
    uint8_t kind = Other;
};

// The timeline panel's record of one figure. Maps are keyed by the bone pointer value.
struct MvNode
{
    // The figure (its DzSkeleton); null for the record of no figure, and once the figure has
    // left the scene (or was deleted).
    QPointer<DzNode> figure;
    float heelAngle = 0.0f;   // degrees, the high-heel foot angle
    float figureScale = 1.0f; // hip rest height / 99.24, recomputed at every evaluation
    // 0 idle; above 0 ms left until a preview is restored; -1 while a restore or discard runs.
    int restoreCountdown = 0;
    QMap<DzNode*, MvSavedRotation> savedRotations;
    QMap<DzNode*, MvSavedPosition> savedPositions;
    // Rotation applied on top of every clip rotation of a bone (offset x clip rotation).
    QMap<DzNode*, DzQuat> rotOffsets;
    // Reference rotations recorded when the rotational offset tool starts.
    QMap<DzNode*, DzQuat> rotOffsetRefs;
    // The bones posing met, in the order it walks them, while DzNode::structureSerial() stays
    // poseSerial (mvApplyPose).
    std::vector<MvPoseSlot> poseSlots;
    quint64 poseSerial = ~quint64(0);
};
