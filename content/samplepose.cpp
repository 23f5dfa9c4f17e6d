#include "samplepose.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;

// The standard figure's leg at rest (host frame, left side; the right side mirrors x).
constexpr double kJointX = 9.2, kJointY = 92.5, kJointZ = 0.4;  // thigh origin
constexpr double kKneeX = 10.3, kKneeY = 50.5, kKneeZ = 0.6;    // shin origin
constexpr double kAnkleX = 11.2, kAnkleY = 8.6, kAnkleZ = -3.4; // foot origin

double length(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Turns (x, z) about +y by degrees.
void turnY(double degrees, double& x, double& z)
{
    const double r = degrees / kDeg;
    const double c = std::cos(r), s = std::sin(r);
    const double nx = x * c + z * s;
    const double nz = -x * s + z * c;
    x = nx;
    z = nz;
}

} // namespace

void SamplePose::set(const std::string& bone, double x, double y, double z)
{
    euler[bone] = DzVec3(x, y, z);
}

void SamplePose::add(const std::string& bone, double x, double y, double z)
{
    const DzVec3 v = get(bone);
    euler[bone] = DzVec3(v.x() + x, v.y() + y, v.z() + z);
}

DzVec3 SamplePose::get(const std::string& bone) const
{
    const auto it = euler.find(bone);
    return it == euler.end() ? DzVec3(0.0f, 0.0f, 0.0f) : it->second;
}

DzVec3 SamplePose::hipJoint(bool left) const
{
    double x = left ? kJointX : -kJointX;
    double z = kJointZ;
    turnY(get("hip").y(), x, z);
    return DzVec3(hip.x() + x,
                  SampleFigure::kHipHeight + hip.y() + (kJointY - SampleFigure::kHipHeight),
                  hip.z() + z);
}

void SamplePose::solveLeg(bool left, const DzVec3& ankle, double twist, double toeUp)
{
    const double side = left ? 1 : -1;
    const std::string prefix = left ? "l" : "r";
    const DzVec3 joint = hipJoint(left);
    // The target in the frame of the leg: turned back by the hip's and the leg's own turn.
    double dx = ankle.x() - joint.x();
    const double dy = ankle.y() - joint.y();
    double dz = ankle.z() - joint.z();
    turnY(-(get("hip").y() + twist), dx, dz);

    // Rest angles of the leg: its outward splay, the thigh's and the shin's lean forward.
    const double restSplay = std::atan2(kAnkleX - kJointX, kJointY - kAnkleY);
    const double thighRest = std::atan2(kKneeZ - kJointZ, kJointY - kKneeY);
    const double shinRest = std::atan2(kAnkleZ - kKneeZ, kKneeY - kAnkleY);
    const double a = length(kKneeX - kJointX, kKneeY - kJointY, kKneeZ - kJointZ);
    const double b = length(kAnkleX - kKneeX, kAnkleY - kKneeY, kAnkleZ - kKneeZ);

    // Outward lean (toward the figure's own side) and the reach in the leaning leg's plane.
    const double splay = std::atan2(side * dx, -dy);
    const double down = std::sqrt(dx * dx + dy * dy);
    double reach = std::sqrt(dz * dz + down * down);
    reach = std::clamp(reach, std::fabs(a - b) + 1.0, a + b - 0.05);
    const double knee =
        kPi - std::acos(std::clamp((a * a + b * b - reach * reach) / (2 * a * b), -1.0, 1.0));
    const double line = std::atan2(dz, down);
    const double thighToLine =
        std::acos(std::clamp((a * a + reach * reach - b * b) / (2 * a * reach), -1.0, 1.0));
    const double thighForward = line + thighToLine;

    // The hip's pitch and roll turn the whole leg; the leg turns them back. (Small hip turns
    // only: the hip joint's own shift under them is left out.)
    const double hipPitch = get("hip").x();
    const double hipRoll = get("hip").z();
    // A leg pointing down swings forward under a negative X turn.
    const double thighX = (thighRest - thighForward) * kDeg - hipPitch;
    const double shinX = (shinRest - thighRest + knee) * kDeg;
    const double thighZ = side * (splay - restSplay) * kDeg - hipRoll;
    set(prefix + "Thigh", thighX, twist, thighZ);
    set(prefix + "Shin", shinX, 0, 0);
    // The sole keeps its rest pitch (the turns above add up to nothing) and its level.
    set(prefix + "Foot", -(hipPitch + thighX + shinX) - toeUp, 0, -(hipRoll + thighZ));
}

DzVec3 SampleFigure::restAnkle(bool left)
{
    return DzVec3(left ? kAnkleX : -kAnkleX, kAnkleY, kAnkleZ);
}
