/*
 * Widens a time range in place; including an empty range leaves it as it was.
 */
#include "dztime.h"

DzTimeRange& DzTimeRange::include(DzTime t)
{
    if (t < m_start) {
        m_start = t;
    }
    if (t > m_end) {
        m_end = t;
    }
    return *this;
}

DzTimeRange& DzTimeRange::include(const DzTimeRange& r)
{
    if (r.isEmpty()) {
        return *this;
    }
    include(r.m_start);
    include(r.m_end);
    return *this;
}
