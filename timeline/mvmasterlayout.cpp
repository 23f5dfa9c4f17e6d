#include "mvmasterlayout.h"

#include "clipstore.h"
#include "dzscene.h"
#include "mvblockchain.h"
#include "mvblockedit.h"
#include "mvcolours.h"
#include "mvfootcontacts.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterblend.h"
#include "mvmasterblock.h"
#include "mvmasterladjuster.h"
#include "mvmasterplayhead.h"
#include "mvmasterradjuster.h"
#include "mvmastertrack.h"
#include "mvnode.h"
#include "mvtimelinetext.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"
#include "player.h"
#include "sampling.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

using namespace vivengine;

namespace {
// How far an insertion's key clearing reaches past the new block (ms).
constexpr int kInsertClearMargin = 40;
// Margin kept beside a point scrolled into view (pixels).
constexpr int kScrollMargin = 50;
} // namespace

MvMasterLayout::MvMasterLayout(MvMaster* master, QWidget* parent)
    : QScrollArea(parent), m_master(master)
{
    setFrameShape(QFrame::NoFrame);
    setMinimumHeight(90);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setBackgroundRole(QPalette::Window);
    m_track = new MvMasterTrack(this);
    m_track->setBackgroundRole(QPalette::Window);
    m_track->setAutoFillBackground(true);
    setWidget(m_track);
    // The track shades what lies past the animation range's end, so it is drawn again whenever
    // the range changes.
    connect(dzScene.get(), &DzScene::animRangeChanged, m_track, [this] { m_track->update(); });
    m_playhead = new MvMasterPlayhead(this, m_track);
    m_playhead->move(mvPlayheadX(0, m_scale), kPlayheadY);
    m_playhead->show();
    fitTrackHeight();
}

MvMasterLayout::~MvMasterLayout() = default;

MvNode* MvMasterLayout::record() const
{
    return m_master->figureRecord(m_figureIndex);
}

DzNode* MvMasterLayout::figure() const
{
    const MvNode* r = record();
    return r ? r->figure.data() : nullptr;
}

std::vector<MvBlock*> MvMasterLayout::models() const
{
    std::vector<MvBlock*> models;
    models.reserve(static_cast<size_t>(m_blocks.size()));
    for (const MvMasterBlock* b : m_blocks)
        models.push_back(b->block());
    return models;
}

const std::vector<MvBlock*>& MvMasterLayout::currentModels() const
{
    // The copy shares the list's data, so any change of the blocks detaches the list and gives
    // it new data: comparing where the data lies tells, without looking at one block (a block
    // deleted and another made at its address would fool a comparison of the elements).
    if (m_modelsOf.constData() != m_blocks.constData() ||
        m_models.size() != size_t(m_blocks.size())) {
        m_models = models();
        m_modelsOf = m_blocks;
    }
    return m_models;
}

int MvMasterLayout::totalLength() const
{
    const MvNode* r = record();
    if (!r || !r->figure)
        return 0;
    return mvTotalLength(models());
}

// The old handles are deleted at once, so a pointer taken from blendHandle(), leftAdjuster() or
// rightAdjuster() doesn't survive this call. Passing the block that is already active rebuilds
// them.
void MvMasterLayout::setActiveBlock(MvMasterBlock* block)
{
    MvMasterBlock* old = m_activeBlock;
    m_activeBlock = block;
    if (old) {
        delete m_left;
        delete m_right;
        delete m_blend;
        m_left = nullptr;
        m_right = nullptr;
        m_blend = nullptr;
        old->clearFocus();
        old->update();
    }
    if (!block)
        return;
    // The active block takes the keys (a focus rather than a keyboard grab, which would take
    // them from the host's shortcuts too).
    block->setFocus(Qt::OtherFocusReason);
    block->update();
    // The selection is tested only here, so it has to be up to date before the call; adding a
    // block later doesn't remove the handles. When the test fails the three pointers stay null,
    // which placeHandles allows for.
    if (m_selection.isEmpty() || (m_selection.size() == 1 && m_selection.front() == block)) {
        m_blend = new MvMasterBlend(this, m_track);
        m_left = new MvMasterLAdjuster(this, m_track);
        m_right = new MvMasterRAdjuster(this, m_track);
        // Placed before they are shown, so they don't appear at the track's origin first.
        placeHandles();
        m_blend->show();
        m_left->show();
        m_right->show();
    }
}

