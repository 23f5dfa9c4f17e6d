/*
 * Checks how many frames a bake would cover and either refuses with a message or hands the work to
 * the panel.
 */
#include "mvmasterbake.h"

#include "dzscene.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmixerpane.h"
#include "mvtoolstext.h"

#include <algorithm>

MvMasterBake::MvMasterBake(QObject* parent)
    : MvAction(MvToolsText::bakeVivTimelinesDSKeyframes(), QString(), MvActionKind::Command,
               nullptr, parent)
{
}

MvMasterBake::~MvMasterBake() = default;

void MvMasterBake::executeAction()
{
    MvMixerPane* pane = MvMixerPane::instance();
    if (!pane)
        return;
    MvMaster* master = pane->master();
    const int64_t step = std::max<DzTime>(1, dzScene->getTimeStep());
    const int64_t end = dzScene->getAnimRange().getEnd();
    // Rounds up, so a partial last step counts as a frame: end 4800 with step 160 gives 30, end
    // 4801 gives 31. The step is at least 1, which keeps the division valid.
    const int64_t frames = std::max<int64_t>(0, (end + step - 1) / step);
    if (frames > kMaxFrames) {
        mvInformation(MvToolsText::bakeTooManyFrames().arg(frames).arg(step).arg(kMaxFrames));
        return;
    }
    master->bakeTimelines();
}
