#pragma once
// The timeline's links to the areas above it, one small function each. The timeline names here
// what it needs; the area that has it fills it in when it is loaded (tools/ the block parameters
// dialog, library/ the folder save dialogs start in). Nothing filled in: the timeline does
// without (no dialog, no start folder). The other way up, a join or crop announces the clip file
// it wrote (MvMaster::clipFileWritten) and the main pane passes that on to the library.

#include <QString>

class MvMasterBlock;
class MvMasterLayout;

// Runs the block parameters dialog for block, of layout, modally: true when what it changed
// stays (Done, or the window closed), false when the user cancelled it (the caller puts the
// changes back). True without a dialog.
using MvBlockDialogRunner = bool (*)(MvMasterLayout* layout, MvMasterBlock* block);
void mvSetBlockDialogRunner(MvBlockDialogRunner runner);
bool mvRunBlockDialog(MvMasterLayout* layout, MvMasterBlock* block);

// The folder a new clip's save dialog starts in (the library's MvFinder::newClipFolder; null
// without a library).
using MvClipFolderSource = QString (*)();
void mvSetClipFolderSource(MvClipFolderSource source);
QString mvClipFolder();
