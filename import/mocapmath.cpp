#include "mocapmath.h"

#include <algorithm>

MvVec rotate(const DzQuat& q, const MvVec& v)
{
    // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const MvVec u(q.m_x, q.m_y, q.m_z);
    const MvVec t = u.cross(v) * 2.0;
    return v + t * q.m_w + u.cross(t);
}

DzQuat rotationBetween(const MvVec& from, const MvVec& to)
{
    const MvVec a = from.normalized();
    const MvVec b = to.normalized();
    const double d = a.dot(b);
    if (d < -1.0 + 1e-12) {
        // Half turn: any axis perpendicular to a will do; take the one least aligned with a.
        MvVec other = std::fabs(a.x) < 0.6 ? MvVec(1, 0, 0) : MvVec(0, 1, 0);
        const MvVec axis = a.cross(other).normalized();
        return DzQuat(axis.x, axis.y, axis.z, 0.0);
    }
    // Half-angle form: q = (a x b, 1 + a.b) normalised; stable for all but the half turn.
    const MvVec c = a.cross(b);
    return DzQuat(c.x, c.y, c.z, 1.0 + d, true);
}

DzQuat rotationBetweenPairs(const MvVec& a1, const MvVec& a2, const MvVec& b1, const MvVec& b2)
{
    const DzQuat first = rotationBetween(a1, b1);
    const MvVec u = b1.normalized();
    // The second vectors, without their parts along the (now shared) first direction.
    const MvVec a2r = rotate(first, a2);
    const MvVec pa = a2r - u * a2r.dot(u);
    const MvVec pb = b2 - u * b2.dot(u);
    if (pa.length() < 1e-9 * std::max(1.0, a2.length()) ||
        pb.length() < 1e-9 * std::max(1.0, b2.length()))
        return first;
    // The twist about the first direction; a signed angle, so opposite sides turn half way
    // about that direction and not about some other perpendicular axis.
    const double angle = std::atan2(pa.cross(pb).dot(u), pa.dot(pb));
    const double s = std::sin(angle * 0.5);
    const DzQuat twist(u.x * s, u.y * s, u.z * s, std::cos(angle * 0.5));
    return (twist * first).normalized();
}

double angleBetweenDeg(const MvVec& a, const MvVec& b)
{
    // atan2 of |a x b| and a.b keeps small angles exact, which acos does not.
    const double rad = std::atan2(a.cross(b).length(), a.dot(b));
    return rad * (180.0 / 3.14159265358979323846);
}
