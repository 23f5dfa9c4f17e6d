#pragma once
// A skeletal animation as read from a motion-capture or character file, reduced to what import
// needs: the node hierarchy with its rest transforms, and per take the keyed joints. Plain data;
// the reader (mocapreader.h) fills it, everything else reads it.
//
// Conventions: positions in the file's own units, +y up; rotations as DzQuat; key times in
// seconds from the take's start tick. A node's local transform is T(pos) R(rot) S(scale) and its
// world transform its parent's times its own, as the file formats define them.

#include "mocapmath.h"

#include <string>
#include <vector>

struct MvTransform
{
    MvVec pos;
    DzQuat rot;
    MvVec scale{1, 1, 1};
};

struct MvSourceJoint
{
    std::string name;
    int parent = -1; // index of the parent node, -1 for the top node; parents precede children
    MvTransform rest;
};

struct MvVecKey
{
    double time = 0; // seconds
    MvVec value;
};

struct MvQuatKey
{
    double time = 0; // seconds
    DzQuat value;
};

// The keys of one node in one take. A node whose pos, rot or scale keys are empty keeps that
// part of its rest transform.
struct MvJointTrack
{
    int joint = -1;
    std::vector<MvVecKey> pos;
    std::vector<MvQuatKey> rot;
    std::vector<MvVecKey> scale;
};

struct MvTake
{
    std::string name;
    double ticksPerSecond = 0; // as the file gave it (for the summary)
    std::vector<MvJointTrack> tracks;
    // Every distinct key time of the take, ascending, from 0 (seconds): the source's frames.
    std::vector<double> frameTimes;
};

struct MvMocapSource
{
    std::vector<MvSourceJoint> joints;
    std::vector<MvTake> takes;
    // The up axis where the file's format says it ("y", "z", "-z", ...), "" where it does not.
    std::string fileUpAxis;
    // Centimetres a file unit where the format says it (glTF: metres), 0 where it does not.
    double fileUnitCm = 0;
    // Up to a few thousand of the model's vertices in the file's world space at rest: the
    // floor of a figure whose legs have no joint at the ankle.
    std::vector<MvVec> meshPoints;
};

// A node's pose in the file's world space: its pivot and its rotation (scale removed).
struct MvJointPose
{
    MvVec pos;
    DzQuat rot;
};

// Index of the first node with that exact name, or -1.
int findJoint(const MvMocapSource& source, const std::string& name);

// The nodes a take keys (in node order): the joints of the skeleton that moves.
std::vector<int> animatedJoints(const MvMocapSource& source, const MvTake& take);

// World poses of every node: the rest pose, and the take at a time in seconds (keys
// interpolated linearly, rotations along the shorter arc, held before the first and after the
// last key). `out` is resized to the node count.
void restPose(const MvMocapSource& source, std::vector<MvJointPose>& out);
void takePose(const MvMocapSource& source, const MvTake& take, double time,
              std::vector<MvJointPose>& out);

// Why a take cannot be imported, or "" when it can: no keyed node, fewer than two frames, a
// frame rate that is not a plausible number (see kMaxSourceFps), key times out of order or not
// finite, a key or rest value that is not a finite number (naming the node and the frame).
std::string takeProblem(const MvMocapSource& source, const MvTake& take);

// Source frame rates above this are refused as implausible (capture runs at a few hundred).
constexpr double kMaxSourceFps = 10000.0;
