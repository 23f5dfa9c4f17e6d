#pragma once
// The pad's links to the rest of the system, one small function each: the main pane's live
// playback and tick, the clip of a dragged library tile or timeline block, and the popup menus.
// Everything the pad needs from other areas goes through here.

#include <QList>
#include <QPoint>

class DzNode;
namespace vivengine {
class MvBlock;
}
class QAction;
class QMenu;
class QObject;

// Live playback through the main pane (MvMixerPane::playLive / recordLive; nothing without a main
// pane): play the clip player's current clip on the selected figure at rate (0 stops it), without
// or with recording.
void mvPadPlayLive(float rate);
void mvPadRecordLive(float rate);
// Runs the main pane's tick (animUpdate) once at once: replayed strokes have no event loop
// between their samples.
void mvPadRunMainTick();

// The main pane's recording as the pad's strokes follow it: whether it records or has been asked
// to, the frames it holds, the elapsed ms of frame i (0 outside), and the bones it records.
bool mvPadRecordingActive();
int mvPadRecordedFrames();
int mvPadRecordedFrameStep(int i);
QList<DzNode*> mvPadRecordedBones();
// Runs the main pane's ticks at once until a live playback switched off (playLive(0)) has taken
// effect, so a finished recording is written as keys (and offered as a clip) now, while the
// stroke's undo hold is open, rather than at the next tick after it closed. Nothing while a tick
// is running or without a main pane.
void mvPadFinishLivePlayback();
// Frame filling: advances the clip player by ms x rate and writes its pose onto the primary
// selection's figure as keys at the scene time (as a recorded frame is written; no preview, no
// recording). False when there is no main pane, no skimming, or no figure to pose.
bool mvPadKeyLivePose(int ms, float rate);

// The last request made through mvPadPlayLive / mvPadRecordLive and how many there were; shown
// by scripts and checked by tests.
struct MvPadLiveRequest
{
    float rate = 0.0f;
    bool record = false;
    int count = 0;
};
const MvPadLiveRequest& mvPadLastLiveRequest();

// A drag's source as the pad sees it. isBlock: the source is a library tile ("MvFinderBlock") or
// a timeline block ("MvMasterBlock") of this system; clip: the clip to make a dot of (may be null
// for a tile whose file could not be read). Sources that are not ours (null for a drag from
// another application, or any other widget) give isBlock false.
struct MvPadDragClip
{
    bool isBlock = false;
    vivengine::MvBlock* clip = nullptr;
};
MvPadDragClip mvPadLibraryTileClip(QObject* source);
MvPadDragClip mvPadTimelineBlockClip(QObject* source);

// Runs a popup menu at a global position and gives the chosen action (null when none). Tests
// install a runner that answers without showing anything; null puts back QMenu::exec.
using MvPadMenuRunner = QAction* (*)(QMenu* menu, const QPoint& globalPos);
QAction* mvPadRunMenu(QMenu* menu, const QPoint& globalPos);
void mvPadSetMenuRunner(MvPadMenuRunner runner);
