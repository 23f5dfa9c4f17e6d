/*
 * Looks the panel up afresh on each call, through the pane.
 */
#include "mvtimelinepanel.h"

#include "mvmixerpane.h"

MvMaster* mvTimelinePanel()
{
    MvMixerPane* pane = MvMixerPane::instance();
    return pane ? pane->master() : nullptr;
}
