#include "mvtimelineundo.h"

#include "clipstore.h"
#include "dzfloatproperty.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "mvapplypose.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvnode.h"
#include "mvtimescale.h"

#include <QMap>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace vivengine;

namespace {

int gOpenEdits = 0;

// Floats compared by their bits: an edit that writes the same value changed nothing, and a NaN
// read from a file is still the same NaN.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameFloats(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!sameFloat(a[i], b[i]))
            return false;
    }
    return true;
}

bool sameBlock(const MvBlock& a, const MvBlock& b)
{
    return a.mPath == b.mPath && a.mName == b.mName && a.mFlags == b.mFlags &&
           sameFloat(a.mSpeed, b.mSpeed) && a.mStart == b.mStart && a.mLength == b.mLength &&
           a.mBlendIn == b.mBlendIn && a.mInternalBlend == b.mInternalBlend &&
           sameFloats(a.mPosOffset, b.mPosOffset, 3) &&
           sameFloat(a.mFacingOffset, b.mFacingOffset) && a.mMirror == b.mMirror &&
           a.mSlide == b.mSlide && sameFloats(a.mPlacement, b.mPlacement, 7) &&
           a.mDuration == b.mDuration && a.mHandle == b.mHandle &&
           sameFloats(a.mCycleOffset, b.mCycleOffset, 3);
}

bool sameKey(const DzFloatKey& a, const DzFloatKey& b)
{
    return a.time == b.time && sameFloat(a.value, b.value);
}

bool sameQuat(const DzQuat& a, const DzQuat& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z() && a.w() == b.w();
}

bool sameOffsets(const QMap<DzNode*, DzQuat>& a, const QMap<DzNode*, DzQuat>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.constBegin(), j = b.constBegin(); i != a.constEnd(); ++i, ++j) {
        if (i.key() != j.key() || !sameQuat(i.value(), j.value()))
            return false;
    }
    return true;
}

struct ChannelState
{
    QPointer<DzFloatProperty> channel;
    std::vector<DzFloatKey> keys;
    float value = 0;
};

// The part of the timeline a step puts back as a whole.
// (A field added here is also copied by setTrimmedParts.)
struct TimelinePart
{
    std::vector<MvBlock> blocks;
    QList<int> selection;
    int active = -1;
    QMap<DzNode*, DzQuat> rotOffsets;
    float heelAngle = 0;

    bool operator==(const TimelinePart& o) const
    {
        if (blocks.size() != o.blocks.size() || selection != o.selection || active != o.active ||
            !sameFloat(heelAngle, o.heelAngle) || !sameOffsets(rotOffsets, o.rotOffsets))
            return false;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (!sameBlock(blocks[i], o.blocks[i]))
                return false;
        }
        return true;
    }
};

struct FigureState
{
    QPointer<DzNode> figure;
    TimelinePart timeline;
    std::vector<ChannelState> channels;
};

// Where a channel differs between two states: the keys inside [from, to] on either side (the
// keys outside are the same), and the unkeyed value.
struct ChannelDiff
{
    QPointer<DzFloatProperty> channel;
    bool keysDiffer = false;
    DzTime from = 0;
    DzTime to = 0;
    std::vector<DzFloatKey> before;
    std::vector<DzFloatKey> after;
    float valueBefore = 0;
    float valueAfter = 0;
};

// A step keeps of the blocks only the run that changed: `head` blocks before it and `tail`
// after it are the same on both sides (a long timeline edited in one place costs a few blocks).
struct FigureDiff
{
    QPointer<DzNode> figure;
    bool timelineDiffers = false;
    TimelinePart before;
    TimelinePart after;
    size_t head = 0;
    size_t tail = 0;
    std::vector<ChannelDiff> channels;
};

