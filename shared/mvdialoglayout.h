#pragma once

class QDialog;
class QGridLayout;

// The layout the timeline's small dialogs share: 15-pixel margins, a grid for the label and
// control rows (column 1 a 25-pixel gap between them), and a centred "Done" button under it that
// accepts the dialog. Returns the grid, which the dialog fills (labels in column 0, controls in
// column 2); the dialog owns everything. With withCancel a "Cancel" button stands beside "Done"
// and ends the dialog with kMvDialogCancelled (closing the window still keeps the changes, as
// "Done" does).
constexpr int kMvDialogCancelled = 2;
QGridLayout* mvDoneDialogLayout(QDialog* dialog, bool withCancel = false);
