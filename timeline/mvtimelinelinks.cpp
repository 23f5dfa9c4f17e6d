#include "mvtimelinelinks.h"

namespace {
MvBlockDialogRunner gBlockDialog = nullptr;
MvClipFolderSource gClipFolder = nullptr;
} // namespace

void mvSetBlockDialogRunner(MvBlockDialogRunner runner)
{
    gBlockDialog = runner;
}

void mvRunBlockDialog(MvMasterLayout* layout, MvMasterBlock* block)
{
    if (gBlockDialog)
        gBlockDialog(layout, block);
}

void mvSetClipFolderSource(MvClipFolderSource source)
{
    gClipFolder = source;
}

QString mvClipFolder()
{
    return gClipFolder ? gClipFolder() : QString();
}