// The two parts into d, without the blocks both share at their ends (their counts go into
// d.head and d.tail): only the changed run is copied, not a long timeline twice over.
void setTrimmedParts(const TimelinePart& before, const TimelinePart& after, FigureDiff* d)
{
    const std::vector<MvBlock>& b = before.blocks;
    const std::vector<MvBlock>& a = after.blocks;
    size_t head = 0;
    while (head < b.size() && head < a.size() && sameBlock(b[head], a[head]))
        ++head;
    size_t tail = 0;
    while (tail < b.size() - head && tail < a.size() - head &&
           sameBlock(b[b.size() - 1 - tail], a[a.size() - 1 - tail]))
        ++tail;
    for (auto [from, to] : {std::pair{&before, &d->before}, std::pair{&after, &d->after}}) {
        // Every field but the blocks, then the changed run of those.
        to->selection = from->selection;
        to->active = from->active;
        to->rotOffsets = from->rotOffsets;
        to->heelAngle = from->heelAngle;
        to->blocks.assign(from->blocks.begin() + std::ptrdiff_t(head),
                          from->blocks.end() - std::ptrdiff_t(tail));
    }
    d->head = head;
    d->tail = tail;
}

// Ends a pointer preview the way its countdown would, so a state never holds a preview's keys.
void endPreview(MvNode& record)
{
    if (record.restoreCountdown > 0)
        mvRestoreFigure(record, record.restoreCountdown);
}

// Every float channel of the figure and of the nodes under it, in tree order.
void collectChannels(DzNode* figure, std::vector<ChannelState>* out)
{
    std::function<void(DzNode*)> walk = [&](DzNode* node) {
        for (int i = 0; i < node->getNumProperties(); ++i) {
            auto* channel = qobject_cast<DzFloatProperty*>(node->getProperty(i));
            if (!channel)
                continue;
            ChannelState s;
            s.channel = channel;
            s.keys = channel->getKeys();
            s.value = channel->getUnkeyedValue();
            out->push_back(std::move(s));
        }
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            walk(node->getNodeChild(i));
    };
    walk(figure);
}

std::vector<DzFloatKey> keysWithin(const std::vector<DzFloatKey>& keys, DzTime from, DzTime to)
{
    std::vector<DzFloatKey> out;
    for (const DzFloatKey& k : keys) {
        if (k.time >= from && k.time <= to)
            out.push_back(k);
    }
    return out;
}

// The keys evaluation writes next: the frame of the scene time and of the panel's position.
struct EvaluationSpan
{
    DzTime from, to;
};

bool diffChannel(const ChannelState& b, const ChannelState& a, const EvaluationSpan& next,
                 ChannelDiff* d)
{
    d->channel = b.channel;
    d->valueBefore = b.value;
    d->valueAfter = a.value;
    const size_t nb = b.keys.size();
    const size_t na = a.keys.size();
    size_t head = 0;
    while (head < nb && head < na && sameKey(b.keys[head], a.keys[head]))
        ++head;
    size_t tail = 0;
    while (tail < nb - head && tail < na - head &&
           sameKey(b.keys[nb - 1 - tail], a.keys[na - 1 - tail]))
        ++tail;
    d->keysDiffer = head < nb - tail || head < na - tail;
    if (d->keysDiffer) {
        // The keys that differ lie between the last equal key of the head and the first of the
        // tail, on both sides.
        bool any = false;
        for (const std::vector<DzFloatKey>* keys : {&b.keys, &a.keys}) {
            const size_t n = keys->size();
            if (head < n - tail) {
                const DzTime first = (*keys)[head].time;
                const DzTime last = (*keys)[n - 1 - tail].time;
                d->from = any ? qMin(d->from, first) : first;
                d->to = any ? qMax(d->to, last) : last;
                any = true;
            }
        }
    }
    // The evaluation an edit leads to writes keys after the step is made (at the next tick): the
    // step takes the frames it writes as its own, so undo takes those keys away too.
    const bool changed = d->keysDiffer || !sameFloat(b.value, a.value);
    d->from = d->keysDiffer ? qMin(d->from, next.from) : next.from;
    d->to = d->keysDiffer ? qMax(d->to, next.to) : next.to;
    d->keysDiffer = true;
    d->before = keysWithin(b.keys, d->from, d->to);
    d->after = keysWithin(a.keys, d->from, d->to);
    return changed;
}

