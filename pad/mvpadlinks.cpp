/*
 * Passes the pad's requests on to the main pane, its master, the clip player and the clip store.
 * The main pane is looked up afresh for each request, and without one a query gives a neutral
 * answer (false, 0 or an empty list). Live requests share one path that notes them before
 * forwarding them. Frame filling takes another route: it moves the player itself and writes the
 * pose through the master, with no pane tick.
 */
#include "mvpadlinks.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "fixed.h"
#include "mvfinderblock.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmixerpane.h"
#include "mvnode.h"
#include "mvtimescale.h"
#include "player.h"

#include <QMenu>

using namespace vivengine;

namespace {

MvPadLiveRequest gLastLive;
MvPadMenuRunner gMenuRunner = nullptr;

void requestLive(float rate, bool record)
{
    // The request is noted before the pane is looked up, so its rate and count can be read back
    // even when no pane took it.
    gLastLive.rate = rate;
    gLastLive.record = record;
    ++gLastLive.count;
    if (MvMixerPane* pane = MvMixerPane::instance()) {
        if (record)
            pane->recordLive(rate);
        else
            pane->playLive(rate);
    }
}

} // namespace

void mvPadPlayLive(float rate)
{
    requestLive(rate, false);
}

void mvPadRecordLive(float rate)
{
    requestLive(rate, true);
}

void mvPadRunMainTick()
{
    if (MvMixerPane* pane = MvMixerPane::instance())
        pane->animUpdate();
}

bool mvPadRecordingActive()
{
    const MvMixerPane* pane = MvMixerPane::instance();
    // A request that no tick has taken yet counts as well, so recording reads as active from the
    // moment it is asked for.
    return pane && (pane->isRecording() || pane->recordRequest());
}

int mvPadRecordedFrames()
{
    const MvMixerPane* pane = MvMixerPane::instance();
    return pane ? int(pane->frameSteps().size()) : 0;
}

int mvPadRecordedFrameStep(int i)
{
    const MvMixerPane* pane = MvMixerPane::instance();
    return pane && i >= 0 && i < pane->frameSteps().size() ? pane->frameSteps().at(i) : 0;
}

QList<DzNode*> mvPadRecordedBones()
{
    const MvMixerPane* pane = MvMixerPane::instance();
    return pane ? pane->recordedBones() : QList<DzNode*>();
}

void mvPadFinishLivePlayback()
{
    MvMixerPane* pane = MvMixerPane::instance();
    // A tick that evaluates a pending timeline returns before it looks at the recording, so a
    // few may be needed; the request is taken by the first that gets that far.
    for (int i = 0; pane && i < 4 && !MvMixerPane::isBusy(); ++i) {
        // True only when both flags are false. With the request off but recording still on, the
        // flags differ and another tick is run to end the recording.
        if (pane->recordRequest() == pane->isRecording() && !pane->isRecording())
            return;
        pane->animUpdate();
        // Looked up again after each tick, so the loop ends if the tick left no main pane.
        pane = MvMixerPane::instance();
    }
}

bool mvPadKeyLivePose(int ms, float rate)
{
    MvMixerPane* pane = MvMixerPane::instance();
    MvMaster* master = pane ? pane->master() : nullptr;
    if (!master || !master->doSkimming() || MvMixerPane::isBusy())
        return false;
    DzNode* selected = dzScene->getPrimarySelection();
    DzSkeleton* figure = selected ? selected->getSkeleton() : nullptr;
    MvNode* record = figure ? master->figureRecord(figure) : nullptr;
    if (!record)
        return false;
    // The player moves before the pose is written, so the keys hold the new position: 40 ms at
    // rate 0.5 moves it by 20 ms.
    advancePlayer(truncToInt(float(ms) * rate));
    master->applyPose(*record, mvTicksToMs(dzScene->getTime()), 0);
    return true;
}

const MvPadLiveRequest& mvPadLastLiveRequest()
{
    return gLastLive;
}

MvPadDragClip mvPadLibraryTileClip(QObject* source)
{
    MvFinderBlock* tile = MvFinderBlock::fromDragSource(source);
    if (!tile)
        return {};
    return {true, tile->clip()};
}

MvPadDragClip mvPadTimelineBlockClip(QObject* source)
{
    auto* widget = qobject_cast<MvMasterBlock*>(source);
    if (!widget || !widget->block())
        return {};
    // The dot refers to the clip store's shared copy of the clip, not the block's own.
    return {true, findOrLoadClip(widget->block()->mPath)};
}

QAction* mvPadRunMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    if (gMenuRunner)
        return gMenuRunner(menu, globalPos);
    return menu->exec(globalPos);
}

void mvPadSetMenuRunner(MvPadMenuRunner runner)
{
    gMenuRunner = runner;
}
