#pragma once

#include "mvmasterscript.h"
#include "mvnode.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class DzNode;
class DzNodeMenu;
namespace vivengine {
class MvBlock;
}
class MvMasterBlock;
class MvMasterLayout;
class MvTimelineEdit;
class QCheckBox;
class QHBoxLayout;
class QStackedWidget;
class QToolButton;
struct MvRecordBuffers;

// The timeline panel ("MvMaster"): one vivTimeline per figure, shown one at a time in a stack
// under a row of controls (figure chooser, evaluation switch, offset tool, move/slide mode and
// the transport). It keeps a record (MvNode) and a track view (MvMasterLayout) per figure ever
// shown; index 0 is the record of no figure.
//
// Time: the panel's position (ms) follows the scene time through seeks (goSeek) and moves ahead
// of it through pointer previews (goSkim). A seek makes seekPosition equal position, and the
// next evaluation writes the figures' poses as keys at that time; a skim makes them differ, and
// the next evaluation writes the pose at the scene's current time as a preview that is undone
// once previewing stops.
//
// The panel does not tick by itself: the main pane connects evaluationTickWanted() to its tick
// and trimWanted() to its delayed total-time trim.
class MvMaster : public QWidget
{
    Q_OBJECT
public:
    static constexpr uint32_t kNoTick = 0xFFFFFFFFu;

    explicit MvMaster(QWidget* parent = nullptr);
    ~MvMaster() override;

    // A join or crop wrote the clip file at path: tells whoever shows clip files
    // (clipFileWritten).
    void announceClipFile(const QString& path) { emit clipFileWritten(path); }
    // A layout's timeline changed: the scene's total time may be trimmed (trimWanted).
    void askForTrim() { emit trimWanted(); }
    // A layout's placement chain was run again (blocksPlaced).
    void announceBlocksPlaced(MvMasterLayout* layout) { emit blocksPlaced(layout); }

    // Options (the main pane keeps them as pane settings).
    bool doSkimming() const { return m_doSkimming; }
    void setDoSkimming(bool on) { m_doSkimming = on; }
    bool trimTimeline() const { return m_trimTimeline; }
    void setTrimTimeline(bool on) { m_trimTimeline = on; }
    bool maskFingers() const { return m_maskFingers; }
    void setMaskFingers(bool on) { m_maskFingers = on; }
    // "Plant Feet": feet planted on both sides of a join stay where they stand through it, and
    // the outgoing block carries on moving through its fade (mvplantfeet.h). Off, evaluation is
    // the plain cross-fade from the previous block's end pose. Switching poses the figures again
    // at the next tick and emits plantFeetChanged.
    bool plantFeet() const { return m_plantFeet; }
    void setPlantFeet(bool on);
    // Reorientation flags given to clips loaded from now on (Hor 1, Facing 4, IHor 8).
    int defaultFlags() const { return m_defaultFlags; }
    void setDefaultFlags(int flags);

    // Transport state.
    int position() const { return m_position; }
    int seekPosition() const { return m_seekPosition; }
    bool isPlaying() const { return m_playing; }
    bool evalPending() const { return m_evalPending; }
    bool loop() const { return m_loop; }
    bool isActive() const { return m_active; }
    uint32_t lastTick() const { return m_lastTick; }
    // The pointer is over a block: previews are not restored meanwhile.
    bool overBlock() const { return m_overBlock; }
    void setOverBlock(bool on) { m_overBlock = on; }

