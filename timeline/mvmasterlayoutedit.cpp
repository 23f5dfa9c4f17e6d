// Editing a timeline: drops, moves, removal and the block parameters.

#include "mvmasterlayout.h"
#include "mvtimelinetext.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvapplypose.h"
#include "mvblockchain.h"
#include "mvblockedit.h"
#include "mvdrag.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"

#include <algorithm>
#include <functional>

using namespace vivengine;

namespace {
// How far removal's key clearing reaches past each block (ms).
constexpr int kRemoveClearMargin = 10;
} // namespace

// The text only names the kind of drag; the object itself is taken from source, so matching text
// whose source yields no block or loaded clip is refused. For a block drag true means the move was
// handled, even when the order stays as it was.
bool MvMasterLayout::dropText(const QString& text, QObject* source, const QPoint& pos)
{
    if (m_figureIndex == 0) {
        mvInformation(MvTimelineText::noSkeletonSelectedLower());
        return false;
    }
    if (text == QLatin1String("MvMasterBlock")) {
        MvMasterBlock* block = MvMasterBlock::fromDragSource(source);
        // moveBlock and moveSelection work on this layout's own lists, so a block dragged over
        // from another layout has no index here and is refused.
        if (!block || block->layout() != this)
            return false;
        // From two selected blocks on, the selection moves as a group, whichever block was
        // dragged.
        if (m_selection.size() >= 2)
            moveSelection(pos.x());
        else
            moveBlock(pos.x(), pos.y(), block);
        return true;
    }
    if (text == QLatin1String("MvFinderBlock")) {
        MvClipTile* tile = mvClipTileOf(source);
        if (!tile || !tile->tileClip())
            return false;
        return dropClip(*tile->tileClip(), pos) != nullptr;
    }
    return false;
}

// The panel's default flags are written into the clip passed in, before insertBlock sees it, so
// whatever flags the clip held are replaced. Returns null without touching the clip when the
// layout has no figure (index 0).
MvMasterBlock* MvMasterLayout::dropClip(MvBlock& clip, const QPoint& pos)
{
    if (m_figureIndex == 0)
        return nullptr;
    clip.mFlags = static_cast<uint32_t>(m_master->defaultFlags());
    return insertBlock(pos.x(), pos.y(), clip, false);
}

// Only the horizontal position decides the new place. A block that is not in m_blocks is ignored
// before an edit is opened.
void MvMasterLayout::moveBlock(int dropX, int dropY, MvMasterBlock* block)
{
    Q_UNUSED(dropY);
    const qsizetype from = m_blocks.indexOf(block);
    if (from < 0)
        return;
    MvTimelineEdit edit(m_master, figure(), MvTimelineText::moveVivBlock());
    std::vector<int> xs;
    std::vector<int> widths;
    std::vector<int> slides;
    // The three lists run parallel to m_blocks and are measured while the block is still in its
    // old place, which is why its old index is passed along with them.
    for (const MvMasterBlock* b : std::as_const(m_blocks)) {
        xs.push_back(b->x());
        widths.push_back(b->width());
        slides.push_back(m_scale.px(b->block()->mSlide));
    }
    const int to = mvMoveIndex(xs, widths, slides, static_cast<int>(from), dropX);
    // The index is applied to the list without the block, so the removal has to come before the
    // insertion. Swapping the two would land a block moved to the right one place off.
    m_blocks.removeAt(from);
    m_blocks.insert(to, block);
    // Every block to its start pixel: what shifting the followers by the moved block's width and
    // slide gives, without the pixel rounding piling up.
    moveBlocksToTheirStarts();
    setActiveBlock(block);
    placeBlocks();
}

// The group is gathered in timeline order, not in the order of selection, so the moved blocks keep
// their relative order. It has to be a separate list because moveBlock reorders m_blocks during
// the loop.
void MvMasterLayout::moveSelection(int dropX)
{
    MvTimelineEdit edit(m_master, figure(), MvTimelineText::moveVivBlock());
    QList<MvMasterBlock*> group;
    for (MvMasterBlock* b : std::as_const(m_blocks)) {
        if (m_selection.contains(b))
            group.append(b);
    }
    int d = dropX;
    for (MvMasterBlock* b : std::as_const(group)) {
        // Read before the move, which changes x. A block from the left leaves a gap that closes
        // up, so the drop pixel can stay; one from the right or at the drop pixel pushes the
        // target on. With d = 500, a block at 700 that is 80 wide lands at 500 and the next one is
        // dropped at 581.
        const bool wasLeft = b->x() < d;
        moveBlock(d, kBlockY, b);
        if (!wasLeft)
            d += b->width() + 1;
    }
}

