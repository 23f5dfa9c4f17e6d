#pragma once

#include "dztime.h"
#include "mvblockchain.h"
#include "mvtimescale.h"

#include <QList>
#include <QScrollArea>

#include <vector>

namespace vivengine {
class MvBlock;
}
class MvMaster;
class MvMasterBlend;
class MvMasterBlock;
class MvMasterLAdjuster;
class MvMasterPlayhead;
class MvMasterRAdjuster;
class MvMasterTrack;
struct MvNode;
class DzNode;

// One figure's vivTimeline on screen: a horizontally scrolling track of placed blocks above a
// ruler of seconds, with the playhead and, on the active block, the blend and crop handles.
//
// Coordinates: every child (blocks, playhead, handles) lives on the contents widget, in contents
// coordinates: x grows with time at the view's scale, 25 ms a pixel (40 a second) at the start
// (see mvtimescale.h); the zoom changes it. The contents x of the view's left edge is the
// horizontal scroll value; view x = contents x - contentsX().
//
// The layout owns its block widgets (and through them each block's MvBlock) and its handles.
class MvMasterLayout : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kBlockY = 37;
    static constexpr int kBlockHeight = 28;
    static constexpr int kContentsHeight = 60;
    // The ruler band, in view y: a press there scrubs the time.
    static constexpr int kRulerTop = 13;
    static constexpr int kRulerBottom = 30; // exclusive

    MvMasterLayout(MvMaster* master, QWidget* parent = nullptr);
    ~MvMasterLayout() override;

    MvMaster* master() const { return m_master; }

    // Zoom: the scale the track is drawn at, whole ms a pixel (25 at the start). setZoom keeps
    // the time under view x anchorX where it is (-1: the view's left edge), lays the track out
    // again and returns the scale it took (kept within the limits). zoomIn and zoomOut go one
    // step finer or coarser (the keys + and -, Ctrl+wheel); zoomToFit shows the whole timeline
    // (at least a second) in the view (the key 0 and the "Zoom to Fit" button).
    const MvTrackScale& scale() const { return m_scale; }
    int zoom() const { return m_scale.msPerPx; }
    int setZoom(int msPerPx, int anchorX = -1);
    int zoomIn(int anchorX = -1);
    int zoomOut(int anchorX = -1);
    int zoomToFit();
    // The pointer's wheel over the view: with Control a zoom step about the pointer per notch;
    // true when it zoomed.
    bool wheelZoom(int angleDelta, Qt::KeyboardModifiers modifiers, int viewX);

    // Where a tile or block dragged over the track would land, as contents x (a marker the track
    // draws), or -1 for none. dragHover works it out for the payload as dropText would act on it
    // and returns it; dragLeft (the drag left or ended) takes the marker away.
    int dropMarkerX() const { return m_dropMarkerX; }
    int dragHover(const QString& text, QObject* source, const QPoint& pos);
    void dragLeft();
    // Index of the figure record in the panel; -1 until the panel sets it.
    int figureIndex() const { return m_figureIndex; }
    void setFigureIndex(int index) { m_figureIndex = index; }
    // The record of this layout's figure, or null while the index is unset.
    MvNode* record() const;
    // The record's figure, or null.
    DzNode* figure() const;

    // The blocks in time order, and their models in the same order.
    const QList<MvMasterBlock*>& blocks() const { return m_blocks; }
    std::vector<vivengine::MvBlock*> models() const;
    // The same, kept from one call to the next while the blocks are the same ones (evaluation
    // asks at every frame, and a long timeline has hundreds). Valid until the next call.
    const std::vector<vivengine::MvBlock*>& currentModels() const;
    // The last block's end in ms; 0 when empty or when the record has no figure.
    int totalLength() const;

    // Active block and selection. The active block carries the handles and takes the keys; the
    // selection keeps the order blocks were selected in, each block at most once.
    MvMasterBlock* activeBlock() const { return m_activeBlock; }
    const QList<MvMasterBlock*>& selection() const { return m_selection; }
    // Makes the block (one of this layout's, or null for none) the active one; the handles are
    // shown only while the selection is empty or holds just that block.
    void setActiveBlock(MvMasterBlock* block);
    void clearSelection();
    void addToSelection(MvMasterBlock* block);
    bool isSelected(const MvMasterBlock* block) const;
    // trunc(mLength * mSpeed) of each selected block, taken when the parameters dialog opens.
    QList<int> baseLengths;

    MvMasterPlayhead* playhead() const { return m_playhead; }
    MvMasterBlend* blendHandle() const { return m_blend; }
    MvMasterLAdjuster* leftAdjuster() const { return m_left; }
    MvMasterRAdjuster* rightAdjuster() const { return m_right; }
    // A blend or crop handle is being dragged (evaluation then does not cue the previous block).
    bool isAdjusting() const { return m_adjusting; }
    void setAdjusting(bool on) { m_adjusting = on; }
    // The pointer is pressed in the ruler band.
    bool isScrubbing() const { return m_scrubbing; }

    // The contents: their logical size (width = the timeline's end in pixels + 100 once blocks
    // are placed, height 60), the widget that shows them, and the scroll position.
    int contentsWidth() const { return m_contentsWidth; }
    int contentsHeight() const { return m_contentsHeight; }
    void resizeContents(int w, int h);
    int contentsX() const;
    MvMasterTrack* track() const { return m_track; }
    // Scrolls as little as needed to show contents x.
    void ensureContentXVisible(int x);

    // Puts every widget where the model says (after a change of a block's timing) and runs
    // placeBlocks.
    void relayout();
    // The placement chain over the blocks; repaints when the animation range grew since the
    // last repaint and asks the panel for a delayed trim of the scene's total time.
    void placeBlocks();
    // While held, placeBlocks does nothing: a scene being read inserts all its blocks first and
    // then places them (placing after every insert costs the square of the block count).
    // Blocks appended meanwhile (insertBlock at INT_MAX) find their start from a running end,
    // and the contents width and animation range follow once, at the release.
    void holdPlacing(bool held);

    // Moves the panel to ms when it is elsewhere (a seek that also moves the scene time); with
    // moveWidget the playhead goes to ms and is scrolled into view.
    void setPlayhead(int ms, bool moveWidget);
    // Playhead dragging and ruler scrubbing: the contents x clamped to [0, limitPx], turned
    // into ms, snapped to a frame, and set as the playhead.
    void scrubTo(int contentX, int limitPx);
    // The drag limit in pixels: the larger of the timeline's length and the scene's play range
    // end (a negative range length counts as 0).
    int dragLimitPx() const;
    // A pointer preview at ms (see MvMaster::goSkim), scrolling the view to show it.
    void skim(int ms);

    // Inserts a copy of clip as a new block, before the first block whose centre lies right of
    // dropX (contents x); unless noPreview, first clears the figure's keys over the span the
    // block will take. Returns the new block.
    MvMasterBlock* insertBlock(int dropX, int dropY, const vivengine::MvBlock& clip,
                               bool noPreview);
    // Inserts at the playhead, with the panel's default flags, and moves the playhead (and the
    // scene time) on by the block's duration. Null, changing nothing, on the timeline of no
    // figure (index 0).
    MvMasterBlock* insertAtPlayhead(const vivengine::MvBlock& clip, bool noPreview);
    // Clears the figure's keys over [fromMs, toMs] on every node the block's clip drives (all the
    // node's own channels). Nothing without a figure or without the block's clip.
    void clearKeys(vivengine::MvBlock& block, int fromMs, int toMs);
    // Destroys every block (the panel's reset).
    void clearBlocks();
    // Puts the timeline back as an undo step recorded it: these blocks in order, the selection
    // and the active block by index (-1 for none), each block with the placement it had. Lays
    // them out, but poses no figure: the step puts the keys back itself.
    void restoreBlocks(const std::vector<vivengine::MvBlock>& blocks, const QList<int>& selection,
                       int active);

    // Editing (mvmasterlayoutedit.cpp). Positions are contents coordinates.
    //
    // A drop on the track view (payload text, drag source, drop point): on the timeline of no
    // figure the message "No skeleton selected"; "MvMasterBlock" from one of this timeline's
    // blocks moves it (with two or more blocks selected, the selection moves as a group);
    // "MvFinderBlock" from a library tile with a clip puts the clip there (dropClip). Other
    // texts, and block texts from other sources (another application, another widget, a block
    // of another timeline), change nothing. True when the drop was acted on.
    bool dropText(const QString& text, QObject* source, const QPoint& pos);
    // A library clip dropped at pos: the clip takes the panel's default flags and is inserted
    // with key clearing. Null (nothing changed) on the timeline of no figure.
    MvMasterBlock* dropClip(vivengine::MvBlock& clip, const QPoint& pos);
    // Moves one of this timeline's blocks to dropX (see mvMoveIndex); it keeps its mSlide and
    // becomes the active block.
    void moveBlock(int dropX, int dropY, MvMasterBlock* block);
    // Moves the selected blocks, in timeline order, to dropX one after another.
    void moveSelection(int dropX);
    // Takes a block off the timeline: ends any preview at once, clears the figure's keys over
    // every block's span, closes the gap and hides the block (it is destroyed once nothing
    // runs on it any more). False, changing nothing, for a block that is not on this timeline.
    bool removeBlock(MvMasterBlock* block);
    // Removes every selected block, the last selected first (the Delete key).
    void removeSelection();
    // Poses the figures again at the scene's current time (after an edit that changes the pose
    // but not the timing).
    void reEvaluate();

