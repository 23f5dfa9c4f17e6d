/*
 * Looks up one literal per function through tr() at the time of the call, so a translator
 * installed later changes what the next call returns, while strings already handed out keep their
 * old language. The literal is the lookup key within the class's context: rewording one here makes
 * its existing translations miss, and the text below shows instead.
 */
#include "mvtimelinetext.h"

QString MvTimelineText::active()
{
    return tr("Active");
}

QString MvTimelineText::activeHelp()
{
    return tr("disable/enable Vivanto");
}

QString MvTimelineText::adjustCharacterRotationalOffsets()
{
    return tr("Adjust Character Rotational Offsets");
}

QString MvTimelineText::bakeVivTimelines()
{
    return tr("Bake vivTimelines");
}

QString MvTimelineText::blendVivBlock()
{
    return tr("Blend vivBlock");
}

// The last percent sign has no digit after it, so arg() leaves it alone: Walk, 2.5 and 100 give
// Walk, a line break, then 2.5 s at 100 %. In chained arg() calls a name holding %2 would be
// filled in too; one arg() call taking all the strings avoids that.
QString MvTimelineText::blockTooltip()
{
    return tr("%1\n%2 s at %3 %");
}

QString MvTimelineText::cancelled()
{
    return tr("Cancelled.");
}

QString MvTimelineText::chooseFile()
{
    return tr("Choose a file");
}

// Qt's file dialogs match on the pattern in the parentheses, so a translation may change the word
// before it but must keep (*.mva).
QString MvTimelineText::vivBlockFileFilter()
{
    return tr("vivBlocks (*.mva)");
}

QString MvTimelineText::chooseSaveFile()
{
    return tr("Choose save file");
}

QString MvTimelineText::clipNotLoadedCannotCrop()
{
    return tr("The clip of the vivBlock \"%1\" is no longer loaded; it "
              "cannot be cropped.");
}

QString MvTimelineText::clipNotLoadedCannotJoin()
{
    return tr("The clip of the vivBlock \"%1\" is no longer loaded; it "
              "cannot be joined.");
}

// Opens with a comma because it continues combiningReorientedStart(): with Walk between the two,
// the message reads "following block, Walk, is not reoriented."
QString MvTimelineText::combiningReorientedEnd()
{
    return tr(", is not reoriented.  This is not recommented.  Continue "
              "anyway?");
}

QString MvTimelineText::combiningReorientedStart()
{
    return tr("You are combining with a reoriented block where the next "
              "following block, ");
}

QString MvTimelineText::croppingLoopsUnsupported()
{
    return tr("Cropping a looping vivBlock is not supported");
}

QString MvTimelineText::croppingRequiresSelectedVivBlock()
{
    return tr("Cropping requires a selected vivBlock");
}

QString MvTimelineText::cropVivBlock()
{
    return tr("Crop vivBlock");
}

QString MvTimelineText::dontSaveOverOriginals()
{
    return tr("Don't save over originals");
}

QString MvTimelineText::figureChooserHelp()
{
    return tr("Skeleton for Current vivTimeline");
}

QString MvTimelineText::gotoEnd()
{
    return tr("Goto End");
}

QString MvTimelineText::gotoStart()
{
    return tr("Goto Start");
}

QString MvTimelineText::insertVivBlock()
{
    return tr("Insert vivBlock");
}

QString MvTimelineText::joiningLoopsUnsupported()
{
    return tr("Combining looping blocks is not supported");
}

QString MvTimelineText::joinTwoVivBlocks()
{
    return tr("Join Two vivBlocks");
}

QString MvTimelineText::joinVivBlocks()
{
    return tr("Join vivBlocks");
}

QString MvTimelineText::loopPlayback()
{
    return tr("Loop Playback");
}

QString MvTimelineText::missingBlockLabel()
{
    return tr("%1 (missing: \"%2\" cannot be read)");
}

// Ends in a line break, so whatever is appended starts on a line of its own.
QString MvTimelineText::missingClipsMessage()
{
    return tr("These vivBlocks could not be read. Their blocks stay on the "
              "timelines, drawn as missing, and play again once the files can be "
              "read:\n");
}

QString MvTimelineText::moveBlocks()
{
    return tr("Move Blocks");
}

QString MvTimelineText::moveSlideHelp()
{
    return tr("Move or Slide Blocks");
}

QString MvTimelineText::moveVivBlock()
{
    return tr("Move vivBlock");
}

