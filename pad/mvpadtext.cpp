/*
 * Returns the pad's user texts, each looked up through Qt's tr() at the time of the call, so a
 * translator installed later takes effect the next time a text is fetched. The English literal is
 * also the key of its translation, so rewording one here drops its translations until they are
 * updated. Place-holders are returned unfilled, and their number and order must match the arg()
 * calls at the caller.
 */
#include "mvpadtext.h"

QString MvPadText::addLayer()
{
    return tr("Add Layer");
}

QString MvPadText::addLayerHelp()
{
    return tr("Add a new layer for the active item.");
}

QString MvPadText::centerView()
{
    return tr("Center View");
}

QString MvPadText::centerViewHelp()
{
    return tr("Center the view around all vivBlock dots without changing zoom.");
}

QString MvPadText::clearLayer()
{
    return tr("Clear Layer");
}

QString MvPadText::clearLayerAnimation()
{
    return tr("Clear Layer Animation");
}

QString MvPadText::clearLayerAnimationHelp()
{
    return tr("Clear the animation from the parameters which this layer affects.");
}

QString MvPadText::clearLayerHelp()
{
    return tr("Remove all vivBlock dots from the active layer.");
}

QString MvPadText::deleteLayer()
{
    return tr("Delete Layer");
}

QString MvPadText::deleteLayerHelp()
{
    return tr("Delete the active layer.");
}

QString MvPadText::deleteSelectedVivBlock()
{
    return tr("Delete Selected vivBlock");
}

QString MvPadText::deleteSelectedVivBlockHelp()
{
    return tr("Delete the currently selected vivBlock dot.");
}

QString MvPadText::dropVivBlocksHere()
{
    return tr("Drag and Drop vivBlocks to here");
}

QString MvPadText::enterLayerName()
{
    return tr("Enter a name for the layer:");
}

QString MvPadText::extendFrames()
{
    return tr("Extend Frames");
}

QString MvPadText::extendFramesHelp()
{
    return tr("If on, the timeline is extended with new frames while recording.");
}

QString MvPadText::figureChooserHelp()
{
    return tr("The figure whose vivPad layers are shown.");
}

QString MvPadText::fillSkippedFrames()
{
    return tr("Fill Skipped Frames");
}

// Adjacent literals join into one string, so the space before the line break is part of the text;
// without it the words would run together.
QString MvPadText::fillSkippedFramesHelp()
{
    return tr("If on, keys are set during playback/scrubbing on "
              "frames that were skipped while recording.");
}

// A text of its own, not layerN() filled with 1, so a translation has to keep the two alike.
QString MvPadText::firstLayerName()
{
    return tr("Layer 1");
}

// Filled by MvPadScript::insertPointerKey() with the frame number when its time in ticks does not
// fit 32 bits.
QString MvPadText::frameOutsideScene()
{
    return tr("Frame %1 lies outside the scene's time.");
}

QString MvPadText::layerGroupHelp()
{
    return tr("The vivPad layers of the figure. Each layer is a pad of its own dots.");
}

QString MvPadText::layerHasNoFigure()
{
    return tr("The vivPad layer belongs to no figure; select a figure first.");
}

QString MvPadText::layerHasNoView()
{
    return tr("The vivPad layer has no view.");
}

QString MvPadText::layerN()
{
    return tr("Layer %1");
}

QString MvPadText::layerNeedsName()
{
    return tr("A layer needs a name.");
}

QString MvPadText::layerStackHelp()
{
    return tr("The layers of the chosen figure.");
}

// Reported by stroke() when its guarded layer pointer has become null by the end of the replay.
QString MvPadText::layerWentAwayDuring()
{
    return tr("The layer went away during the stroke.");
}

QString MvPadText::mode()
{
    return tr("Mode");
}

QString MvPadText::modeHelp()
{
    return tr("Edit: click dots to pose the figure. Preview: drag across the pad to play the "
              "nearest dot's vivBlock. Record vivBlock: the same, recorded as keys.");
}

QString MvPadText::mouseControlsSpeed()
{
    return tr("Mouse Controls Speed");
}

// The number is the zero-based index the script passed. The text also appears when there is no
// layer at all.
QString MvPadText::noSuchDot()
{
    return tr("There is no dot %1.");
}