// The keys of the channel now outside [from, to], with keys inside it.
void putKeys(DzFloatProperty* channel, DzTime from, DzTime to,
             const std::vector<DzFloatKey>& inside)
{
    const std::vector<DzFloatKey> now = channel->getKeys();
    std::vector<DzFloatKey> keys;
    keys.reserve(now.size() + inside.size());
    size_t i = 0;
    while (i < now.size() && now[i].time < from)
        keys.push_back(now[i++]);
    keys.insert(keys.end(), inside.begin(), inside.end());
    while (i < now.size() && now[i].time <= to)
        ++i;
    keys.insert(keys.end(), now.begin() + static_cast<std::ptrdiff_t>(i), now.end());
    channel->setKeys(keys);
}

class TimelineUndo;
// The step made last, until the evaluation that follows it has run (see amend).
TimelineUndo* gAmendable = nullptr;

class TimelineUndo : public DzUndoItem
{
public:
    TimelineUndo(MvMaster* master, std::vector<FigureDiff> figures, int positionBefore,
                 int positionAfter)
        : m_master(master), m_figures(std::move(figures)), m_positionBefore(positionBefore),
          m_positionAfter(positionAfter)
    {
    }
    ~TimelineUndo() override
    {
        if (gAmendable == this)
            gAmendable = nullptr;
    }

    void undo() override { put(false); }
    void redo() override { put(true); }
    int size() const override
    {
        size_t n = sizeof(*this);
        for (const FigureDiff& f : m_figures) {
            n += (f.before.blocks.size() + f.after.blocks.size()) * sizeof(MvBlock);
            for (const ChannelDiff& c : f.channels)
                n += sizeof(c) + (c.before.size() + c.after.size()) * sizeof(DzFloatKey);
        }
        return static_cast<int>(qMin<size_t>(n, INT32_MAX));
    }

    // An edit poses the figures at the next tick, after its step was made: the keys that
    // evaluation writes (inside each channel's span, which holds its frames) become part of the
    // state the step redoes.
    void amend()
    {
        for (FigureDiff& f : m_figures) {
            for (ChannelDiff& c : f.channels) {
                if (const DzFloatProperty* channel = c.channel.data()) {
                    c.after = keysWithin(channel->getKeys(), c.from, c.to);
                    c.valueAfter = channel->getUnkeyedValue();
                }
            }
        }
    }

private:
    void put(bool after)
    {
        gAmendable = nullptr;
        MvMaster* master = m_master.data();
        // An edit that moved the playhead (an insert at it) takes it back with it. The seek
        // poses the figures on the timeline as it is now; the keys put back below replace what
        // it wrote, as the spans hold its frames.
        const int position = after ? m_positionAfter : m_positionBefore;
        if (master && m_positionBefore != m_positionAfter && master->seekPosition() != position)
            master->goSeek(position, true, true);
        for (const FigureDiff& f : m_figures) {
            DzNode* figure = f.figure.data();
            if (!figure)
                continue;
            MvNode* record = master ? master->figureRecordKept(figure) : nullptr;
            // A preview's saved values belong to the state being left.
            if (record) {
                record->savedPositions.clear();
                record->savedRotations.clear();
                record->restoreCountdown = 0;
            }
            for (const ChannelDiff& c : f.channels) {
                DzFloatProperty* channel = c.channel.data();
                if (!channel)
                    continue;
                if (c.keysDiffer)
                    putKeys(channel, c.from, c.to, after ? c.after : c.before);
                channel->setUnkeyedValue(after ? c.valueAfter : c.valueBefore);
            }
            if (!record || !f.timelineDiffers)
                continue;
            const TimelinePart& part = after ? f.after : f.before;
            record->rotOffsets = part.rotOffsets;
            record->heelAngle = part.heelAngle;
            if (MvMasterLayout* layout = master->layout(master->figureIndexKept(figure))) {
                // The unchanged ends from the timeline as it stands (the state the step left, or
                // the one it undoes back to), the changed run from the step.
                const QList<MvMasterBlock*>& now = layout->blocks();
                const size_t n = size_t(now.size());
                std::vector<MvBlock> blocks;
                blocks.reserve(f.head + part.blocks.size() + f.tail);
                for (size_t i = 0; i < f.head && i < n; ++i)
                    blocks.push_back(*now[qsizetype(i)]->block());
                blocks.insert(blocks.end(), part.blocks.begin(), part.blocks.end());
                for (size_t i = n >= f.tail ? n - f.tail : 0; i < n; ++i)
                    blocks.push_back(*now[qsizetype(i)]->block());
                layout->restoreBlocks(blocks, part.selection, part.active);
            }
        }
    }

