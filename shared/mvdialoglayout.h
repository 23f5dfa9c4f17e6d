#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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

// Where a window of size goes beside area (both in screen coordinates) on screen: right of it
// when it fits there, else left of it, else against the screen's right edge; its top level with
// area's, moved up as far as needed to stay on the screen.
QPoint mvBesidePos(const QRect& area, const QSize& size, const QRect& screen);

// Moves the dialog beside the host's 3D view, so it does not hide the figure being adjusted.
// Nothing without a main window or a view in it.
void mvPlaceBesideViewport(QDialog* dialog);