// Leaves the active block and its handles as they are; callers that want both gone also call
// setActiveBlock(nullptr).
void MvMasterLayout::clearSelection()
{
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->update();
    m_selection.clear();
}

void MvMasterLayout::addToSelection(MvMasterBlock* block)
{
    if (!block || m_selection.contains(block))
        return;
    m_selection.append(block);
    block->update();
}

bool MvMasterLayout::isSelected(const MvMasterBlock* block) const
{
    return m_selection.contains(const_cast<MvMasterBlock*>(block));
}

void MvMasterLayout::resizeContents(int w, int h)
{
    m_contentsWidth = w;
    m_contentsHeight = h;
    fitTrackHeight();
    m_track->update();
}

int MvMasterLayout::contentsX() const
{
    return horizontalScrollBar()->value();
}

void MvMasterLayout::ensureContentXVisible(int x)
{
    ensureVisible(x, 0, kScrollMargin, 0);
}

void MvMasterLayout::fitTrackHeight()
{
    // The surface covers the whole view, so the track band reaches across and down to the
    // handles below the blocks whatever the view's size; the logical contents stay 60 high.
    const int w = qMax(m_contentsWidth, viewport()->width());
    const int h = qMax(m_contentsHeight, viewport()->height());
    if (m_track->size() != QSize(w, h))
        m_track->resize(w, h);
}

void MvMasterLayout::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitTrackHeight();
}

int MvMasterLayout::setZoom(int msPerPx, int anchorX)
{
    const int next = mvClampMsPerPx(msPerPx);
    if (next == m_scale.msPerPx)
        return next;
    // The time under the anchor stays under it.
    const int viewX = anchorX < 0 ? 0 : anchorX;
    const int anchorMs = m_scale.ms(contentsX() + viewX);
    m_scale.msPerPx = next;
    for (MvMasterBlock* b : std::as_const(m_blocks))
        b->updateSize();
    moveBlocksToTheirStarts();
    placeHandles();
    const int total = mvTotalLength(models());
    resizeContents(qMax(m_scale.px(total) + 100, viewport()->width()), kContentsHeight);
    m_playhead->move(mvPlayheadX(m_master->position(), m_scale), m_playhead->y());
    horizontalScrollBar()->setValue(m_scale.px(anchorMs) - viewX);
    m_track->update();
    return next;
}

int MvMasterLayout::zoomIn(int anchorX)
{
    return setZoom(mvFinerMsPerPx(m_scale.msPerPx), anchorX);
}

int MvMasterLayout::zoomOut(int anchorX)
{
    return setZoom(mvCoarserMsPerPx(m_scale.msPerPx), anchorX);
}

int MvMasterLayout::zoomToFit()
{
    // The whole timeline, at least a second, in the view less a margin at its end.
    const int64_t total = qMax(1000, mvTotalLength(models()));
    const int64_t room = qMax(40, viewport()->width() - 40);
    const int zoom = setZoom(mvClampMsPerPx((total + room - 1) / room));
    horizontalScrollBar()->setValue(0);
    return zoom;
}

bool MvMasterLayout::wheelZoom(int angleDelta, Qt::KeyboardModifiers modifiers, int viewX)
{
    if (!(modifiers & Qt::ControlModifier) || angleDelta == 0)
        return false;
    if (angleDelta > 0)
        zoomIn(viewX);
    else
        zoomOut(viewX);
    return true;
}

