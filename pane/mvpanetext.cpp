/*
 * Hands out the main pane area's texts, each translated by tr at the moment of the call. The
 * English literal doubles as the lookup key, so rewording one here orphans its existing
 * translations. The functions share no state and can be called in any order.
 */
#include "mvpanetext.h"

QString MvPaneText::vivBlockFileFilter()
{
    // File dialogs match on the pattern in the parentheses, so a translation has to keep (*.mva)
    // unchanged.
    return tr("vivBlocks (*.mva)");
}

QString MvPaneText::chooseSaveFile()
{
    return tr("Choose save file");
}

QString MvPaneText::clearKeys()
{
    return tr("Clear Keys");
}

QString MvPaneText::confirmDeleteAllKeys()
{
    return tr("Are you sure you want to delete all the keyframes on this "
              "skeleton?");
}

QString MvPaneText::cutShort()
{
    return tr("%1 is cut short");
}

QString MvPaneText::holdsNegativeCount()
{
    // QString::arg fills the lowest marker first, so the holder goes in before the kind of count:
    // "record 3" then "bone" gives "record 3 holds a negative bone count".
    return tr("%1 holds a negative %2 count");
}

QString MvPaneText::holdsValueAnotherType()
{
    return tr("%1 holds a value of another type");
}

QString MvPaneText::nonSkeletalSelectionContinue()
{
    return tr("Non-skeletal objects are not supported yet.  Create an vivBlock "
              "anyway?");
}

QString MvPaneText::noRecords()
{
    return tr("no records");
}

QString MvPaneText::noRoomAnotherVivBlock()
{
    return tr("No room for another vivBlock.");
}

QString MvPaneText::nothingSelected()
{
    return tr("Nothing selected.");
}

QString MvPaneText::nothingSelectedToExtract()
{
    return tr("Nothing selected, can't extract "
              "keyframes.");
}

QString MvPaneText::rangeTooLongForVivBlock()
{
    return tr("The range is too long for one vivBlock: a vivBlock "
              "holds at most %1 seconds of motion.");
}

QString MvPaneText::recordN()
{
    return tr("record %1");
}

QString MvPaneText::recordVivBlock()
{
    return tr("Record vivBlock");
}

QString MvPaneText::saveOverExisting()
{
    return tr("Save over existing?");
}

QString MvPaneText::scenePastBlockLimit()
{
    return tr("the scene holds more than %1 blocks");
}

QString MvPaneText::scenePastTimelineLimit()
{
    return tr("the scene holds more than %1 timelines");
}

QString MvPaneText::theSection()
{
    return tr("the section");
}

QString MvPaneText::unexpectedErrorNoKeyframes()
{
    return tr("Unexpected Error:  No keyframes extracted.");
}

QString MvPaneText::valuesFollowLastRecord()
{
    return tr("values follow the last record");
}

QString MvPaneText::versionN()
{
    return tr("version %1");
}

QString MvPaneText::vivBlockNotSaved()
{
    // The full stop follows %2 here, so the reason put there should not end with its own.
    return tr("The vivBlock could not be saved as \"%1\": "
              "%2.");
}
