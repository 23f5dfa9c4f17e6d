/*
 * Works out products, length and tolerance tests of float vectors in double, rounding to float
 * only where a vector is returned.
 */
#include "dzvec3.h"

#include <cmath>

double DzVec3::dot(const DzVec3& o) const
{
    return double(m_x) * o.m_x + double(m_y) * o.m_y + double(m_z) * o.m_z;
}

DzVec3 DzVec3::cross(const DzVec3& o) const
{
    const double x = double(m_y) * o.m_z - double(m_z) * o.m_y;
    const double y = double(m_z) * o.m_x - double(m_x) * o.m_z;
    const double z = double(m_x) * o.m_y - double(m_y) * o.m_x;
    return DzVec3(x, y, z);
}

double DzVec3::length() const
{
    return std::sqrt(dot(*this));
}

DzVec3 DzVec3::normalized() const
{
    const double len = length();
    // The square of even the smallest float stays above zero in double, so only the zero vector
    // leaves here; (3, 0, 4) becomes (0.6, 0, 0.8).
    if (len == 0.0) {
        return *this;
    }
    return DzVec3(m_x / len, m_y / len, m_z / len);
}

bool DzVec3::equals(const DzVec3& o, double tolerance) const
{
    return std::fabs(double(m_x) - o.m_x) <= tolerance &&
           std::fabs(double(m_y) - o.m_y) <= tolerance &&
           std::fabs(double(m_z) - o.m_z) <= tolerance;
}
