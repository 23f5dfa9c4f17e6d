/*
 * Returns the user-visible strings, each looked up by its English literal at the moment of the
 * call. The functions keep no state, so a string fetched earlier stays in the old language after a
 * translator change until it is fetched again. Without a matching translation the literal itself
 * comes back. Rewording a literal also changes its lookup key, so existing translations of it stop
 * matching.
 */
#include "mvtoolstext.h"

QString MvToolsText::adjustCharacterRotationalOffsets()
{
    return tr("Adjust Character Rotational Offsets");
}

QString MvToolsText::autoTrimTotalTime()
{
    return tr("Auto Trim Total Time");
}

QString MvToolsText::bakeTooManyFrames()
{
    // The two literals join into one key. Chained arg() calls fill the lowest marker first, so
    // pass frames, step, then limit: 9000, 160 and 5000 give "key 9000 frames", "step of 160
    // ticks", "at most 5000".
    return tr("Baking would key %1 frames at the scene's time step of %2 "
              "ticks; a bake keys at most %3.");
}

QString MvToolsText::bakeVivTimelinesDSKeyframes()
{
    return tr("Bake vivTimelines to DS Keyframes");
}

QString MvToolsText::clear()
{
    return tr("Clear");
}

QString MvToolsText::clearOffsetRotations()
{
    return tr("Clear Offset Rotations");
}

QString MvToolsText::createVivBlockDSKeyframes()
{
    return tr("Create vivBlock From DS Keyframes");
}

QString MvToolsText::defaultReorientFacingDirection()
{
    return tr("Default: Reorient Facing Direction");
}

QString MvToolsText::defaultReorientHorizontalPosition()
{
    return tr("Default: Reorient Horizontal Position");
}

QString MvToolsText::defaultReorientInternalHorizontal()
{
    return tr("Default: Reorient Internal Horizontal Position");
}

QString MvToolsText::deleteDazStudioKeyframes()
{
    return tr("Delete Daz Studio Keyframes");
}

QString MvToolsText::enablePreviewingWithMouse()
{
    return tr("Enable Previewing with Mouse");
}

QString MvToolsText::enablePreviewingWithMouseDescription()
{
    // Differs from enablePreviewingWithMouse() only in the capital "With", which still makes it a
    // separate key needing its own translation.
    return tr("Enable Previewing With Mouse");
}

QString MvToolsText::highHeelOffset()
{
    return tr("High Heel Offset");
}

QString MvToolsText::highHeelOffsetLabel()
{
    // The colon belongs to the key, so this is translated apart from highHeelRotationalOffset().
    return tr("High Heel Rotational Offset:");
}

QString MvToolsText::highHeelRotationalOffset()
{
    return tr("High Heel Rotational Offset");
}

QString MvToolsText::maskFingers()
{
    return tr("Mask Fingers");
}

QString MvToolsText::multipleSelected()
{
    return tr("Multiple Selected");
}

QString MvToolsText::nameLabel()
{
    return tr("Name:");
}

QString MvToolsText::noSkeletonSelected()
{
    return tr("No Skeleton Selected");
}

QString MvToolsText::plantFeet()
{
    return tr("Plant Feet");
}

QString MvToolsText::v4BlockToA3Character()
{
    return tr("V4 vivBlock -> A3/S3/D3 Character");
}

QString MvToolsText::v4BlockToV3Character()
{
    return tr("V4 vivBlock -> V3 Character");
}

QString MvToolsText::vivBlockParameters()
{
    return tr("vivBlock Parameters");
}
