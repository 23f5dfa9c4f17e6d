/*
 * Works out which way a source stands and turns it so that this direction becomes +y. The axis
 * travels as a short string: parseUpAxis takes it from text, detectUpAxis derives it from the rest
 * pose, uprightRotation maps it to a quaternion and turnSource applies that in place. A detected
 * axis describes the source as it stands at that moment, so it no longer holds after a turn.
 */
#include "mocapaxes.h"

#include <cmath>

namespace {

DzQuat turn(double x, double y, double z, double degrees)
{
    const double half = degrees * (3.14159265358979323846 / 360.0);
    const double s = std::sin(half);
    return DzQuat(x * s, y * s, z * s, std::cos(half));
}

} // namespace

bool parseUpAxis(const std::string& text, std::string* axis)
{
    std::string t = text;
    // The plus is dropped because uprightRotation compares against names without it: "+z" is
    // stored as "z".
    if (!t.empty() && t[0] == '+')
        t = t.substr(1);
    for (const char* a : {"x", "-x", "y", "-y", "z", "-z"})
        if (t == a) {
            *axis = t;
            return true;
        }
    return false;
}

DzQuat uprightRotation(const std::string& axis)
{
    if (axis == "z")
        return turn(1, 0, 0, -90);
    if (axis == "-z")
        return turn(1, 0, 0, 90);
    if (axis == "x")
        return turn(0, 0, 1, 90);
    if (axis == "-x")
        return turn(0, 0, 1, -90);
    if (axis == "-y")
        return turn(1, 0, 0, 180);
    return DzQuat();
}

void turnSource(MvMocapSource* source, const DzQuat& q)
{
    for (MvSourceJoint& j : source->joints) {
        // Nodes below a top one follow their parent, so turning the top carries them along;
        // turning them too would apply q twice.
        if (j.parent >= 0)
            continue;
        j.rest.pos = rotate(q, j.rest.pos);
        j.rest.rot = (q * j.rest.rot).normalized();
    }
    for (MvTake& take : source->takes)
        for (MvJointTrack& t : take.tracks) {
            if (t.joint < 0 || t.joint >= static_cast<int>(source->joints.size()) ||
                source->joints[t.joint].parent >= 0)
                continue;
            for (MvVecKey& k : t.pos)
                k.value = rotate(q, k.value);
            for (MvQuatKey& k : t.rot)
                k.value = (q * k.value).normalized();
        }
    for (MvVec& p : source->meshPoints)
        p = rotate(q, p);
}

std::string detectUpAxis(const MvMocapSource& source, const MvBinding& binding)
{
    if (binding.hipJoint < 0)
        return std::string();
    int top = -1;
    for (const char* bone : {"head", "neck", "chest", "abdomen"}) {
        for (size_t j = 0; j < binding.boneOfJoint.size() && top < 0; ++j)
            if (binding.boneOfJoint[j] == bone)
                top = static_cast<int>(j);
        if (top >= 0)
            break;
    }
    if (top < 0)
        return std::string();
    std::vector<MvJointPose> rest;
    restPose(source, rest);
    const MvVec d = rest[top].pos - rest[binding.hipJoint].pos;
    // Negated so that a NaN length is refused along with zero.
    if (!(d.length() > 0))
        return std::string();
    const double c[3] = {d.x, d.y, d.z};
    int axis = 0;
    // The strict comparison keeps the earlier axis on a tie; d = (1, 2, -9) ends at axis 2 and
    // gives "-z".
    for (int i = 1; i < 3; ++i)
        if (std::fabs(c[i]) > std::fabs(c[axis]))
            axis = i;
    return std::string(c[axis] < 0 ? "-" : "") + "xyz"[axis];
}