void MvMasterLayout::wheelEvent(QWheelEvent* event)
{
    if (wheelZoom(event->angleDelta().y(), event->modifiers(), event->position().toPoint().x())) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

int MvMasterLayout::dragHover(const QString& text, QObject* source, const QPoint& pos)
{
    int marker = -1;
    std::vector<int> xs;
    std::vector<int> widths;
    for (const MvMasterBlock* b : std::as_const(m_blocks)) {
        xs.push_back(b->x());
        widths.push_back(b->width());
    }
    const auto boundaryBefore = [&](size_t index, const std::vector<int>& x,
                                    const std::vector<int>& w) {
        if (index < x.size())
            return x[index];
        return x.empty() ? 0 : x.back() + w.back();
    };
    if (m_figureIndex != 0 && text == QLatin1String("MvFinderBlock")) {
        marker = boundaryBefore(size_t(mvInsertIndex(xs, widths, pos.x())), xs, widths);
    } else if (m_figureIndex != 0 && text == QLatin1String("MvMasterBlock")) {
        MvMasterBlock* block = MvMasterBlock::fromDragSource(source);
        const qsizetype from = block && block->layout() == this ? m_blocks.indexOf(block) : -1;
        if (from >= 0 && m_selection.size() < 2) {
            // The blocks as they stand once the dragged one is taken out.
            std::vector<int> slides;
            for (const MvMasterBlock* b : std::as_const(m_blocks))
                slides.push_back(m_scale.px(b->block()->mSlide));
            const int to = mvMoveIndex(xs, widths, slides, static_cast<int>(from), pos.x());
            const int gap = widths[size_t(from)] + slides[size_t(from)];
            std::vector<int> restX;
            std::vector<int> restW;
            for (int i = 0; i < m_blocks.size(); ++i) {
                if (i == from)
                    continue;
                restX.push_back(i > from ? xs[size_t(i)] - gap : xs[size_t(i)]);
                restW.push_back(widths[size_t(i)]);
            }
            marker = boundaryBefore(size_t(to), restX, restW);
        } else if (from >= 0) {
            marker = boundaryBefore(size_t(mvInsertIndex(xs, widths, pos.x())), xs, widths);
        }
    }
    if (marker != m_dropMarkerX) {
        m_dropMarkerX = marker;
        showDropMarker();
    }
    return marker;
}

void MvMasterLayout::dragLeft()
{
    if (m_dropMarkerX < 0)
        return;
    m_dropMarkerX = -1;
    showDropMarker();
}

void MvMasterLayout::showDropMarker()
{
    // A line over the blocks (a child raised above them), from the track's top to its bottom.
    if (m_dropMarkerX < 0) {
        if (m_dropMarker)
            m_dropMarker->hide();
        return;
    }
    if (!m_dropMarker) {
        m_dropMarker = new QWidget(m_track);
        m_dropMarker->setObjectName(QStringLiteral("drop marker"));
        m_dropMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dropMarker->setAutoFillBackground(true);
        QPalette palette = m_dropMarker->palette();
        palette.setColor(QPalette::Window, mvDropMarkerColor());
        m_dropMarker->setPalette(palette);
    }
    m_dropMarker->setGeometry(m_dropMarkerX - 1, 24, 3, 59);
    m_dropMarker->raise();
    m_dropMarker->show();
}

bool MvMasterLayout::event(QEvent* event)
{
    // With blocks selected, Delete on the track is theirs, not the host's Edit > Delete (which
    // would take the whole figure).
    if (event->type() == QEvent::ShortcutOverride && !m_selection.isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            event->accept();
            return true;
        }
    }
    return QScrollArea::event(event);
}

void MvMasterLayout::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !m_selection.isEmpty()) {
        removeSelection();
        return;
    }
    // Zooming by key keeps the playhead where it is on the screen when it is in view.
    const int playheadViewX = m_playhead->x() + 4 - contentsX();
    const int anchor =
        playheadViewX >= 0 && playheadViewX < viewport()->width() ? playheadViewX : -1;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        zoomIn(anchor);
    else if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
        zoomOut(anchor);
    else if (key == Qt::Key_0)
        zoomToFit();
}

void MvMasterLayout::moveBlocksToTheirStarts(int from)
{
    // Blocks before `from` keep their starts; the walk only sums their lengths.
    int64_t end = 0;
    for (int i = 0; i < from && i < m_blocks.size(); ++i) {
        const MvBlock* m = m_blocks[i]->block();
        end += int64_t(m->mSlide) + m->mLength - m->mStart;
    }
    moveBlocksToTheirStarts(from, end);
}

void MvMasterLayout::moveBlocksToTheirStarts(int from, int64_t end)
{
    for (int i = from; i < m_blocks.size(); ++i) {
        MvMasterBlock* b = m_blocks[i];
        const MvBlock* m = b->block();
        const int64_t start = end + m->mSlide;
        end = start + int64_t(m->mLength) - m->mStart;
        b->move(m_scale.px(static_cast<int>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX))),
                b->y());
    }
}

