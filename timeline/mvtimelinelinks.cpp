/*
 * Each setter keeps one function pointer and its matching call goes through it, falling back to
 * true or a null QString while the pointer is null.
 */
#include "mvtimelinelinks.h"

namespace {
MvBlockDialogRunner gBlockDialog = nullptr;
MvClipFolderSource gClipFolder = nullptr;
} // namespace

void mvSetBlockDialogRunner(MvBlockDialogRunner runner)
{
    gBlockDialog = runner;
}

bool mvRunBlockDialog(MvMasterLayout* layout, MvMasterBlock* block)
{
    return gBlockDialog ? gBlockDialog(layout, block) : true;
}

void mvSetClipFolderSource(MvClipFolderSource source)
{
    gClipFolder = source;
}

QString mvClipFolder()
{
    return gClipFolder ? gClipFolder() : QString();
}
