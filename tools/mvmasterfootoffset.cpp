#include "mvmasterfootoffset.h"

#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterfootdialog.h"
#include "mvnode.h"
#include "mvtimelinepanel.h"
#include "mvtimelineundo.h"

MvMasterFootOffset::MvMasterFootOffset(QObject* parent)
    : MvAction(QStringLiteral("High Heel Offset"), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterFootOffset::~MvMasterFootOffset() = default;

void MvMasterFootOffset::executeAction()
{
    MvMaster* master = mvTimelinePanel();
    if (!master)
        return;
    const MvNode* record = master->currentRecord();
    if (!record || !record->figure) {
        mvInformation(QStringLiteral("No Skeleton Selected"));
        return;
    }
    MvTimelineEdit edit(master, record->figure, QStringLiteral("High Heel Offset"));
    MvMasterFootDialog dialog;
    dialog.exec();
}