public slots:
    // The block parameters dialog's slots: each sets the value on every selected block.
    // Reorientation flags (then placeBlocks).
    void flagsHor(bool on);
    void flagsFacing(bool on);
    void flagsIHor(bool on);
    // Speed in percent: mSpeed = value / 100, mLength = trunc(base length / mSpeed), the base
    // lengths being those taken when the dialog opened (baseLengths), else the block's
    // trunc(mLength * mSpeed) now. Then relayout.
    void speedChanged(int percent);
    // Cross-fade between passes, ms; then relayout.
    void iblend_vChanged(int ms);
    // Facing offset (degrees) and position offsets; then relayout and a re-evaluation.
    void rotyOffsetChanged(int degrees);
    void posxOffsetChanged(int value);
    void posyOffsetChanged(int value);
    void poszOffsetChanged(int value);
    void mirrorChanged(bool on);

public:
    // Takes baseLengths from the selection.
    void takeBaseLengths();
    // What opening the parameters dialog does first: ends every figure's preview without
    // putting anything back, and takes baseLengths.
    void prepareParameters();

    // What the track view draws behind the blocks (see MvMasterTrack::paintEvent).
    void drawContents(QPainter& p, const QRect& clip);

    // Pointer handling of the contents (view y decides the ruler band).
    void pointerPressed(const QPoint& contentPos);
    void pointerMoved(const QPoint& contentPos);
    void pointerReleased(const QPoint& contentPos);

