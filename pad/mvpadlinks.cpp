#include "mvpadlinks.h"

#include "clipstore.h"
#include "mvmasterblock.h"
#include "mvmixerpane.h"

#include <QMenu>

namespace {

MvPadLiveRequest gLastLive;
MvPadDragResolver gTileResolver = nullptr;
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
    if (gTileResolver)
        return gTileResolver(source);
    // No library tiles exist yet, so no source is one.
    return {};
}

MvPadDragClip mvPadTimelineBlockClip(QObject* source)
{
    auto* widget = qobject_cast<MvMasterBlock*>(source);
    if (!widget || !widget->block())
        return {};
    // The dot refers to the clip store's shared copy of the clip, not the block's own.
    return {true, findOrLoadClip(widget->block()->mPath)};
}

void mvPadSetTileResolverForTests(MvPadDragResolver tiles)
{
    gTileResolver = tiles;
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
