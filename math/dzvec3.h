#pragma once

// A three-component vector of floats: positions (scene units), scale factors and Euler angle
// triples (x, y, z order whatever the rotation order). Plain value type, no Qt.
class DzVec3
{
public:
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;

    DzVec3() = default;
    DzVec3(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
    DzVec3(double x, double y, double z)
        : m_x(static_cast<float>(x)), m_y(static_cast<float>(y)), m_z(static_cast<float>(z))
    {
    }

    float x() const { return m_x; }
    float y() const { return m_y; }
    float z() const { return m_z; }
    void setValue(float x, float y, float z)
    {
        m_x = x;
        m_y = y;
        m_z = z;
    }
    void getValue(float& x, float& y, float& z) const
    {
        x = m_x;
        y = m_y;
        z = m_z;
    }

    // Component i (0 = x, 1 = y, 2 = z); any other index reads and writes z.
    float& operator[](int i) { return i == 0 ? m_x : (i == 1 ? m_y : m_z); }
    float operator[](int i) const { return i == 0 ? m_x : (i == 1 ? m_y : m_z); }

    DzVec3 operator+(const DzVec3& o) const
    {
        return DzVec3(m_x + o.m_x, m_y + o.m_y, m_z + o.m_z);
    }
    DzVec3 operator-(const DzVec3& o) const
    {
        return DzVec3(m_x - o.m_x, m_y - o.m_y, m_z - o.m_z);
    }
    DzVec3 operator-() const { return DzVec3(-m_x, -m_y, -m_z); }
    DzVec3 operator*(float s) const { return DzVec3(m_x * s, m_y * s, m_z * s); }
    DzVec3 operator/(float s) const { return DzVec3(m_x / s, m_y / s, m_z / s); }
    DzVec3& operator+=(const DzVec3& o)
    {
        m_x += o.m_x;
        m_y += o.m_y;
        m_z += o.m_z;
        return *this;
    }
    DzVec3& operator-=(const DzVec3& o)
    {
        m_x -= o.m_x;
        m_y -= o.m_y;
        m_z -= o.m_z;
        return *this;
    }
    DzVec3& operator*=(float s)
    {
        m_x *= s;
        m_y *= s;
        m_z *= s;
        return *this;
    }
    bool operator==(const DzVec3& o) const { return m_x == o.m_x && m_y == o.m_y && m_z == o.m_z; }
    bool operator!=(const DzVec3& o) const { return !(*this == o); }

    double dot(const DzVec3& o) const;
    DzVec3 cross(const DzVec3& o) const;
    double length() const;
    // Unit vector in the same direction; the zero vector stays zero.
    DzVec3 normalized() const;
    void normalize() { *this = normalized(); }
    // True when every component differs from o's by at most tolerance.
    bool equals(const DzVec3& o, double tolerance = 1e-6) const;
};
