/*
 * Turns a drag of the left crop handle into a new in-point for the active block, then lays the
 * timeline out again and previews the block's start.
 */
#include "mvmasterladjuster.h"

#include "clipstore.h"
#include "mvblockedit.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"

using namespace vivengine;

namespace {
// After showing the block's first frame, the preview settles this far into it (ms).
constexpr int kSkimIntoBlock = 50;
} // namespace

MvMasterLAdjuster::MvMasterLAdjuster(MvMasterLayout* layout, QWidget* parent)
    : MvMasterAdjuster(layout, parent)
{
}

MvMasterLAdjuster::~MvMasterLAdjuster() = default;

void MvMasterLAdjuster::dragTo(int xInBlock)
{
    MvMasterBlock* block = m_layout->activeBlock();
    if (!m_dragging || !block)
        return;
    MvBlock* b = block->block();
    const MvTrackScale& s = m_layout->scale();
    // Works from the in-point at the press, not the current one, so repeated moves do not add up.
    const int x = mvLeftCropPx(s.px(m_startAtPress), xInBlock, b->mLength, mvPassLength(*b), s);
    b->mStart = s.ms(x);
    m_layout->relayout();
    // Read after the relayout, so the preview uses the block's current position.
    const int start = s.ms(block->x());
    m_layout->skim(start);
    m_layout->skim(start + kSkimIntoBlock);
}
