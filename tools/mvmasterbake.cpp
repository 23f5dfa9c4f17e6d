#include "mvmasterbake.h"

#include "dzscene.h"
#include "mvmaster.h"
#include "mvmixerpane.h"
#include "mvtimescale.h"

#include <algorithm>

MvMasterBake::MvMasterBake(QObject* parent)
    : MvAction(QStringLiteral("Bake vivTimelines to DS Keyframes"), QString(),
               MvActionKind::Command, nullptr, parent)
{
}

MvMasterBake::~MvMasterBake() = default;

void MvMasterBake::executeAction()
{
    if (MvMixerPane* pane = MvMixerPane::instance())
        pane->master()->bakeTimelines();
}

void MvMaster::bakeTimelines()
{
    if (dzScene->getAnimRange().getEnd() < 1)
        return;
    const int64_t step = std::max<DzTime>(1, dzScene->getTimeStep());
    int done = 0;
    for (int64_t t = 0; t < dzScene->getAnimRange().getEnd(); t += step) {
        const int ms = mvSnapMs(mvTicksToMs(static_cast<DzTime>(t)));
        // A pointer preview that ended at this very time left the panel there without a seek;
        // the frame must still be written as keys, not as a preview.
        if (m_position == ms)
            m_seekPosition = ms;
        goSeek(ms, false, false);
        evaluateAll();
        ++done;
        const int64_t end = dzScene->getAnimRange().getEnd();
        emit bakeProgress(done, static_cast<int>(std::max<int64_t>(done, (end + step - 1) / step)));
    }
}
