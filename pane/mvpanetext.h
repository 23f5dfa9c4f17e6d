#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the main pane area (the pane, its scene data, keys to clips and recording) shows a
// user (labels, tooltips, help, messages, undo step names), in one place and through Qt's
// translation (context "MvPaneText"). Texts with place-holders (%1, ...) come back with them; the
// caller fills them in with arg().
class MvPaneText
{
    Q_DECLARE_TR_FUNCTIONS(MvPaneText)
public:
    static QString chooseSaveFile();
    static QString vivBlockFileFilter();
    static QString clearKeys();
    static QString confirmDeleteAllKeys();
    static QString cutShort();
    static QString holdsNegativeCount();
    static QString holdsValueAnotherType();
    static QString nonSkeletalSelectionContinue();
    static QString noRecords();
    static QString noRoomAnotherVivBlock();
    static QString nothingSelected();
    static QString nothingSelectedToExtract();
    static QString rangeTooLongForVivBlock();
    static QString recordN();
    static QString recordVivBlock();
    static QString saveOverExisting();
    static QString scenePastBlockLimit();
    static QString scenePastTimelineLimit();
    static QString theSection();
    static QString unexpectedErrorNoKeyframes();
    static QString valuesFollowLastRecord();
    static QString versionN();
    static QString vivBlockNotSaved();
};
