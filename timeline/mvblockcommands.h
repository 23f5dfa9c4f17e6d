#pragma once
// The timeline's split, join and crop commands (the panel's buttons, and scripts). Split cuts a
// block in two at the playhead; join merges a block with the block after it into one new clip
// file (two pieces of one clip only on the timeline); crop turns a block's in- and out-points
// into a new clip file. Every refusal is one message box (caption "Vivanto") and leaves the
// timeline as it was; so does a cancelled file dialog, a "No" to a question and a clip file that
// could not be written (the reason is told and no file is left behind).

#include <QString>

namespace vivengine {
class MvBlock;
}
class MvMasterLayout;

// What a command came to: whether the timeline changed, and otherwise why not (the message shown,
// or a sentence for a cancel).
struct MvCommandOutcome
{
    bool changed = false;
    QString why;
};

// A block loops for these commands when it runs more than 50 ms past one pass.
bool mvLoopsForCommands(const vivengine::MvBlock& block);

// The file a chosen name stands for: the name without a trailing ".mva", plus ".mva".
QString mvClipFileFor(const QString& chosenName);

// Split at the playhead: the active block, or (after the question, answered Yes) the block under
// the playhead; both pieces at least 25 pixels (625 ms). The second piece is inserted after the
// first with key clearing and keeps every field of the first (its slide too).
MvCommandOutcome mvSplitBlock(MvMasterLayout& layout);

// Join the selected block (or the earlier of two adjacent selected blocks) with the block after
// it. Pieces of one clip that meet (within 100 ms) merge on the timeline without a file;
// otherwise the span of both, the second faded in as it plays, is written to a chosen file
// (never an "s_" original) and the first block plays it; the second leaves the timeline.
MvCommandOutcome mvJoinBlocks(MvMasterLayout& layout);

// Crop the active block to its in- and out-points into a chosen file (never an "s_"
// original); the block then plays the new clip from its start.
MvCommandOutcome mvCropBlock(MvMasterLayout& layout);
