#pragma once
// Writes BVH text for import tests: a joint tree with offsets and frames of channel values.
// The root has six channels (X/Y/Z position, then Z, Y, X rotation), every other joint three
// (Z, Y, X rotation, degrees), so a joint's local rotation is Rz * Ry * Rx.

#include "mocapmath.h"
#include "retarget.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct BvhJoint
{
    std::string name;
    int parent = -1; // index into the list; parents come first
    MvVec offset;    // from the parent's pivot (the root's from the origin)
};

// Per frame: the root position, then per joint (Z, Y, X) rotation in degrees.
struct BvhFrame
{
    MvVec root;
    std::vector<MvVec> zyx; // one per joint; missing entries are 0
};

inline std::string bvhText(const std::vector<BvhJoint>& joints, double frameTime,
                           const std::vector<BvhFrame>& frames)
{
    std::ostringstream s;
    s.precision(17);
    s << "HIERARCHY\n";
    std::function<void(int, int)> write = [&](int j, int depth) {
        const std::string pad(depth * 2, ' ');
        s << pad << (j == 0 ? "ROOT " : "JOINT ") << joints[j].name << "\n" << pad << "{\n";
        s << pad << "  OFFSET " << joints[j].offset.x << " " << joints[j].offset.y << " "
          << joints[j].offset.z << "\n";
        s << pad << "  CHANNELS "
          << (j == 0 ? "6 Xposition Yposition Zposition Zrotation Yrotation Xrotation\n"
                     : "3 Zrotation Yrotation Xrotation\n");
        bool child = false;
        for (size_t k = 0; k < joints.size(); ++k)
            if (joints[k].parent == j) {
                write(static_cast<int>(k), depth + 1);
                child = true;
            }
        if (!child)
            s << pad << "  End Site\n"
              << pad << "  {\n"
              << pad << "    OFFSET 0 1 0\n"
              << pad << "  }\n";
        s << pad << "}\n";
    };
    write(0, 0);
    s << "MOTION\nFrames: " << frames.size() << "\nFrame Time: " << frameTime << "\n";
    // Channel values in the order the hierarchy was written (depth first).
    std::vector<int> order;
    std::function<void(int)> visit = [&](int j) {
        order.push_back(j);
        for (size_t k = 0; k < joints.size(); ++k)
            if (joints[k].parent == j)
                visit(static_cast<int>(k));
    };
    visit(0);
    for (const BvhFrame& f : frames) {
        s << f.root.x << " " << f.root.y << " " << f.root.z;
        for (int j : order) {
            const MvVec r = j < static_cast<int>(f.zyx.size()) ? f.zyx[j] : MvVec();
            s << " " << r.x << " " << r.y << " " << r.z;
        }
        s << "\n";
    }
    return s.str();
}

// The local rotation a joint's (Z, Y, X) channel values stand for.
inline DzQuat bvhRotation(const MvVec& zyx)
{
    const double k = 3.14159265358979323846 / 180.0;
    auto axisTurn = [](int axis, double rad) {
        const double s = std::sin(rad / 2);
        return DzQuat(axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0, std::cos(rad / 2));
    };
    return axisTurn(2, zyx.x * k) * axisTurn(1, zyx.y * k) * axisTurn(0, zyx.z * k);
}

// A source skeleton built like the figure: the figure's bones under their own names, offsets
// from its rest origins scaled by `scale`.
inline std::vector<BvhJoint> figureShapedJoints(const MvTargetSkeleton& figure, double scale = 1)
{
    std::vector<BvhJoint> joints;
    for (const MvTargetBone& b : figure.bones) {
        BvhJoint j;
        j.name = b.name;
        j.parent = b.parent;
        j.offset = (b.parent >= 0 ? b.origin - figure.bones[b.parent].origin : b.origin) * scale;
        joints.push_back(j);
    }
    return joints;
}

// The identity map for a figure-shaped source.
inline MvBoneMap identityMap(const MvTargetSkeleton& figure)
{
    MvBoneMap m{"identity", {}, {}};
    for (const MvTargetBone& b : figure.bones)
        m.entries.emplace_back(b.name, b.name);
    return m;
}

// Figure bone positions for local rotations, composed as the host composes them.
inline std::vector<MvVec> figurePositions(const MvTargetSkeleton& figure,
                                          const std::vector<DzQuat>& local, const MvVec& hip)
{
    std::vector<MvVec> pos(figure.bones.size());
    std::vector<DzQuat> world(figure.bones.size());
    for (size_t b = 0; b < figure.bones.size(); ++b) {
        const int p = figure.bones[b].parent;
        if (p < 0) {
            pos[b] = hip;
            world[b] = local[b];
        } else {
            pos[b] = pos[p] + rotate(world[p], figure.bones[b].origin - figure.bones[p].origin);
            world[b] = world[p] * local[b];
        }
    }
    return pos;
}
