/*
 * Opens the heel dialog for the current figure and holds one timeline edit around its whole run.
 */
#include "mvmasterfootoffset.h"

#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterfootdialog.h"
#include "mvnode.h"
#include "mvtimelinepanel.h"
#include "mvtimelineundo.h"
#include "mvtoolstext.h"

MvMasterFootOffset::MvMasterFootOffset(QObject* parent)
    : MvAction(MvToolsText::highHeelOffset(), QString(), MvActionKind::Command, nullptr, parent)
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
        mvInformation(MvToolsText::noSkeletonSelected());
        return;
    }
    // Declared before the dialog and so destroyed after it, which puts every angle the dialog
    // stores inside this one edit.
    MvTimelineEdit edit(master, record->figure, MvToolsText::highHeelOffset());
    MvMasterFootDialog dialog;
    dialog.exec();
}
