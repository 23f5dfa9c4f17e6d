#include "clipform.h"

#include "bytes.h"
#include "clipfile.h"
#include "fxvec.h"

#include <algorithm>

namespace vivengine {

namespace {

uint32_t usableKeys(const MvChunk& c)
{
    const uint32_t room = c.payload ? c.payloadBytes / kVectorKeySize : 0;
    return std::min(c.keyCount, room);
}

// Whether a chunk's usable keys lie at exactly these times.
bool hasTimes(const MvChunk& c, const std::vector<int32_t>& t)
{
    if (usableKeys(c) != t.size())
        return false;
    for (size_t k = 0; k < t.size(); ++k)
        if (bytes::i32(c.payload + k * kVectorKeySize) != t[k])
            return false;
    return true;
}

std::vector<int32_t> keyTimes(const MvChunk& c)
{
    const uint32_t n = usableKeys(c);
    std::vector<int32_t> t(n);
    for (uint32_t k = 0; k < n; ++k)
        t[k] = bytes::i32(c.payload + size_t(k) * kVectorKeySize);
    return t;
}

// The column holding exactly these times, made when there is none. Only the last few columns
// are compared, so that a hostile file of many tracks stays linear.
uint32_t columnFor(MvClipForm& form, std::vector<int32_t> t)
{
    const size_t n = form.columns.size();
    for (size_t back = 1; back <= std::min<size_t>(n, 4); ++back)
        if (form.columns[n - back].t == t)
            return static_cast<uint32_t>(n - back);
    MvTimeColumn column;
    column.ordered = std::is_sorted(t.begin(), t.end());
    column.t = std::move(t);
    form.columns.push_back(std::move(column));
    return static_cast<uint32_t>(n);
}

// Lays out the keys of chunks [first, first + lanes) and their far targets, a row (one key of
// every lane) at a time, so the rows are written in order while each track is read in order.
MvFormGroup makeGroup(const MvClipList& list, uint32_t first, uint32_t lanes,
                      const MvTimeColumn& column)
{
    MvFormGroup g;
    const std::vector<int32_t>& t = column.t;
    const uint32_t n = static_cast<uint32_t>(t.size());
    g.lanes = lanes;
    g.stride = (lanes + 7) / 8 * 8;
    g.keys.assign(size_t(n) * 3 * g.stride, 0);
    const uint8_t* key[kFormLanes];
    for (uint32_t j = 0; j < lanes; ++j)
        key[j] = list.chunks[first + j]->payload + 4;
    g.farBegin.assign(n + 1, 0);
    for (uint32_t k = 0; k < n; ++k) {
        fixed* row = &g.keys[size_t(k) * 3 * g.stride];
        for (uint32_t j = 0; j < lanes; ++j) {
            const uint8_t* p = key[j] + size_t(k) * kVectorKeySize;
            row[j] = bytes::i32(p);
            row[g.stride + j] = bytes::i32(p + 4);
            row[2 * g.stride + j] = bytes::i32(p + 8);
        }
        // Segment k - 1 heads for this row unless its keys lie a half turn apart (only a
        // segment of two distinct times moves at all); segment k's far targets start after.
        if (k > 0 && t[k] != t[k - 1]) {
            const fixed* before = row - 3 * g.stride;
            for (uint32_t j = 0; j < lanes; ++j) {
                const fixed r0[3] = {before[j], before[g.stride + j], before[2 * g.stride + j]};
                const fixed r1[3] = {row[j], row[g.stride + j], row[2 * g.stride + j]};
                MvFarTarget far{j, {0, 0, 0}};
                if (fx::farTarget(r0, r1, far.target))
                    g.far.push_back(far);
            }
        }
        g.farBegin[k] = static_cast<uint32_t>(g.far.size());
    }
    g.farBegin[n] = static_cast<uint32_t>(g.far.size());
    return g;
}

} // namespace

std::unique_ptr<MvClipForm> makeClipForm(const MvClipList& list)
{
    auto form = std::make_unique<MvClipForm>();
    const uint32_t count = static_cast<uint32_t>(list.chunks.size());
    form->chunks = list.chunkBlock.get();
    form->chunkCount = count;

    bool worthIt = false;
    for (uint32_t i = 0; i < count;) {
        const MvChunk& c = *list.chunks[i];
        MvFormItem item;
        item.first = i;
        if (c.chunkType == kPositionTrack && usableKeys(c) > 0) {
            item.kind = MvFormItem::Position;
            item.column = columnFor(*form, keyTimes(c));
            worthIt = true;
            ++i;
        } else if (c.chunkType == kRotationVectorTrack && usableKeys(c) > 0) {
            std::vector<int32_t> t = keyTimes(c);
            uint32_t lanes = 1;
            while (i + lanes < count && lanes < uint32_t(kFormLanes)) {
                const MvChunk& other = *list.chunks[i + lanes];
                if (other.chunkType != kRotationVectorTrack || !hasTimes(other, t))
                    break;
                ++lanes;
            }
            if (lanes < kFormMinLanes) {
                // Too few to gain by lanes, and their padded columns would outgrow the file.
                for (uint32_t j = 0; j < lanes; ++j) {
                    MvFormItem one;
                    one.first = i + j;
                    form->items.push_back(one);
                }
                i += lanes;
                continue;
            }
            item.kind = MvFormItem::Group;
            item.count = lanes;
            item.column = columnFor(*form, std::move(t));
            item.group = static_cast<uint32_t>(form->groups.size());
            form->groups.push_back(makeGroup(list, i, lanes, form->columns[item.column]));
            worthIt = true;
            i += lanes;
        } else {
            ++i;
        }
        form->items.push_back(item);
    }
    if (!worthIt)
        return nullptr;
    return form;
}

} // namespace vivengine