    QPointer<MvMaster> m_master;
    std::vector<FigureDiff> m_figures;
    int m_positionBefore;
    int m_positionAfter;
};

} // namespace

struct MvTimelineState
{
    std::vector<FigureState> figures;
    int position = 0; // the panel's seek position, ms
    DzTime sceneTime = 0;
};

namespace {

// Ends the previews, so what is recorded is the state the user goes on from, not a pointer
// preview's pose.
void settle(MvMaster& master)
{
    for (int i = 0; i < master.figureCount(); ++i)
        endPreview(*master.figureRecord(i));
}

FigureState capture(MvMaster& master, DzNode* figure)
{
    FigureState s;
    s.figure = figure;
    const int index = master.figureIndexKept(figure);
    if (const MvNode* record = master.figureRecord(index)) {
        s.timeline.rotOffsets = record->rotOffsets;
        s.timeline.heelAngle = record->heelAngle;
    }
    if (const MvMasterLayout* layout = master.layout(index)) {
        for (const MvMasterBlock* b : layout->blocks())
            s.timeline.blocks.push_back(*b->block());
        for (MvMasterBlock* b : layout->selection())
            s.timeline.selection.append(static_cast<int>(layout->blocks().indexOf(b)));
        s.timeline.active = static_cast<int>(layout->blocks().indexOf(layout->activeBlock()));
    }
    collectChannels(figure, &s.channels);
    return s;
}

} // namespace

MvTimelineEdit::MvTimelineEdit(MvMaster* master, DzNode* figure, const QString& caption)
    : m_master(master), m_caption(caption)
{
    ++gOpenEdits;
    // What evaluates from here on belongs to this edit, not to the step before.
    gAmendable = nullptr;
    // An edit inside another is part of it.
    if (gOpenEdits == 1 && figure)
        open(figure, false);
}

MvTimelineEdit::MvTimelineEdit(MvMaster* master, AllFigures, const QString& caption)
    : m_master(master), m_caption(caption)
{
    ++gOpenEdits;
    gAmendable = nullptr;
    if (gOpenEdits == 1)
        open(nullptr, true);
}

MvTimelineEdit::MvTimelineEdit(MvMaster* master, DzNode* figure, const QString& caption, Standalone)
    : m_master(master), m_caption(caption), m_nests(false)
{
    gAmendable = nullptr;
    if (figure)
        open(figure, false);
}

void MvTimelineEdit::open(DzNode* figure, bool allFigures)
{
    MvMaster* master = m_master.data();
    // Undo and redo put states back themselves; a scene being read or cleared (which empties the
    // stack) is no edit.
    if (!master || dzUndoStack->isUndoing() || dzUndoStack->isRedoing() || dzScene->isLoading() ||
        dzScene->isClearing())
        return;
    settle(*master);
    m_state = std::make_unique<MvTimelineState>();
    m_state->position = master->seekPosition();
    m_state->sceneTime = dzScene->getTime();
    if (!allFigures) {
        m_state->figures.push_back(capture(*master, figure));
        return;
    }
    for (int i = 1; i < master->figureCount(); ++i) {
        if (DzNode* f = master->figureRecord(i)->figure.data())
            m_state->figures.push_back(capture(*master, f));
    }
}

MvTimelineEdit::~MvTimelineEdit()
{
    commit();
}

void mvTimelineEvaluated(bool seeking)
{
    TimelineUndo* step = gAmendable;
    gAmendable = nullptr;
    // A preview's keys are not the timeline's; a step taken back meanwhile is no longer last.
    if (step && seeking && !dzUndoStack->isUndoing() && !dzUndoStack->isRedoing())
        step->amend();
}

