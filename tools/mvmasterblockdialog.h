#pragma once

#include <QDialog>

class MvMasterBlock;
class MvMasterLayout;

// "vivBlock Parameters": edits the placement parameters of the blocks selected on one timeline.
// It holds no copy of the values: every control is wired straight to the block's layout slot
// (MvMasterLayout::speedChanged and the rest), which sets the value on every selected block and
// re-lays the timeline out, so each change takes effect at once and closing keeps it. "Done"
// only closes; "Cancel" ends it with kMvDialogCancelled, and the block puts back everything the
// dialog changed. The controls show the values of the block it was opened on; with several
// blocks selected the name row reads "Multiple Selected".
//
// Rows (label in column 0, control in column 2 of the grid), in order: "Name:" (a label),
// "Speed:" (10-1000 %, step 10), "Reorient Horizontal Position:", "Reorient Internal Horizontal
// Position:", "Reorient Facing Direction:" (check boxes), "Facing Direction Offset:" (-360-360
// deg), "Position X Offset:" (-500-500), "Position Y Offset:" (-5000-5000, step 10), "Position Z
// Offset:" (-500-500), "Internal Blend Time:" (0-500 ms, step 50), "Mirror:" (a check box).
// Fractional values show truncated toward zero.
class MvMasterBlockDialog : public QDialog
{
    Q_OBJECT
public:
    // layout is not used: the slots' receiver is the block's own layout. No parent; the caller
    // runs it modally and destroys it.
    MvMasterBlockDialog(MvMasterLayout* layout, MvMasterBlock* block);
    ~MvMasterBlockDialog() override;

    MvMasterBlock* block() const { return m_block; }

private:
    MvMasterBlock* m_block;
};