protected:
    bool event(QEvent* event) override;
    // Delete and Backspace remove the selected blocks (one undo step).
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeHandles();
    void moveBlocksToTheirStarts(int from = 0);
    // The same, given where the block before `from` ends (ms).
    void moveBlocksToTheirStarts(int from, int64_t end);
    void fitTrackHeight();
    void showDropMarker();

    MvMaster* m_master;
    MvMasterTrack* m_track;
    int m_figureIndex = -1;
    QList<MvMasterBlock*> m_blocks;
    MvMasterBlock* m_activeBlock = nullptr;
    QList<MvMasterBlock*> m_selection;
    MvMasterPlayhead* m_playhead = nullptr;
    MvMasterBlend* m_blend = nullptr;
    MvMasterLAdjuster* m_left = nullptr;
    MvMasterRAdjuster* m_right = nullptr;
    bool m_adjusting = false;
    bool m_placingHeld = false;
    // While held: the end of the blocks so far (ms) and the totals the appends reached.
    int64_t m_heldEnd = 0;
    int m_heldTotal = 0;
    int m_heldMaxTotal = 0;
    bool m_heldAppended = false;
    // The placement chain, walked again from the first block an edit changed.
    MvPlacementChain m_chain;
    mutable QList<MvMasterBlock*> m_modelsOf; // the blocks m_models was made from
    mutable std::vector<vivengine::MvBlock*> m_models;
    bool m_scrubbing = false;
    int m_scrubLimitPx = 0;
    int m_contentsWidth = 100;
    int m_contentsHeight = kContentsHeight;
    MvTrackScale m_scale;
    int m_dropMarkerX = -1;
    QWidget* m_dropMarker = nullptr;
};