void MvMasterLayout::placeHandles()
{
    if (!m_activeBlock)
        return;
    const int x = m_activeBlock->x();
    if (m_blend)
        m_blend->move(mvBlendHandlePos(x, m_activeBlock->block()->mBlendIn, m_scale));
    if (m_left)
        m_left->move(mvLeftAdjusterPos(x));
    if (m_right)
        m_right->move(mvRightAdjusterPos(x, m_activeBlock->width()));
}

void MvMasterLayout::relayout()
{
    // Every block takes the size of its timing, not only the selected ones: the active block
    // of a move need not be selected, and its crop handles still change its length.
    for (MvMasterBlock* b : std::as_const(m_blocks))
        b->updateSize();
    for (MvMasterBlock* b : std::as_const(m_selection))
        b->update();
    moveBlocksToTheirStarts();
    const int end = mvTotalLength(models());
    const int endPx = m_scale.px(end);
    if (endPx + 100 > m_contentsWidth) {
        resizeContents(endPx + 100, kContentsHeight);
        m_master->extendRange(0, end);
    }
    placeHandles();
    placeBlocks();
}

void MvMasterLayout::placeBlocks()
{
    if (m_placingHeld)
        return;
    m_chain.place(models());
    // The clips' foot contacts, for the bars under the blocks (worked out once per clip).
    for (MvBlock* b : models())
        mvFootContacts(b->mHandle);
    m_master->askForTrim();
    m_master->announceBlocksPlaced(this);
    // Every edit ends here: the next tick poses the figures again at the panel's position, so
    // the figure follows a drop, move, slide or removal without waiting for the time to move.
    m_master->reSkim();
}

void MvMasterLayout::setPlayhead(int ms, bool moveWidget)
{
    if (m_master->position() != ms)
        m_master->goSeek(ms, false, true);
    if (!moveWidget)
        return;
    const int x = mvPlayheadX(ms, m_scale);
    m_playhead->move(x, m_playhead->y());
    ensureContentXVisible(x);
}

int MvMasterLayout::dragLimitPx() const
{
    const DzTimeRange play = dzScene->getPlayRange();
    const DzTime length = qMax<DzTime>(0, play.getDuration());
    return qMax(m_scale.px(totalLength()), m_scale.pxOfTicks(play.getStart() + length));
}

void MvMasterLayout::scrubTo(int contentX, int limitPx)
{
    const int x = qBound(0, contentX, qMax(0, limitPx));
    setPlayhead(mvSnapMs(m_scale.ms(x)), true);
}

void MvMasterLayout::skim(int ms)
{
    m_master->goSkim(ms);
    ensureContentXVisible(mvPlayheadX(ms, m_scale));
}

MvMasterBlock* MvMasterLayout::insertBlock(int dropX, int dropY, const MvBlock& clip,
                                           bool noPreview)
{
    Q_UNUSED(dropY);
    MvTimelineEdit edit(m_master, figure(), MvTimelineText::insertVivBlock());
    // Nothing lies past the largest x: such a drop (a scene being read, a script's append) goes
    // after the last block without a look at every block.
    int index = static_cast<int>(m_blocks.size());
    if (dropX != INT_MAX) {
        std::vector<int> xs;
        std::vector<int> widths;
        for (const MvMasterBlock* b : std::as_const(m_blocks)) {
            xs.push_back(b->x());
            widths.push_back(b->width());
        }
        index = mvInsertIndex(xs, widths, dropX);
    }
    const bool heldAppend = m_placingHeld && dropX == INT_MAX;
    int64_t before = heldAppend ? m_heldEnd : 0;
    for (int i = 0; !heldAppend && i < index; ++i) {
        const MvBlock* b = m_blocks[i]->block();
        before += int64_t(b->mSlide) + b->mLength - b->mStart;
    }

    auto* block = new MvMasterBlock(this, cloneClip(clip), m_track);
    MvBlock* model = block->block();
    if (!noPreview) {
        const int64_t to = before + model->mSlide + block->duration() + kInsertClearMargin;
        clearKeys(*model, static_cast<int>(before), static_cast<int>(qMin<int64_t>(to, INT32_MAX)));
    }
    m_blocks.insert(index, block);
    block->move(0, kBlockY);
    moveBlocksToTheirStarts(index, before);
    // A block made in a track not shown yet shows (and is polished) with the track: only one
    // made in a shown track is shown here, as a scene opened with the pane closed makes many.
    if (block->isHidden())
        block->show();

    if (heldAppend) {
        m_heldEnd = before + model->mSlide + int64_t(model->mLength) - model->mStart;
        m_heldTotal = static_cast<int>(std::clamp<int64_t>(m_heldEnd, INT_MIN, INT_MAX));
        m_heldMaxTotal = m_heldAppended ? std::max(m_heldMaxTotal, m_heldTotal) : m_heldTotal;
        m_heldAppended = true;
    }
    const int total = heldAppend ? m_heldTotal : mvTotalLength(models());
    if (!heldAppend || m_blocks.size() == 1)
        resizeContents(m_scale.px(total) + 100, kContentsHeight);
    if (m_blocks.size() == 1)
        ensureContentXVisible(m_scale.px(total));
    if (!heldAppend)
        m_master->extendRange(0, total);

    setActiveBlock(nullptr);
    clearSelection();
    placeBlocks();
    return block;
}