// Removal shifts every later block, so keys are cleared over the whole chain and not just under
// the removed block. The spans must be measured before the block leaves m_blocks, while they still
// describe where the keys lie. Returns false, with nothing changed, for null or a block of another
// layout.
bool MvMasterLayout::removeBlock(MvMasterBlock* block)
{
    if (!block || !m_blocks.contains(block))
        return false;
    MvTimelineEdit edit(m_master, figure(), MvTimelineText::removeVivBlock());
    m_master->setOverBlock(false);
    m_master->idleTick(10000);

    const std::vector<MvBlockSpan> spans = mvBlockSpans(models());
    int64_t previousEnd = 0;
    for (int i = 0; i < m_blocks.size(); ++i) {
        const int64_t end = spans[size_t(i)].stop;
        // Each range starts at the previous block's end, so the pause before a block is cleared
        // too. Ends at 1000 and 2500 give the ranges 0 to 1010 and 1000 to 2510. The 64-bit times
        // are capped because clearKeys is given ints.
        clearKeys(*m_blocks[i]->block(),
                  static_cast<int>(std::min<int64_t>(previousEnd, INT32_MAX)),
                  static_cast<int>(std::min<int64_t>(end + kRemoveClearMargin, INT32_MAX)));
        previousEnd = end;
    }

    m_blocks.removeOne(block);
    moveBlocksToTheirStarts();
    // A block off the timeline is no longer selected either.
    m_selection.removeOne(block);
    setActiveBlock(nullptr);
    block->hide();

    // Measured again after the removal, so the contents width and the play range follow the
    // shortened chain.
    const int total = mvTotalLength(models());
    resizeContents(m_scale.px(total) + 100, kContentsHeight);
    m_master->extendRange(0, total);
    placeBlocks();
    // Comes last, when the block list, the selection and the active block have all let go of the
    // pointer.
    block->dispose();
    return true;
}

// Works from a copy, since clearSelection and removeBlock both change m_selection. The outer edit
// stays open across all the removals, around the one each removeBlock opens itself.
void MvMasterLayout::removeSelection()
{
    const QList<MvMasterBlock*> selected = m_selection;
    MvTimelineEdit edit(m_master, figure(), MvTimelineText::removeVivBlock());
    clearSelection();
    for (auto b = selected.crbegin(); b != selected.crend(); ++b)
        removeBlock(*b);
}

// Seeks to the time the scene is already at, so the purpose is a fresh evaluation with the changed
// block values, not a new position.
void MvMasterLayout::reEvaluate()
{
    m_master->goSeek(mvSceneTimeMs(), true, true);
    m_master->reSkim();
}

// Stores each selected block's length at speed 1: 2000 ms at speed 1.5 gives 3000. The entries
// match m_selection by index, so they hold only as long as the selection and its order stay the
// same.
void MvMasterLayout::takeBaseLengths()
{
    baseLengths.clear();
    for (const MvMasterBlock* b : std::as_const(m_selection)) {
        const MvBlock* m = b->block();
        baseLengths.append(truncToInt(static_cast<float>(m->mLength) * m->mSpeed));
    }
}

// To be called before a run of speedChanged calls, which scale from the lengths taken here.
// Previews are discarded for every figure of the panel, not only this layout's.
void MvMasterLayout::prepareParameters()
{
    for (int i = 0; i < m_master->figureCount(); ++i)
        mvDiscardPreview(*m_master->figureRecord(i));
    takeBaseLengths();
}

namespace {

void setFlag(MvBlock* b, uint32_t flag, bool on)
{
    if (on)
        b->mFlags |= flag;
    else
        b->mFlags &= ~flag;
}

} // namespace

// This and the next two setters touch a single bit of mFlags and no length, so placing the blocks
// again is enough and no relayout is done.
void MvMasterLayout::flagsHor(bool on)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        setFlag(b->block(), kBlockHor, on);
    placeBlocks();
}

void MvMasterLayout::flagsFacing(bool on)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        setFlag(b->block(), kBlockFacing, on);
    placeBlocks();
}

void MvMasterLayout::flagsIHor(bool on)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        setFlag(b->block(), kBlockIHor, on);
    placeBlocks();
}

// Each call scales from the stored base, not from the last result, so truncation does not build
// up. With base 3000, 70 percent gives 4285 and going back to 100 gives 3000 again; scaling back
// from 4285 would give 2999. percent must be above 0, as the length is divided by it.
void MvMasterLayout::speedChanged(int percent)
{
    for (int i = 0; i < m_selection.size(); ++i) {
        MvBlock* b = m_selection[i]->block();
        // Without lengths taken at the dialog's opening, the block's own length at speed 1.
        const int base = i < baseLengths.size()
                             ? baseLengths[i]
                             : truncToInt(static_cast<float>(b->mLength) * b->mSpeed);
        b->mSpeed = static_cast<float>(percent) / 100.0f;
        b->mLength = truncToInt(static_cast<float>(base) / b->mSpeed);
    }
    relayout();
}

void MvMasterLayout::iblend_vChanged(int ms)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->block()->mInternalBlend = ms;
    relayout();
}

// The offset and mirror setters relayout first and evaluate afterwards, so the pose is computed
// from a settled timeline.
void MvMasterLayout::rotyOffsetChanged(int degrees)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->block()->mFacingOffset = static_cast<float>(degrees);
    relayout();
    reEvaluate();
}

void MvMasterLayout::posxOffsetChanged(int value)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->block()->mPosOffset[0] = static_cast<float>(value);
    relayout();
    reEvaluate();
}

void MvMasterLayout::posyOffsetChanged(int value)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->block()->mPosOffset[1] = static_cast<float>(value);
    relayout();
    reEvaluate();
}

void MvMasterLayout::poszOffsetChanged(int value)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->block()->mPosOffset[2] = static_cast<float>(value);
    relayout();
    reEvaluate();
}

void MvMasterLayout::mirrorChanged(bool on)
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->block()->mMirror = on;
    relayout();
    reEvaluate();
}
