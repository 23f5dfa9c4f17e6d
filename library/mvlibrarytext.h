#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the library area (the folder tree and the clip tiles) shows a user (labels, tooltips,
// help, messages, undo step names), in one place and through Qt's translation (context
// "MvLibraryText"). Texts with place-holders (%1, ...) come back with them; the caller fills them
// in with arg().
class MvLibraryText
{
    Q_DECLARE_TR_FUNCTIONS(MvLibraryText)
public:
    static QString addRootFolder();
    static QString chooseFolder();
    static QString folders();
    static QString refreshFolders();
    static QString removeRootFolder();
};
