#pragma once

// The order in which a node's three Euler rotations are composed.
//
// An order names three distinct axes A, B, C (0 = x, 1 = y, 2 = z). The rotation it describes is
// the host quaternion DzQuat(A, a) * DzQuat(B, b) * DzQuat(C, c): in the host's row-vector sense
// (see DzQuat) the first axis turns the vector first, about the bone's own axis (the standard
// figure twists its bones about the first one), and the last axis is the outermost (the
// parent-most) turn. The middle axis is the
// one whose angle is limited to [-90, 90] degrees when angles are extracted; gimbal lock is at
// +-90 degrees on it. The angles themselves are always stored and passed as (x, y, z).
class DzRotationOrder
{
public:
    enum Order { XYZ, XZY, YXZ, YZX, ZXY, ZYX };

    DzRotationOrder() = default;
    DzRotationOrder(Order order) : m_order(order) {}

    Order getOrder() const { return m_order; }
    void setOrder(Order order) { m_order = order; }

    int firstAxis() const { return kAxes[m_order][0]; } // 0, 1 or 2
    int secondAxis() const { return kAxes[m_order][1]; }
    int thirdAxis() const { return kAxes[m_order][2]; }
    // True for XYZ, YZX and ZXY (the axes run in cyclic order).
    bool isCyclic() const { return (firstAxis() + 1) % 3 == secondAxis(); }

    // "XYZ", "YZX", ...
    const char* toString() const;
    // Parses the three-letter name (upper case); returns false and leaves order untouched on
    // anything else.
    static bool fromString(const char* name, DzRotationOrder& order);

    bool operator==(const DzRotationOrder& o) const { return m_order == o.m_order; }
    bool operator!=(const DzRotationOrder& o) const { return m_order != o.m_order; }

private:
    // The axes of each order, in the order of Order.
    static constexpr int kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                        {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    Order m_order = XYZ;
};