// Also the answer when the pane has no layer group, whatever the index.
QString MvPadText::noSuchLayer()
{
    return tr("There is no layer %1.");
}

// The numbers repeat the range check in MvPadScript::setMode(); a new mode needs a change in both.
QString MvPadText::noSuchMode()
{
    return tr("There is no mode %1 (0 Edit, 1 Preview, 2 Record vivBlock).");
}

// addDot() fills in the path as the script gave it, not the resolved one.
QString MvPadText::notAReadableVivBlock()
{
    return tr("\"%1\" is no readable vivBlock.");
}

QString MvPadText::padPaneActionHelp()
{
    return tr("Shows the vivPad: pads of pose dots for each figure, to pose it "
              "with a click or steer its vivBlocks with the pointer.");
}

QString MvPadText::padViewHelp()
{
    return tr("Drag vivBlocks here to make pose dots. In Edit mode click a dot to pose the "
              "figure, Shift-click to store the figure's pose in it, drag to move it. In "
              "Preview and Record vivBlock drag across the pad: the nearest dot's vivBlock "
              "plays. Ctrl-drag zooms, Alt-drag or the middle button pans.");
}

// The limits repeat those in padPointOk(), so the two must change together. The arguments are x,
// then y.
QString MvPadText::pointOffPad()
{
    return tr("The vivPad point (%1, %2) lies off the pad: coordinates are finite "
              "numbers from -2147483647 to 2147483647.");
}

QString MvPadText::renameLayer()
{
    return tr("Rename Layer");
}

QString MvPadText::renameLayerHelp()
{
    return tr("Rename the active layer.");
}

QString MvPadText::resetView()
{
    return tr("Reset View");
}

QString MvPadText::resetViewHelp()
{
    return tr("Reset the view to its initial state.");
}

// The sample number is zero-based, as in the other sample messages. A time equal to the previous
// one does not lead here.
QString MvPadText::sampleGoesBackTime()
{
    return tr("Sample %1 goes back in time.");
}

// Also covers a sample given as a map with a missing or non-numeric x, y or ms.
QString MvPadText::sampleNotXY()
{
    return tr("Sample %1 is not [x, y, ms].");
}

// The second place-holder takes a whole message: for x 1e10 and y 0 in the first sample it reads
// "Sample 0: The vivPad point (1e+10, 0) lies off the pad" and so on.
QString MvPadText::sampleRefused()
{
    return tr("Sample %1: %2");
}

QString MvPadText::strokeNeedsLeastOne()
{
    return tr("A stroke needs at least one sample.");
}

// Counts the dots on the layer, whether or not they have a clip.
QString MvPadText::strokeNeedsLeastTwo()
{
    return tr("A stroke needs at least two dots on the layer.");
}

QString MvPadText::strokeNeedsPreviewOrRecord()
{
    return tr("Strokes steer playback in Preview or Record vivBlock, not in Edit.");
}

QString MvPadText::undoVivPading()
{
    return tr("vivPading");
}

QString MvPadText::updateSelectedVivBlock()
{
    return tr("Update Selected vivBlock");
}

QString MvPadText::updateSelectedVivBlockHelp()
{
    return tr("Saves the figure's current vivBlock to the selected pose dot.");
}

QString MvPadText::vivPad()
{
    return tr("vivPad");
}

QString MvPadText::vivPadApplyPose()
{
    return tr("vivPad Apply Pose");
}

QString MvPadText::vivPadClearLayerAnimation()
{
    return tr("vivPad Clear Layer Animation");
}

QString MvPadText::vivPadFillFrames()
{
    return tr("vivPad Fill Frames");
}

// Names the undo step of a key inserted by script, so it is a label and not a message.
QString MvPadText::vivPadPointerKey()
{
    return tr("vivPad Pointer Key");
}

// The dot methods that take an index report noSuchDot() instead when they work on the plain layer,
// such as selectDot() and moveDot().
QString MvPadText::vivPadShowsNoLayer()
{
    return tr("The vivPad shows no layer.");
}

QString MvPadText::vivPadShowsNoLayerGroup()
{
    return tr("The vivPad shows no layer group.");
}

QString MvPadText::zoomToFit()
{
    return tr("Zoom to Fit");
}

QString MvPadText::zoomToFitHelp()
{
    return tr("Zoom so that all vivBlock dots are visible.");
}