    // Records and layouts. A record pointer stays valid until the reset drops its record.
    int figureCount() const { return static_cast<int>(m_figures.size()); }
    // The record of a figure (null finds index 0's), or null when there is none.
    MvNode* figureRecord(DzNode* figure);
    int figureIndexOf(DzNode* figure) const;
    // The same, also for a figure out of the scene whose record is kept for its return (an undo
    // or redo of taking it out or adding it brings it back with its timeline, offsets and heel);
    // -1 when there is none.
    int figureIndexKept(DzNode* figure) const;
    MvNode* figureRecordKept(DzNode* figure);
    // The record of an index, or null outside the table.
    MvNode* figureRecord(int index);
    MvMasterLayout* layout(int index) const;
    MvMasterLayout* currentLayout() const { return m_currentLayout; }
    // The record of the current layout.
    MvNode* currentRecord();
    // The longest totalLength over all layouts (ms).
    int longestTimeline() const;
    // Drops every figure but index 0 (when the host starts clearing the scene).
    void reset();
    // The layouts of a figure index (one, but a stored scene may bring more or none); empty
    // outside the table.
    const std::vector<MvMasterLayout*>& layoutsOf(int index) const;
    // Rebuilding the tables from a stored scene: beginRebuild resizes them to `records` (records
    // kept keep their values, added ones start fresh) and destroys every layout; addLayout makes
    // one more empty layout for an index (below the size given); endRebuild gives every index
    // that got none an empty layout and raises index 0.
    void beginRebuild(int records);
    MvMasterLayout* addLayout(int index);
    void endRebuild();

    // Evaluation. evaluateAll poses every figure at the panel's position; evaluateLayout poses
    // one layout's figure at timeline time t and says whether a block or gap covered t (false,
    // leaving the figure as it is, also when the block's clip is no longer in the store).
    void evaluateAll();
    bool evaluateLayout(MvMasterLayout* layout, int t);
    // The tick when nothing is to be evaluated: counts previews down and restores them (not while
    // the pointer is over a block), and keeps the rotational offset tool live.
    void idleTick(int elapsedMs);
    // The player's pose onto a record's figure (see mvApplyPose), with the panel's finger mask.
    void applyPose(MvNode& record, int t, int countdown, MvRecordBuffers* buffers = nullptr);

    // Lets the scene's animation range include [startMs, endMs]; the play range follows when it
    // was equal to the animation range.
    void extendRange(int startMs, int endMs);

    // The character rotational offset tool: on needs a current figure (otherwise the message "No
    // Skeleton Selected" and the tool stays off).
    bool rotateTool() const { return m_rotateTool; }
    int toolTime() const { return m_toolTime; }
    void setRotateTool(bool on);
    // The tool on from now whatever the "rotate" button shows: the current figure's references
    // captured again and the tool time set to the position. Needs a current figure (the tools'
    // MvRotOffsetTool checks it).
    void restartRotateTool();

    // Controls, for the pane and for tests.
    DzNodeMenu* nodeMenu() const { return m_nodeMenu; }
    QCheckBox* activeBox() const { return m_activeBox; }
    QToolButton* rotateButton() const { return m_rotateButton; }
    QToolButton* slideButton() const { return m_slideButton; }
    QToolButton* loopButton() const { return m_loopButton; }
    QToolButton* startButton() const { return m_startButton; }
    QToolButton* playButton() const { return m_playButton; }
    QToolButton* endButton() const { return m_endButton; }
    QToolButton* splitButton() const { return m_splitButton; }
    QToolButton* joinButton() const { return m_joinButton; }
    QToolButton* cropButton() const { return m_cropButton; }
    QToolButton* fitButton() const { return m_fitButton; }
    // The row of controls, which the editing commands extend.
    QHBoxLayout* controlRow() const { return m_row; }
    QStackedWidget* stack() const { return m_stack; }
    // The figures offered by the chooser, as the last refresh found them.
    QList<DzNode*> figureList() const;

    // The object scripts reach for this panel (MvMasterScript, made beside it by the main
    // pane); null until one is made.
    MvMasterScript* script() const { return m_script; }
    void setScript(MvMasterScript* script) { m_script = script; }

