/*
 * Translates between rotation orders and their names through one table searched in both
 * directions, so the two cannot disagree.
 */
#include "dzrotationorder.h"

#include <cstring>

namespace {
struct OrderInfo
{
    DzRotationOrder::Order order;
    const char* name;
    // Axis indices in the order of the name's letters, 0 = x to 2 = z.
    int axes[3];
};

const OrderInfo kOrders[] = {
    {DzRotationOrder::XYZ, "XYZ", {0, 1, 2}}, {DzRotationOrder::XZY, "XZY", {0, 2, 1}},
    {DzRotationOrder::YXZ, "YXZ", {1, 0, 2}}, {DzRotationOrder::YZX, "YZX", {1, 2, 0}},
    {DzRotationOrder::ZXY, "ZXY", {2, 0, 1}}, {DzRotationOrder::ZYX, "ZYX", {2, 1, 0}},
};

const OrderInfo& info(DzRotationOrder::Order order)
{
    for (const OrderInfo& i : kOrders) {
        if (i.order == order) {
            return i;
        }
    }
    // An order value outside the table is treated as XYZ.
    return kOrders[0];
}
} // namespace

const char* DzRotationOrder::toString() const
{
    return info(m_order).name;
}

bool DzRotationOrder::fromString(const char* name, DzRotationOrder& order)
{
    if (!name) {
        return false;
    }
    for (const OrderInfo& i : kOrders) {
        // The match is exact and case-sensitive: "xyz" fails and leaves the caller's order
        // unchanged.
        if (std::strcmp(i.name, name) == 0) {
            order.setOrder(i.order);
            return true;
        }
    }
    return false;
}
