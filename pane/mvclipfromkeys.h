#pragma once
// Clips from keyframes: the selected figure's keys over a time range sampled 30 times a second
// into a new vivBlock file, in the clip engine's units.

#include "dztime.h"

#include <QString>

class MvMaster;

// The whole command, with its questions and messages (caption "Vivanto", through dzPrompts()):
// - the figure is the top node above the primary selection ("Nothing selected, can't extract
//   keyframes." without one); a top node that is not a figure is recorded only when the user
//   answers Yes to "Non-skeletal objects are not supported yet.  Create an vivBlock anyway?";
// - the file is asked for ("Choose save file", starting at startFolder + "/unnamed", or at
//   "unnamed" without a folder, filter "vivBlocks (*.mva)"); ".mva" is added unless the answer ends
//   with it; an existing file is replaced only after Yes to "Save over existing?";
// - from the figure's "hip" (or the top node), every bone below is sampled at range start, then
//   every 160 ticks until the first sample at or past the range end: positions relative to the
//   hip's position at the start, divided by the figure's scale, with the hip height raised by
//   99.24; rotations without the figure's high-heel correction and rotational offsets (from
//   master's record of the figure, when it has one);
// - nothing sampled into the clip: "Unexpected Error:  No keyframes extracted."; a file that
//   cannot be written: a warning naming it and the reason.
// Returns the clip file's path once the clip is made (it is then in the clip cache), empty when
// the command was refused or cancelled; *saved says whether the file was written.
QString mvCreateVivBlockFromScene(MvMaster* master, const DzTimeRange& range,
                                  const QString& startFolder, bool* saved);

// Clearing keys: after Yes to "Are you sure you want to delete all the keyframes on this
// skeleton?", deletes every key within range (ends included) of the top node above the primary
// selection's "hip" (or of the top node) and of every node below it. "Nothing selected." without
// a selection. One undo step, "Delete Daz Studio Keyframes". True when keys were cleared
// (whether or not there were any).
bool mvClearDSKeys(const DzTimeRange& range);
