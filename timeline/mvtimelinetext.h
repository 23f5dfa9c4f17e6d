#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the timeline area (the panel, its track view, editing and commands) shows a user
// (labels, tooltips, help, messages, undo step names), in one place and through Qt's translation
// (context "MvTimelineText"). Texts with place-holders (%1, ...) come back with them; the caller
// fills them in with arg().
class MvTimelineText
{
    Q_DECLARE_TR_FUNCTIONS(MvTimelineText)
public:
    // A text of a table marked for translation (QT_TRANSLATE_NOOP("MvTimelineText", ...)): the
    // block parameters' labels (mvblockparameters.cpp).
    static QString tableText(const char* text) { return tr(text); }
    static QString active();
    static QString activeHelp();
    static QString adjustCharacterRotationalOffsets();
    static QString bakeVivTimelines();
    static QString blendVivBlock();
    static QString blockTooltip();
    static QString cancelled();
    static QString chooseFile();
    static QString chooseSaveFile();
    static QString vivBlockFileFilter();
    static QString clipNotLoadedCannotCrop();
    static QString clipNotLoadedCannotJoin();
    static QString combiningReorientedEnd();
    static QString combiningReorientedStart();
    static QString croppingLoopsUnsupported();
    static QString croppingRequiresSelectedVivBlock();
    static QString cropVivBlock();
    static QString dontSaveOverOriginals();
    static QString figureChooserHelp();
    static QString gotoEnd();
    static QString gotoStart();
    static QString insertVivBlock();
    static QString joiningLoopsUnsupported();
    static QString joinTwoVivBlocks();
    static QString joinVivBlocks();
    static QString loopPlayback();
    static QString missingBlockLabel();
    static QString missingClipsMessage();
    static QString moveBlocks();
    static QString moveSlideHelp();
    static QString moveVivBlock();
    static QString noBlockSelected();
    static QString noRoomAnotherVivBlock();
    static QString noSkeletonSelected();
    static QString noSkeletonSelectedLower();
    static QString noSuchBlock();
    static QString noSuchParameter();
    static QString notAValueFor();
    static QString notBlockIndex();
    static QString nothingToCarryIntoNewClip();
    static QString notReadableClip();
    static QString notZoom();
    static QString noVivBlockAfterSelected();
    static QString noVivBlockSelected();
    static QString offsetRotations();
    static QString offsetRotationsHelp();
    static QString onlySelect2VivBlocks();
    static QString playheadCantSplitVivBlock();
    static QString playheadCantSplitVivBlockEach();
    static QString playStop();
    static QString properties();
    static QString removeVivBlock();
    static QString saveOverExisting();
    static QString select2AdjacentVivBlocks();
    static QString slideBlocks();
    static QString splitUnselectedBlockContinue();
    static QString splitVivBlock();
    static QString trajectoryMenuEntry();
    static QString vivBlockNotSaved();
    static QString vivBlockProperties();
    static QString vivBlockTooLongForNewClip();
    static QString zoomToFit();
    static QString zoomToFitHelp();
};
