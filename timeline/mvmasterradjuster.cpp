/*
 * Turns a drag of the right-hand handle into a new out-point for the active block, lays the
 * timeline out again and previews a time just before the pointer.
 */
#include "mvmasterradjuster.h"

#include "clipstore.h"
#include "mvblockedit.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"

using namespace vivengine;

namespace {
// The preview looks this far before the pointer's time (ms), inside the block's end.
constexpr int kSkimBeforePointer = 20;
} // namespace

MvMasterRAdjuster::MvMasterRAdjuster(MvMasterLayout* layout, QWidget* parent)
    : MvMasterAdjuster(layout, parent)
{
}

MvMasterRAdjuster::~MvMasterRAdjuster() = default;

void MvMasterRAdjuster::dragTo(int xInBlock)
{
    MvMasterBlock* block = m_layout->activeBlock();
    if (!m_dragging || !block)
        return;
    MvBlock* b = block->block();
    const MvTrackScale& s = m_layout->scale();
    const int w = mvRightCropWidthPx(xInBlock, b->mStart, mvPassLength(*b), s);
    // mLength is an end time counted from the clip's start, not a duration: start 400 and 80
    // pixels at 25 ms give 2400.
    b->mLength =
        static_cast<int>(qMin<int64_t>(INT32_MAX, int64_t(b->mStart) + int64_t(w) * s.msPerPx));
    m_layout->relayout();
    // Done after relayout, which can move the block.
    move(block->x() + w - kAdjusterWidth / 2, y());
    m_layout->skim(s.ms(block->x() + xInBlock) - kSkimBeforePointer);
}
