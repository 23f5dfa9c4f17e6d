#include "mvpadlinks.h"

#include <QMenu>

namespace {

MvPadLiveRequest gLastLive;
MvPadDragResolver gTileResolver = nullptr;
MvPadDragResolver gTimelineResolver = nullptr;
MvPadMenuRunner gMenuRunner = nullptr;

void requestLive(float rate, bool record)
{
    gLastLive.rate = rate;
    gLastLive.record = record;
    ++gLastLive.count;
    // The main pane's playLive / recordLive take the request here once the pane offers them.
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
    // The main pane's animUpdate runs here once the pane offers it.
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
    if (gTimelineResolver)
        return gTimelineResolver(source);
    // No timeline blocks exist yet, so no source is one.
    return {};
}

void mvPadSetDragResolversForTests(MvPadDragResolver tiles, MvPadDragResolver timelineBlocks)
{
    gTileResolver = tiles;
    gTimelineResolver = timelineBlocks;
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