    // The zoom of the timeline shown (the current figure's): ms a pixel, 25 at the start;
    // zoomToFit shows the whole timeline in the view and returns its zoom. Each figure keeps its
    // own zoom, and the pane keeps them with its settings (MvMasterScript::setZoom sets one).
    int zoom() const;
    int zoomToFit();
    // The zooms by figure name: of every figure's timeline now, over those stored (the pane's
    // settings), which a figure of that name takes when its timeline is made.
    QHash<QString, int> figureZooms() const;
    void setStoredZooms(const QHash<QString, int>& zooms) { m_storedZooms = zooms; }

public slots:
    void goActive(bool on);
    void goLoop();
    void goBack();
    void goPlay();
    void goStop();
    void goForward();
    void goSeek(int ms);
    void goSeek(int ms, bool updatePlayhead);
    void goSeek(int ms, bool updatePlayhead, bool do_update_scene);
    void goSkim(int ms);
    void reSkim();
    // Split, join and crop on the current timeline (mvblockcommands.h).
    void handleSplit();
    void handleJoin();
    void handleCrop();
    void activateNode(DzNode* node);
    void selectNode(DzNode* node);
    void refresh();
    void nodeRemoved(DzNode* node);
    void rotOffsetToolClicked();
    void slideClicked();
    // Baking: steps through the scene's animation range from time 0, frame by frame (the range
    // read again before each step), and evaluates every timeline at each frame, which writes each
    // figure's pose as keys there. Nothing for a range that ends below one tick. Asks nothing,
    // makes one undo step "Bake vivTimelines" of every key it wrote, leaves the scene time where
    // it was; emits bakeProgress after each frame (stopBake ends it there).
    void bakeTimelines();
    // Ends a running bakeTimelines after the frame it is on (from a slot of its bakeProgress).
    void stopBake();

signals:
    // The rotational offset tool went on or off.
    void rotateToolChanged(bool on);
    // bakeTimelines made `done` frames of the `total` the animation range holds now.
    void bakeProgress(int done, int total);
    // A seek wants the figures posed now, before the scene time moves.
    void evaluationTickWanted();
    // The timelines changed: the scene's total time may be trimmed (after a delay).
    void trimWanted();
    // A layout's placement chain was run again (after every edit of its blocks).
    void blocksPlaced(MvMasterLayout* layout);
    // A join or crop wrote a new clip file (its absolute path).
    void clipFileWritten(const QString& path);
    void plantFeetChanged(bool on);

private:
    void buildControls();
    void setPlayingState(bool on);
    void scenePlaybackFinished();
    // Opens the offset tool's step on the figure.
    void beginToolEdit(DzNode* figure);
    // Links a figure back to the record kept for it when it left the scene.
    void relinkFigure(DzNode* figure);

    bool m_doSkimming = true;
    bool m_trimTimeline = true;
    bool m_maskFingers = false;
    bool m_plantFeet = true;
    int m_defaultFlags = 13;
    bool m_rotateTool = false;
    int m_toolTime = 0;
    int m_position = 0;
    int m_seekPosition = 0;
    bool m_bakeStopped = false;
    bool m_playing = false;
    bool m_evalPending = false;
    bool m_loop = true;
    uint32_t m_lastTick = kNoTick;
    bool m_active = true;
    bool m_overBlock = false;
    bool m_seeking = false; // goSeek pauses and restarts playback itself

    DzNodeMenu* m_nodeMenu = nullptr;
    QCheckBox* m_activeBox = nullptr;
    QToolButton* m_rotateButton = nullptr;
    QToolButton* m_slideButton = nullptr;
    QToolButton* m_loopButton = nullptr;
    QToolButton* m_startButton = nullptr;
    QToolButton* m_playButton = nullptr;
    QToolButton* m_endButton = nullptr;
    QToolButton* m_splitButton = nullptr;
    QToolButton* m_joinButton = nullptr;
    QToolButton* m_cropButton = nullptr;
    QToolButton* m_fitButton = nullptr;
    QHBoxLayout* m_row = nullptr;
    QStackedWidget* m_stack = nullptr;
    MvMasterLayout* m_currentLayout = nullptr;
    // Per figure index: its layouts (always exactly one) and its record. A deque keeps records
    // where they are while new ones are added.
    std::vector<std::vector<MvMasterLayout*>> m_layouts;
    std::deque<MvNode> m_figures;
    QList<QPointer<DzNode>> m_figureList;
    QPointer<MvMasterScript> m_script;
    // Records of figures that left the scene, by index, while the figure lives (an undo step
    // holds it).
    QMap<int, QPointer<DzNode>> m_departed;
    // The rotational offset tool's session, one step from its start to its end.
    std::unique_ptr<MvTimelineEdit> m_toolEdit;
    QHash<QString, int> m_storedZooms;
};
