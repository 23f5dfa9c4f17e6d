#include "mvmasterbake.h"

#include "mvmaster.h"
#include "mvmixerpane.h"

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
