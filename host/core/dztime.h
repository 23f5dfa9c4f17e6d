#pragma once

#include <QMetaType>

#include <cstdint>

// Scene time in ticks, 4800 per second (a 32-bit signed count).
using DzTime = std::int32_t;

constexpr DzTime DZ_TICKS_PER_SECOND = 4800;

// A closed span of scene time [start, end], both ends included. A range whose end lies before its
// start is empty.
class DzTimeRange
{
public:
    DzTimeRange() = default;
    DzTimeRange(DzTime start, DzTime end) : m_start(start), m_end(end) {}

    DzTime getStart() const { return m_start; }
    DzTime getEnd() const { return m_end; }
    void setStart(DzTime t) { m_start = t; }
    void setEnd(DzTime t) { m_end = t; }
    DzTime getDuration() const { return m_end - m_start; }

    // Grows the range so that it contains t (moves the start down or the end up).
    DzTimeRange& include(DzTime t);
    // Grows the range so that it contains all of r.
    DzTimeRange& include(const DzTimeRange& r);
    // start <= t <= end
    bool contains(DzTime t) const { return t >= m_start && t <= m_end; }
    bool isEmpty() const { return m_end < m_start; }

    bool operator==(const DzTimeRange& o) const { return m_start == o.m_start && m_end == o.m_end; }
    bool operator!=(const DzTimeRange& o) const { return !(*this == o); }

private:
    DzTime m_start = 0;
    DzTime m_end = 0;
};

Q_DECLARE_METATYPE(DzTimeRange)
