#include "mvpadlinks.h"

#include "clipload.h"
#include "clipstore.h"
#include "mvfinderblock.h"
#include "mvmasterblock.h"
#include "mvmixerpane.h"

#include <QMenu>

using namespace vivengine;

namespace {

MvPadLiveRequest gLastLive;
MvPadMenuRunner gMenuRunner = nullptr;

void requestLive(float rate, bool record)
{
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