MvMasterBlock* MvMasterLayout::insertAtPlayhead(const MvBlock& clip, bool noPreview)
{
    if (m_figureIndex == 0)
        return nullptr;
    // The playhead moving on past the block is part of the insert.
    MvTimelineEdit edit(m_master, figure(), MvTimelineText::insertVivBlock());
    // A clip put on from the library or a script takes the reorientation the options give now,
    // as a dropped one does, not the flags it was loaded with.
    std::unique_ptr<MvBlock> flagged = cloneClip(clip);
    flagged->mFlags = static_cast<uint32_t>(m_master->defaultFlags());
    MvMasterBlock* block = insertBlock(m_playhead->x(), kBlockY, *flagged, noPreview);
    block->show();
    setPlayhead(mvSnapMs(m_master->position() + block->duration()), true);
    return block;
}

void MvMasterLayout::clearKeys(MvBlock& block, int fromMs, int toMs)
{
    MvNode* r = record();
    DzNode* figure = r ? r->figure.data() : nullptr;
    // Without its clip the player would name the bones of whatever it played last.
    if (!figure || !clipList(block.mHandle))
        return;
    // Loads the clip into the player so that getNodeRotation can answer for its bones; no time is
    // advanced.
    MvBlock::play(&block, 0, -1);
    advancePlayer(0);
    const DzTimeRange range(mvMsToTicks(fromMs), mvMsToTicks(toMs));
    // A std::function, because the lambda calls itself for the children. Children are visited even
    // when their parent isn't driven by the clip.
    std::function<void(DzNode*)> walk = [&](DzNode* node) {
        const QByteArray name = node->objectName().toLatin1();
        float angle = 0;
        float axis[3] = {0, 0, 0};
        // Only the returned yes or no matters; the angle and axis are thrown away.
        if (getNodeRotation(std::string_view(name.constData(), size_t(name.size())), &angle, axis))
            node->clearAnimData(range);
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            walk(node->getNodeChild(i));
    };
    walk(figure);
}

void MvMasterLayout::holdPlacing(bool held)
{
    if (held && !m_placingHeld) {
        m_heldEnd = 0;
        for (const MvMasterBlock* b : std::as_const(m_blocks)) {
            const MvBlock* m = b->block();
            m_heldEnd += int64_t(m->mSlide) + m->mLength - m->mStart;
        }
        m_heldAppended = false;
    }
    if (!held && m_placingHeld && m_heldAppended) {
        // What the appends left undone: the last one's contents width, every one's range.
        resizeContents(m_scale.px(m_heldTotal) + 100, kContentsHeight);
        m_master->extendRange(0, m_heldMaxTotal);
        m_heldAppended = false;
    }
    m_placingHeld = held;
}

void MvMasterLayout::clearBlocks()
{
    setActiveBlock(nullptr);
    clearSelection();
    // A widget made since the event loop last ran still has its polish request posted, and
    // deleting it searches every posted event for its own (the square of the block count for
    // a scene opened over another): the requests go out first, in one pass.
    if (m_blocks.size() > 1)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    for (MvMasterBlock* b : std::as_const(m_blocks))
        delete b;
    m_blocks.clear();
}

