#pragma once
// Figure motion as other programs read it: a skeleton (names, hierarchy, rest offsets) and one
// pose a frame, written to glTF 2.0 (.glb, .gltf, through the asset library's exporter) or BVH
// (.bvh, written here). Plain data in the standard convention of those files: right-handed, y
// up, rotations acting on column vectors (v' = q v q*); the host's values become these in
// figuremotion.h and nowhere else.

#include <string>
#include <vector>

struct MvExportVec
{
    double x = 0, y = 0, z = 0;
};

struct MvExportQuat
{
    double x = 0, y = 0, z = 0, w = 1;
};

struct MvExportBone
{
    std::string name;
    int parent = -1;    // index of the parent bone, -1 for the root; parents come first
    MvExportVec offset; // at rest: from the parent's pivot (the root's: its rest position)
};

struct MvExportFrame
{
    MvExportVec rootPos;             // the root's position in the world
    std::vector<MvExportQuat> rot;   // per bone: the root's world rotation, every other's local
};

// One figure's motion: a take ("animation" in glTF).
struct MvExportTake
{
    std::string name;
    double fps = 30;
    double unitsPerMetre = 100; // the skeleton's units (the host's are centimetres)
    std::vector<MvExportBone> bones;
    std::vector<MvExportFrame> frames;
};

// Why nothing can be exported to that file whatever the motion (an extension that is not
// .glb, .gltf or .bvh, in any case), or "".
std::string motionFileTypeProblem(const std::string& path);

// The same, and a target that is a folder or lies in a folder that does not exist.
std::string motionFileTargetProblem(const std::string& path);

// Why the takes cannot go to that file, or "": an unknown extension, no take, a figure without
// bones, a BVH file for more than one figure. (The frames may still be to come.)
std::string motionFileProblem(const std::vector<MvExportTake>& takes, const std::string& path);

// Writes the file whole or not at all: into a temporary name beside it, then renamed over the
// target (a .gltf's buffer file first). False with *error (one sentence) when it cannot.
bool writeMotionFile(const std::vector<MvExportTake>& takes, const std::string& path,
                     std::string* error);

// The file formats by themselves (to a path as given, no temporary file).
bool writeBvh(const MvExportTake& take, const std::string& path, std::string* error);
bool writeGltf(const std::vector<MvExportTake>& takes, const std::string& path, bool binary,
               std::string* error);

// Z, X, Y angles in degrees with Rz * Rx * Ry == q (BVH's "Zrotation Xrotation Yrotation").
MvExportVec eulerZXY(const MvExportQuat& q);