QString MvTimelineText::noBlockSelected()
{
    return tr("No block is selected.");
}

QString MvTimelineText::noRoomAnotherVivBlock()
{
    return tr("No room for another vivBlock.");
}

QString MvTimelineText::noSkeletonSelected()
{
    return tr("No Skeleton Selected");
}

// Differs from noSkeletonSelected() only in capitals, yet is a lookup key of its own and needs its
// own translation.
QString MvTimelineText::noSkeletonSelectedLower()
{
    return tr("No skeleton selected");
}

QString MvTimelineText::noSuchBlock()
{
    return tr("There is no block %1.");
}

QString MvTimelineText::noSuchParameter()
{
    return tr("There is no parameter \"%1\".");
}

QString MvTimelineText::notAValueFor()
{
    return tr("\"%1\" is not a value for %2.");
}

// The quotes mark where the rejected text begins and ends, so even an empty one stays visible as
// "".
QString MvTimelineText::notBlockIndex()
{
    return tr("\"%1\" is not a block index.");
}

QString MvTimelineText::nothingToCarryIntoNewClip()
{
    return tr("Nothing of the vivBlock \"%1\" could be carried into a "
              "new clip.");
}

QString MvTimelineText::notReadableClip()
{
    return tr("\"%1\" is not a readable clip.");
}

QString MvTimelineText::notZoom()
{
    return tr("\"%1\" is not a zoom.");
}

QString MvTimelineText::noVivBlockAfterSelected()
{
    return tr("No vivBlock after Selected block.");
}

QString MvTimelineText::noVivBlockSelected()
{
    return tr("No vivBlock Selected.");
}

QString MvTimelineText::offsetRotations()
{
    return tr("Offset Rotations");
}

QString MvTimelineText::offsetRotationsHelp()
{
    return tr("Character Rotational Offset Tool");
}

QString MvTimelineText::onlySelect2VivBlocks()
{
    return tr("Please only select 2 vivBlocks to join.");
}

QString MvTimelineText::playheadCantSplitVivBlock()
{
    return tr("Playhead can't split vivBlock.");
}

// The limit is spelled out in the text and does not follow a change to the check behind it. Two
// pieces of 0.625 s mean that a block shorter than 1.25 s cannot be split anywhere.
QString MvTimelineText::playheadCantSplitVivBlockEach()
{
    return tr("Playhead can't split vivBlock: each piece must be at least 0.625 s.");
}

QString MvTimelineText::playStop()
{
    return tr("Play/Stop");
}

QString MvTimelineText::properties()
{
    return tr("Properties");
}

QString MvTimelineText::removeVivBlock()
{
    return tr("Remove vivBlock");
}

QString MvTimelineText::saveOverExisting()
{
    return tr("Save over existing?");
}

QString MvTimelineText::select2AdjacentVivBlocks()
{
    return tr("Please select 2 adjacent vivBlocks");
}

QString MvTimelineText::slideBlocks()
{
    return tr("Slide Blocks");
}

QString MvTimelineText::splitUnselectedBlockContinue()
{
    return tr("The vivBlock is split at the location of the playhead.  That "
              "vivblock is not selected.\n   Continue? ");
}

QString MvTimelineText::splitVivBlock()
{
    return tr("Split vivBlock");
}

// In a Qt menu the ampersand makes the T the access key and is not shown; a translation can put it
// before another letter.
QString MvTimelineText::trajectoryMenuEntry()
{
    return tr("&Trajectory");
}

// The full stop after %2 is part of this text, so the reason filled in should not end with one.
QString MvTimelineText::vivBlockNotSaved()
{
    return tr("The vivBlock could not be saved as \"%1\": %2.");
}

QString MvTimelineText::vivBlockProperties()
{
    return tr("vivBlock Properties");
}

// %2 completes "too long to", so it takes a verb such as crop, which has to be translated
// separately.
QString MvTimelineText::vivBlockTooLongForNewClip()
{
    return tr("The vivBlock \"%1\" is too long to %2: a new vivBlock holds at "
              "most %3 seconds of motion.");
}

QString MvTimelineText::zoomToFit()
{
    return tr("Zoom to Fit");
}

// The keys are named in the text itself, so a changed shortcut has to be changed here too.
QString MvTimelineText::zoomToFitHelp()
{
    return tr("Zoom to Fit (0); + and - or Ctrl+wheel zoom");
}