void MvMasterLayout::restoreBlocks(const std::vector<MvBlock>& blocks, const QList<int>& selection,
                                   int active)
{
    setActiveBlock(nullptr);
    clearSelection();
    // The widgets there are reused in order; only the count changes.
    while (m_blocks.size() > static_cast<qsizetype>(blocks.size())) {
        MvMasterBlock* b = m_blocks.takeLast();
        b->hide();
        b->dispose();
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i < size_t(m_blocks.size())) {
            MvMasterBlock* b = m_blocks[static_cast<qsizetype>(i)];
            *b->block() = blocks[i];
            b->update();
            continue;
        }
        auto* b = new MvMasterBlock(this, std::make_unique<MvBlock>(blocks[i]), m_track);
        b->move(0, kBlockY);
        m_blocks.append(b);
        // As insertBlock: in a track not shown yet, the block shows with it.
        if (b->isHidden())
            b->show();
    }
    for (MvMasterBlock* b : std::as_const(m_blocks))
        b->updateSize();
    moveBlocksToTheirStarts();
    const int total = mvTotalLength(models());
    resizeContents(m_scale.px(total) + 100, kContentsHeight);
    for (int i : selection) {
        if (i >= 0 && i < m_blocks.size())
            addToSelection(m_blocks[i]);
    }
    if (active >= 0 && active < m_blocks.size())
        setActiveBlock(m_blocks[active]);
    // The placements come back as they were recorded, not worked out again.
    m_track->update();
    emit m_master->trimWanted();
    emit m_master->blocksPlaced(this);
}
namespace {
// The contact bars: the right foot's darker than the left's, both in the blocks' blue.
QColor mvContactColor(int side)
{
    return side == 0 ? QColor(38, 72, 140) : QColor(128, 168, 238);
}
} // namespace

void MvMasterLayout::drawContents(QPainter& p, const QRect&)
{
    const int w = qMax(m_contentsWidth, viewport()->width());
    const int h = m_contentsHeight;
    const DzTime animEnd = dzScene->getAnimRange().getEnd();
    const int e = m_scale.pxOfTicks(animEnd);

    p.fillRect(0, 0, w, h, m_track->palette().color(QPalette::Window));
    p.fillRect(0, 23, w, 60, Qt::white);
    p.setPen(mvGray());
    p.drawLine(0, 23, w, 23);
    p.drawLine(0, 83, w, 83);
    p.drawLine(0, 23, 0, 83);

    p.fillRect(e, 24, w, 59, mvShadedWhite());

    const int step = mvRulerStepMs(m_scale.msPerPx);
    for (int64_t t = step; t <= INT32_MAX; t += step) {
        const int x = m_scale.px(static_cast<int>(t));
        if (x >= w)
            break;
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(x, 6), QPoint(x + 39, 25)), Qt::AlignLeft,
                   mvRulerLabel(static_cast<int>(t)));
        p.setPen(x > e ? mvDarkGray() : mvGray());
        p.drawLine(x, 23, x, 83);
    }

    p.setPen(mvDarkGray());
    for (int x = e - 1; x <= e + 1; ++x)
        p.drawLine(x, 23, x, 83);

    // Under each block, where the clip has each foot on the ground: right above, left below.
    for (const MvMasterBlock* b : std::as_const(m_blocks)) {
        if (b->isHidden())
            continue;
        const int y = b->y() + b->height() + 1;
        for (int side = 0; side < 2; ++side) {
            for (const auto& [from, to] : mvContactRuns(*b->block(), side, m_scale))
                p.fillRect(b->x() + from, y + 3 * side, to - from, 2, mvContactColor(side));
        }
    }
}

// A press at y 13 to 29 scrubs and leaves the active block and selection alone; a press elsewhere
// on the contents drops both.
void MvMasterLayout::pointerPressed(const QPoint& contentPos)
{
    // The contents never scroll vertically, so contents y is view y.
    const int y = contentPos.y();
    if (y >= kRulerTop && y < kRulerBottom) {
        m_scrubbing = true;
        // Taken once for the whole drag, so the limit stays put even if the scene's range changes
        // during it.
        m_scrubLimitPx = dragLimitPx();
        scrubTo(contentPos.x(), m_scrubLimitPx);
        return;
    }
    setActiveBlock(nullptr);
    clearSelection();
}

void MvMasterLayout::pointerMoved(const QPoint& contentPos)
{
    if (m_scrubbing)
        scrubTo(contentPos.x(), m_scrubLimitPx);
}

void MvMasterLayout::pointerReleased(const QPoint&)
{
    m_scrubbing = false;
}
