/*
 * Stores the limits of a numeric property and applies them to a value on request, when clamping is
 * on.
 */
#include "dznumericproperty.h"

#include <algorithm>

DzNumericProperty::DzNumericProperty(const QString& name, bool canAnimate)
    : DzProperty(name, canAnimate)
{
}

DzNumericProperty::~DzNumericProperty() = default;

// Limits given as (5, 2) are stored as 2 and 5. A value already held is not adjusted here.
void DzNumericProperty::setMinMax(double min, double max)
{
    if (min > max) {
        std::swap(min, max);
    }
    m_min = min;
    m_max = max;
}

double DzNumericProperty::constrain(double v) const
{
    if (!m_clamped) {
        return v;
    }
    return std::min(m_max, std::max(m_min, v));
}
