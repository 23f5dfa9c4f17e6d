#pragma once
// Retargeting a source skeleton's motion onto the standard figure.
//
// Both skeletons are compared through their segments: a segment runs from a mapped joint to a
// mapped joint below it with no mapped joint between (LeftUpLeg -> LeftLeg is the thigh), and
// on the figure between the two bones they drive (lThigh -> lShin). A bone's primary segment is
// the one it points along (the spine for the hip and the chest, the limb for a limb bone); a
// cross segment joins a bone's left and right children (the pelvis from rThigh to lThigh).
//
// Rest difference: for every mapped bone a rest correction C turns the figure's rest segment
// onto the source's rest segment (the primary exactly, the cross segment for the twist). In a
// frame the bone's world rotation is D C, with D the source joint's world rotation relative to
// its rest, so its segment points where the source's points whatever the rest poses were.
// Source joints without a bone fold in: their rotation reaches the mapped joints below through
// D (which is a world rotation), and a mapped joint whose primary segment passes through them
// is turned on to the segment's current direction. Figure bones without a joint keep their
// rest (identity) local rotation.
//
// Units: figure units are clip units (the figure at scale 1, hip rest height 99.24). The
// source is taken with +y up, in its own units.

#include "bonemap.h"
#include "mocapsource.h"

#include <string>
#include <vector>

// The figure as import sees it: bones with parents before children and rest origins in
// figure units (rest rotations are all identity).
struct MvTargetBone
{
    std::string name;
    int parent = -1;
    MvVec origin;
};

struct MvTargetSkeleton
{
    std::vector<MvTargetBone> bones;
};

int findBone(const MvTargetSkeleton& target, const std::string& name);

struct MvSegment
{
    // Limb: a bone's primary segment. Cross: between a bone's left and right children.
    // Branch: a bone's other segments (hip to thigh), whose angle to the primary is the
    // skeleton's own build and cannot follow the source's.
    enum class Role { Limb, Cross, Branch };

    int fromJoint = -1, toJoint = -1; // source nodes
    int fromBone = -1, toBone = -1;   // figure bones
    Role role = Role::Branch;
    // "lThigh-lShin"
    std::string label(const MvTargetSkeleton& target) const;
};

struct MvRig
{
    std::vector<int> boneOfJoint; // per source node: figure bone or -1
    std::vector<int> jointOfBone; // per figure bone: source node or -1
    int hipJoint = -1, hipBone = -1;

    // Segments whose rest length is not zero in either skeleton (zero-length joints, where a
    // capture puts two pivots on one spot, have no direction).
    std::vector<MvSegment> segments;
    std::vector<int> primaryOf;     // per source node: its primary segment, or -1
    std::vector<int> crossOf;       // per source node: its cross segment, or -1
    std::vector<bool> foldsPrimary; // per source node: unmapped joints on its primary segment
    std::vector<DzQuat> correction; // per source node: rest correction C (mapped nodes)
    std::vector<MvJointPose> sourceRest;

    // Hip travel: figure units per source unit, and the heights that gave it.
    double scale = 1;
    double sourceHipHeight = 0; // source units
    double figureHipHeight = 0; // figure units
    bool heightsToAnkles =
        false; // measured hip to ankles (legs mapped), else hip to the lowest joint
    double figureAnkleHeight = 0; // the figure's ankle height at rest
    double figureHipRestY = 0;    // the figure's hip origin height
    std::vector<int> ankleJoints; // source nodes driving lFoot and rFoot (ankles measured)
};

// Builds the rig. False with *error when the binding does not drive "hip" or names a bone the
// figure lacks.
bool buildRig(const MvMocapSource& source, const MvBinding& binding, const MvTargetSkeleton& target,
              MvRig* rig, std::string* error);

// Marks the primary segments whose far end moves along its parent by keyed positions (a
// Biped's spine sliding on its pelvis), so the bone turns onto the segment's current direction
// each frame as it does for segments through unmapped joints.
void followSlidingSegments(MvRig* rig, const MvMocapSource& source, const MvTake& take);

// The lowest the source's ankles (the joints driving lFoot and rFoot) come over a set of
// poses, in source units; NAN when the rig drives neither. Anchors the hip's height (see
// hipPosition).
double lowestAnkle(const MvRig& rig, const std::vector<MvJointPose>& pose);

// One frame on the figure: host local rotations of every figure bone (identity where no joint
// drives it or above the joints that do), and the figure's world rotation per bone.
struct MvFigureFrame
{
    std::vector<DzQuat> local;
    std::vector<DzQuat> world;
};
void retargetFrame(const MvRig& rig, const MvTargetSkeleton& target,
                   const std::vector<MvJointPose>& pose, MvFigureFrame* out);

// The hip's position in clip units for a source hip position: horizontally scaled travel from
// `startHip` (the first imported frame, so the clip starts at the horizontal origin);
// vertically the figure's ankle height plus the scaled height above `ankleFloor` (lowestAnkle),
// so planted feet meet the floor. Without mapped ankles the hip starts at the figure's rest
// height and moves by the scaled difference.
MvVec hipPosition(const MvRig& rig, const MvVec& hip, const MvVec& startHip, double ankleFloor);
