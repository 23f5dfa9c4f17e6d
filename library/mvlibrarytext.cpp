/*
 * Supplies the library area's fixed labels, each looked up through tr() per call, so callers get
 * the current translation.
 */
#include "mvlibrarytext.h"

QString MvLibraryText::addRootFolder()
{
    return tr("Add Root Folder");
}

QString MvLibraryText::chooseFolder()
{
    return tr("Choose a Folder");
}

QString MvLibraryText::folders()
{
    return tr("Folders");
}

QString MvLibraryText::refreshFolders()
{
    return tr("Refresh Folders");
}

QString MvLibraryText::removeRootFolder()
{
    return tr("Remove Root Folder");
}
