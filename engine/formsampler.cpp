// Sampling a read list by its runtime form (clipform.h). Every result, cursor and flag is the
// one the chunk-by-chunk samplers give: the walk over a track's keys is a function of its times,
// its cursor and the time alone, so tracks that share their times share its outcome, and on
// times that never go back it is the first key segment the time does not pass, found once.

#include "bytes.h"
#include "chunksampler.h"
#include "clipform.h"
#include "enginestate.h"
#include "fxvec.h"
#include "nodetable.h"
#include "rotlanes.h"

#include <cstddef>
#include <type_traits>

namespace vivengine {

namespace {

// Entries keep angle and axis side by side: a lane's rotation is written as one row.
static_assert(std::is_standard_layout_v<MvNodeEntry> &&
                  offsetof(MvNodeEntry, axis) == offsetof(MvNodeEntry, angle) + sizeof(fixed),
              "a node entry's angle and axis lie side by side");

// Rotation vectors of no length become angle 0 about +y.
struct UpAxis
{
    constexpr UpAxis() : zero(), one()
    {
        for (fixed& v : one)
            v = kFixedOne;
    }
    fixed zero[kFormLanes];
    fixed one[kFormLanes];
};
constexpr UpAxis kUp;
const lanes::Keep kKeepUp{kUp.zero, kUp.zero, kUp.one, kUp.zero};

// Whether the walk stops at segment j: at the last key, or where the next key does not lie
// before the time.
inline bool stopsAt(const int32_t* t, uint32_t n, uint32_t j, int32_t time)
{
    return j + 1 >= n || t[j + 1] >= time;
}

// The first j in [lo, hi] the walk stops at; it stops at hi.
uint32_t bisect(const int32_t* t, uint32_t n, uint32_t lo, uint32_t hi, int32_t time)
{
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (stopsAt(t, n, mid, time))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// On an ordered column, stopping is monotone in j: the first segment a walk from key 0 stops
// at, looked for first where the last sample found it.
uint32_t firstStop(MvTimeColumn& column, int32_t time)
{
    const int32_t* t = column.t.data();
    const uint32_t n = static_cast<uint32_t>(column.t.size());
    const uint32_t h = column.hint < n ? column.hint : 0;
    uint32_t j;
    if (stopsAt(t, n, h, time))
        j = h == 0 || !stopsAt(t, n, h - 1, time) ? h : bisect(t, n, 0, h - 1, time);
    else
        j = stopsAt(t, n, h + 1, time) ? h + 1 : bisect(t, n, h + 2, n - 1, time);
    column.hint = j;
    return j;
}

// The chunk walk, over the column's times: from the cursor (from key 0 when the cursor is no
// key or the time lies before it), on while the next key lies before the time.
uint32_t walk(const MvTimeColumn& column, uint32_t cursor, int32_t time)
{
    const int32_t* t = column.t.data();
    const uint32_t n = static_cast<uint32_t>(column.t.size());
    uint32_t i = cursor < n ? cursor : 0;
    if (time < t[i])
        i = 0;
    while (i + 1 < n && time > t[i + 1])
        ++i;
    return i;
}

// The segment a walk from `cursor` stops at. On an ordered column that is the first stop, or
// the cursor itself where the walk starts past it (the time then lies on the cursor's key).
inline uint32_t segmentFrom(const MvTimeColumn& column, uint32_t first, uint32_t cursor,
                            int32_t time)
{
    const uint32_t n = static_cast<uint32_t>(column.t.size());
    uint32_t i = cursor < n ? cursor : 0;
    if (time < column.t[i])
        i = 0;
    return i > first ? i : first;
}

// How far the time lies from key i toward key i + 1 (0 at the last key, and between keys of
// one time).
inline fixed segmentFraction(const MvTimeColumn& column, uint32_t i, int32_t time)
{
    if (i + 1 >= column.t.size())
        return 0;
    const int32_t t0 = column.t[i];
    const int32_t t1 = column.t[i + 1];
    if (t1 == t0)
        return 0;
    return fx::ratio(int64_t(time) - t0, int64_t(t1) - t0);
}

// Where a sample at one time falls on one column, for any cursor.
class ColumnWalk
{
public:
    ColumnWalk(MvTimeColumn& column, int32_t time)
        : m_column(column), m_time(time), m_first(column.ordered ? firstStop(column, time) : 0)
    {
    }
    // Tracks on one column mostly rest on the same cursor: the last answer is kept.
    uint32_t segment(uint32_t cursor)
    {
        if (!m_haveLast || cursor != m_lastCursor) {
            m_lastCursor = cursor;
            m_lastSegment = m_column.ordered ? segmentFrom(m_column, m_first, cursor, m_time)
                                             : walk(m_column, cursor, m_time);
            m_haveLast = true;
        }
        return m_lastSegment;
    }
    fixed fraction(uint32_t i)
    {
        if (m_column.fractionSegment != i || m_column.fractionTime != m_time) {
            m_column.fraction = segmentFraction(m_column, i, m_time);
            m_column.fractionSegment = i;
            m_column.fractionTime = m_time;
        }
        return m_column.fraction;
    }

private:
    MvTimeColumn& m_column;
    int32_t m_time;
    uint32_t m_first;
    bool m_haveLast = false;
    uint32_t m_lastCursor = 0;
    uint32_t m_lastSegment = 0;
};

void samplePositionItem(MvChunk& c, MvTimeColumn& column, int32_t time)
{
    MvNodeEntry* e = c.nodeRef;
    if (!e)
        return;
    // Positions search from the stored cursor every time and never move it.
    ColumnWalk walk(column, time);
    const uint32_t i = walk.segment(c.cursor);
    fixed u = walk.fraction(i);
    if (u < 0)
        u = 0;
    const uint8_t* a = c.payload + size_t(i) * kVectorKeySize + 4;
    __builtin_prefetch(a + 2 * kVectorKeySize); // the key after the next, as for the groups
    if (u == 0) {
        e->pos[0] = bytes::i32(a);
        e->pos[1] = bytes::i32(a + 4);
        e->pos[2] = bytes::i32(a + 8);
    } else {
        const uint8_t* b = a + kVectorKeySize;
        for (int k = 0; k < 3; ++k) {
            const fixed v = bytes::i32(a + 4 * k);
            e->pos[k] = fx::add(v, fxMul(u, fx::sub(bytes::i32(b + 4 * k), v)));
        }
    }
    for (int k = 0; k < 3; ++k)
        e->widePos[k] = e->pos[k];
    e->flags |= kNodeHasPosition | kNodeUpdated;
}

// The rotation vector of one lane at segment i: its key, or the way toward the segment's target
// (the next key or its far equivalent).
void laneVector(const MvFormGroup& g, uint32_t n, uint32_t lane, uint32_t i, fixed u, fixed out[3])
{
    const fixed* row = &g.keys[size_t(i) * 3 * g.stride];
    const fixed r0[3] = {row[lane], row[g.stride + lane], row[2 * g.stride + lane]};
    if (u == 0 || i + 1 >= n) {
        out[0] = r0[0], out[1] = r0[1], out[2] = r0[2];
        return;
    }
    const fixed* next = row + 3 * g.stride;
    fixed target[3] = {next[lane], next[g.stride + lane], next[2 * g.stride + lane]};
    for (uint32_t f = g.farBegin[i]; f < g.farBegin[i + 1]; ++f)
        if (g.far[f].lane == lane)
            target[0] = g.far[f].target[0], target[1] = g.far[f].target[1],
            target[2] = g.far[f].target[2];
    fx::lerp(out, r0, target, u);
}

// A group lane whose cursor is not the group's: at its own segment, or, where that is the
// group's, as worked out for the group.
__attribute__((noinline)) void sampleOwnLane(MvChunk& c, const MvFormGroup& g, uint32_t n,
                                             uint32_t lane, ColumnWalk& walk, uint32_t i,
                                             const fixed* groupRotation)
{
    // A lane whose cursor rests on the key the time lies on stays there.
    const uint32_t segment = walk.segment(c.cursor);
    fixed own[4];
    const fixed* rotation = groupRotation;
    if (segment != i) {
        fixed v[3];
        laneVector(g, n, lane, segment, walk.fraction(segment), v);
        fx::finish(fx::PendingRotation{&own[0],
                                       &own[1],
                                       {v[0], v[1], v[2]},
                                       0,
                                       kKeepUp.angle[0],
                                       {kKeepUp.x[0], kKeepUp.y[0], kKeepUp.z[0]}});
        rotation = own;
    }
    c.cursor = segment;
    MvNodeEntry* e = c.nodeRef;
    lanes::copyRow(&e->angle, rotation);
    e->flags |= kNodeHasRotation | kNodeUpdated;
}

void sampleGroupItem(MvChunk* chunks, const MvFormItem& item, MvFormGroup& g, MvTimeColumn& column,
                     int32_t time, bool wide)
{
    const uint32_t n = static_cast<uint32_t>(column.t.size());
    const uint32_t count = item.count;
    uint32_t first = 0;
    while (first < count && !chunks[first].nodeRef)
        ++first;
    if (first == count)
        return;
    // Played on, every lane rests on the first one's cursor and so on its segment: the lanes are
    // worked out at that segment, and a lane whose cursor says otherwise on its own as it is
    // written.
    const uint32_t cursor = chunks[first].cursor;
    ColumnWalk walk(column, time);
    const uint32_t i = walk.segment(cursor);

    // The three components one after the other, stride lanes each, as the key rows hold them.
    const uint32_t stride = g.stride;
    alignas(32) fixed r[3 * kFormLanes];
    const fixed u = walk.fraction(i);
    const fixed* row = &g.keys[size_t(i) * 3 * stride];
    // Playing on, the next sample reads the row after the next: ask for it now, so that it is
    // near by then even with many clips sampled in between.
    if (i + 2 < n) {
        const char* after = reinterpret_cast<const char*>(row + 6 * stride);
        for (uint32_t byte = 0; byte < 3 * stride * sizeof(fixed); byte += 64)
            __builtin_prefetch(after + byte);
    }
    if (u == 0 || i + 1 >= n) {
        for (uint32_t k = 0; k < 3 * stride; ++k)
            r[k] = row[k];
    } else {
        lanes::lerp(row, row + 3 * stride, u, r, 3 * stride, wide);
        for (uint32_t f = g.farBegin[i]; f < g.farBegin[i + 1]; ++f) {
            const MvFarTarget& far = g.far[f];
            const fixed r0[3] = {row[far.lane], row[stride + far.lane], row[2 * stride + far.lane]};
            fixed v[3];
            fx::lerp(v, r0, far.target, u);
            r[far.lane] = v[0], r[stride + far.lane] = v[1], r[2 * stride + far.lane] = v[2];
        }
    }
    alignas(32) fixed rotations[kFormLanes][4];
    lanes::finishRows(r, r + stride, r + 2 * stride, stride, 0, kKeepUp, rotations, wide);
    for (uint32_t lane = first; lane < count; ++lane) {
        MvChunk& c = chunks[lane];
        MvNodeEntry* e = c.nodeRef;
        if (!e)
            continue;
        if (c.cursor != cursor) {
            sampleOwnLane(c, g, n, lane, walk, i, rotations[lane]);
            continue;
        }
        c.cursor = i;
        lanes::copyRow(&e->angle, rotations[lane]);
        e->flags |= kNodeHasRotation | kNodeUpdated;
    }
}

} // namespace

bool sampleWithForm(MvClipForm& form, MvChunk* head, int32_t time)
{
    // Only the form's own list, as it was read: a chunk appended since hangs off the last one.
    if (form.chunks != head || form.chunks[form.chunkCount - 1].next)
        return false;
    const bool wide = engineState().wideLanes;
    for (const MvFormItem& item : form.items) {
        MvChunk* chunks = form.chunks + item.first;
        switch (item.kind) {
        case MvFormItem::Position:
            samplePositionItem(*chunks, form.columns[item.column], time);
            break;
        case MvFormItem::Group:
            sampleGroupItem(chunks, item, form.groups[item.group], form.columns[item.column], time,
                            wide);
            break;
        default:
            sampleOneChunk(*chunks, time);
            break;
        }
    }
    return true;
}

} // namespace vivengine
