#pragma once
// One pose of the standard figure, as the sample motions describe it: the hip's offset from rest
// and Euler angles per bone (degrees, x y z), plus the leg solver that plants the feet where a
// motion wants them.
//
// The angles are turns in the usual right-handed sense on column vectors, composed in the bone's
// rotation order ABC as R_A(a) R_B(b) R_C(c) (the last axis turns the vector first): a negative
// x angle swings a leg hanging down forward, a positive y angle on the hip turns the figure to
// its left (+z toward +x). That turn is the clip's engine rotation. The host turns the bone the
// same way, and its own rotate channels then read other numbers (host channels turn by minus
// their angles, see DzQuat).
//
// Host frame: the figure stands at the origin facing +z, its left side at +x, the hip joint
// resting 99.24 above the ground. Lengths in the host's units (cm).

#include "dzvec3.h"

#include <map>
#include <string>

class SamplePose
{
public:
    // Offset of the hip from its rest position (its translate channels).
    DzVec3 hip;
    // Bone name -> Euler degrees (x, y, z).
    std::map<std::string, DzVec3> euler;

    void set(const std::string& bone, double x, double y, double z);
    // Adds to the bone's angles.
    void add(const std::string& bone, double x, double y, double z);
    DzVec3 get(const std::string& bone) const;

    // The hip joint of a leg (the thigh's origin) in the host frame for the hip as posed: only
    // the hip's offset and its turn about the vertical (Y) are taken into account.
    DzVec3 hipJoint(bool left) const;

    // Poses one leg so its ankle reaches `ankle` (host frame) with the knee bending forward and
    // the sole kept as at rest (flat on the ground when the ankle is at rest height). The leg
    // turns with the hip about the vertical; `twist` turns it further (degrees about +y, so a
    // planted foot can keep its heading while the hip turns). Out of reach, the leg stretches
    // toward the target. `toeUp` lifts the front of the foot (degrees).
    void solveLeg(bool left, const DzVec3& ankle, double twist = 0, double toeUp = 0);
};

// The standard figure's rest geometry used by the motions.
namespace SampleFigure {
constexpr double kHipHeight = 99.24;
constexpr double kAnkleHeight = 8.6;
// Rest ankle of a side (host frame).
DzVec3 restAnkle(bool left);
} // namespace SampleFigure
