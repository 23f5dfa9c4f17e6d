// The panel's script entry points for editing: each goes through the operation the pointer's
// handlers call, on the timeline of the primary selection's figure.

#include "mvmasterscript.h"
#include "mvtimelinetext.h"

#include "mvmaster.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvblockparameters.h"
#include "mvmasterblend.h"
#include "mvmasterblock.h"
#include "mvmasterladjuster.h"
#include "mvmasterlayout.h"
#include "mvmasterradjuster.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace vivengine;

MvMasterBlock* MvMasterScript::scriptBlock(MvMasterLayout* layout, int index)
{
    // With three blocks, 0 to 2 are valid; -1 and 3 set the error, with the index in its text, and
    // give null.
    if (index < 0 || index >= layout->blocks().size()) {
        m_lastError = MvTimelineText::noSuchBlock().arg(index);
        return nullptr;
    }
    return layout->blocks()[index];
}

MvMasterBlock* MvMasterScript::editBlock(int index)
{
    // Cleared before the lookups, as clearing after them would wipe out what they report.
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    return l ? scriptBlock(l, index) : nullptr;
}

namespace {

// A crop or blend handle dragged by the pointer from a press to xInBlock and let go.
template <typename Handle> void dragHandle(Handle* handle, int xInBlock)
{
    // The order matters: the left handle's dragTo() does nothing unless a drag is on and a block
    // is active, so callers make their block active first.
    handle->press();
    handle->dragTo(xInBlock);
    handle->release();
}

} // namespace

bool MvMasterScript::dropClip(const QString& path, int ms)
{
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    if (!l)
        return false;
    MvBlock* clip = scriptClip(path);
    if (!clip)
        return false;
    // The time becomes a pixel position on the track, as a pointer's drop would give, so it is
    // only as fine as the zoom.
    return l->dropClip(*clip, QPoint(l->scale().px(ms), MvMasterLayout::kBlockY)) != nullptr;
}

bool MvMasterScript::moveBlock(int index, int ms)
{
    MvMasterBlock* b = editBlock(index);
    if (!b)
        return false;
    // The same text and source that the block's own drag carries, so the layout handles it as that
    // drop.
    return b->layout()->dropText(QStringLiteral("MvMasterBlock"), b,
                                 QPoint(b->layout()->scale().px(ms), MvMasterLayout::kBlockY));
}

bool MvMasterScript::setSlide(int index, int ms)
{
    MvMasterBlock* b = editBlock(index);
    if (!b)
        return false;
    // The pause a slide drag gives for the pixel ms falls on.
    const MvTrackScale& s = b->layout()->scale();
    b->setSlide(s.ms(s.px(ms)));
    return true;
}

bool MvMasterScript::setInPoint(int index, int ms)
{
    MvMasterBlock* b = editBlock(index);
    if (!b)
        return false;
    // Makes this block the active one, which the handles work on, and the only one selected. No
    // press has to come before it.
    b->release(false);
    const MvTrackScale& s = b->layout()->scale();
    // The handle wants pixels from the block's left edge, which shows the time mStart. At 10 ms a
    // pixel, an in-point of 300 with mStart at 100 gives 30 - 10 = 20.
    dragHandle(b->layout()->leftAdjuster(), s.px(ms) - s.px(b->block()->mStart));
    return true;
}

bool MvMasterScript::setOutPoint(int index, int ms)
{
    MvMasterBlock* b = editBlock(index);
    if (!b)
        return false;
    b->release(false);
    // The out-point counts in clip time but the handle from the left edge: 5000 with mStart at
    // 1000 is 4000 ms of width. The 64-bit difference is clamped so that the cast to int keeps its
    // value.
    const int64_t width =
        std::clamp<int64_t>(int64_t(ms) - b->block()->mStart, INT32_MIN, INT32_MAX);
    dragHandle(b->layout()->rightAdjuster(), b->layout()->scale().px(static_cast<int>(width)));
    return true;
}

bool MvMasterScript::setBlendIn(int index, int ms)
{
    MvMasterBlock* b = editBlock(index);
    if (!b)
        return false;
    b->release(false);
    // A blend-in starts at the block's left edge, so ms converts directly, with no mStart to take
    // off.
    dragHandle(b->layout()->blendHandle(), b->layout()->scale().px(ms));
    return true;
}

bool MvMasterScript::selectBlocks(const QVariantList& indices)
{
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    if (!l)
        return false;
    // Every index is looked up before anything is selected, so one bad index leaves the selection
    // as it was.
    QList<MvMasterBlock*> chosen;
    for (const QVariant& v : indices) {
        bool ok = false;
        const int i = v.toInt(&ok);
        MvMasterBlock* b = ok ? scriptBlock(l, i) : nullptr;
        if (!b) {
            // scriptBlock() has already set the error for an index out of range; only a value that
            // is no number still needs one.
            if (!ok)
                m_lastError = MvTimelineText::notBlockIndex().arg(v.toString());
            return false;
        }
        chosen.append(b);
    }
    if (chosen.isEmpty()) {
        // A press on the empty track.
        l->setActiveBlock(nullptr);
        l->clearSelection();
        return true;
    }
    // The first release replaces the selection and the others add to it. Each also makes its block
    // active, so for 2, 0, 5 block 5 ends up active.
    for (int i = 0; i < chosen.size(); ++i)
        chosen[i]->release(i > 0);
    return true;
}

QVariantList MvMasterScript::selection() const
{
    QVariantList list;
    const MvMasterLayout* l = scriptLayout();
    if (!l)
        return list;
    // Indices come in the order of the layout's selection, which need not be timeline order.
    for (MvMasterBlock* b : l->selection())
        list.append(static_cast<int>(l->blocks().indexOf(b)));
    return list;
}

bool MvMasterScript::setParameter(const QString& name, const QVariant& value)
{
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    if (!l)
        return false;
    const MvBlockParameter* p = mvFindBlockParameter(name);
    if (!p) {
        m_lastError = MvTimelineText::noSuchParameter().arg(name);
        return false;
    }
    bool ok = false;
    double number = value.toDouble(&ok);
    // A NaN converts without an error and would pass through the clamp unchanged, so it is refused
    // here.
    if (!ok || std::isnan(number)) {
        m_lastError = MvTimelineText::notAValueFor().arg(value.toString(), name);
        return false;
    }
    // Kept in the control's range before it is truncated: a number past a 32-bit integer had
    // none to truncate to (a speed of 10^12 came out as the least, 10 %).
    if (p->kind == MvBlockParameter::Spin)
        number = std::clamp(number, double(p->minimum), double(p->maximum));
    // Checked before the edit is opened, so a refused call opens none.
    if (l->selection().isEmpty()) {
        m_lastError = MvTimelineText::noBlockSelected();
        return false;
    }
    // Opened ahead of prepareParameters(), so that whatever it changes falls within the same edit.
    MvTimelineEdit edit(&m_panel, l->figure(), MvTimelineText::vivBlockProperties());
    l->prepareParameters();
    mvApplyBlockParameter(*l, *p, truncToInt(number));
    return true;
}

bool MvMasterScript::removeBlock(int index)
{
    MvMasterBlock* b = editBlock(index);
    if (!b)
        return false;
    return b->layout()->removeBlock(b);
}