namespace {

// What changed for each figure of the state since it was captured.
std::vector<FigureDiff> diffFrom(MvMaster& master, const MvTimelineState& state)
{
    // The frames of the panel and the scene, when the edit opened and now: where evaluation
    // writes keys, and where an undo's or redo's seek does.
    const DzTime step = dzScene->getTimeStep();
    const DzTime frames[] = {dzScene->getTime(), state.sceneTime,
                             mvSnapTicks(mvMsToTicks(master.seekPosition()), step),
                             mvSnapTicks(mvMsToTicks(state.position), step)};
    EvaluationSpan next{frames[0], frames[0]};
    for (DzTime t : frames) {
        next.from = qMin(next.from, t);
        next.to = qMax(next.to, t);
    }
    std::vector<FigureDiff> diffs;
    for (const FigureState& before : state.figures) {
        DzNode* figure = before.figure.data();
        if (!figure)
            continue;
        const FigureState after = capture(master, figure);
        FigureDiff d;
        d.figure = figure;
        d.timelineDiffers = !(before.timeline == after.timeline);
        if (d.timelineDiffers)
            setTrimmedParts(before.timeline, after.timeline, &d);
        // Past a timeline's end, evaluation writes at the timeline's last frame instead.
        EvaluationSpan span = next;
        for (const TimelinePart* part : {&before.timeline, &after.timeline}) {
            if (part->blocks.empty())
                continue;
            int64_t end = 0;
            for (const MvBlock& b : part->blocks)
                end += int64_t(b.mSlide) + b.mLength - b.mStart;
            const DzTime frame = qMax<DzTime>(1, step);
            const DzTime last =
                mvMsToTicks(static_cast<int>(qBound<int64_t>(0, end, int64_t(INT32_MAX)))) / frame * frame;
            if (next.to > last) {
                span.from = qMin(span.from, last);
                span.to = qMax(span.to, last);
            }
        }
        // A channel of a node that came since has no keys before.
        bool anyChannel = false;
        QMap<DzFloatProperty*, const ChannelState*> byChannel;
        for (const ChannelState& c : before.channels)
            byChannel.insert(c.channel.data(), &c);
        for (const ChannelState& a : after.channels) {
            const ChannelState* b = byChannel.value(a.channel.data());
            const ChannelState none{a.channel, {}, a.value};
            ChannelDiff cd;
            if (diffChannel(b ? *b : none, a, span, &cd))
                anyChannel = true;
            d.channels.push_back(std::move(cd));
        }
        if (d.timelineDiffers || anyChannel)
            diffs.push_back(std::move(d));
    }
    return diffs;
}

} // namespace

bool MvTimelineEdit::close()
{
    if (!m_open)
        return false;
    m_open = false;
    if (m_nests)
        --gOpenEdits;
    return true;
}

void MvTimelineEdit::commit()
{
    if (!close())
        return;
    MvMaster* master = m_master.data();
    if (!m_state || !master)
        return;
    settle(*master);
    std::vector<FigureDiff> diffs = diffFrom(*master, *m_state);
    if (diffs.empty()) {
        m_state.reset();
        return;
    }
    DzUndoStackHold hold;
    auto* step =
        new TimelineUndo(master, std::move(diffs), m_state->position, master->seekPosition());
    if (dzUndoStack->push(step)) {
        hold.accept(m_caption);
        gAmendable = step;
    }
    m_state.reset();
}

void MvTimelineEdit::dismiss()
{
    if (!close())
        return;
    m_state.reset();
}

void MvTimelineEdit::cancel()
{
    if (!close())
        return;
    MvMaster* master = m_master.data();
    if (!m_state || !master)
        return;
    settle(*master);
    // The step the edit would have made, undone at once and never pushed.
    std::vector<FigureDiff> diffs = diffFrom(*master, *m_state);
    TimelineUndo(master, std::move(diffs), m_state->position, master->seekPosition()).undo();
    m_state.reset();
}
