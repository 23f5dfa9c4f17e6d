#pragma once

#include <QDialog>

class QSpinBox;

// "High Heel Rotational Offset": sets the heel angle of the timeline panel's current figure. It
// keeps no value of its own: every value the spin box passes through is stored in the figure's
// record at once and the figures are posed again, so there is no cancel; closing it in any way
// keeps the last value. The spin box holds -60 to 60 degrees; a stored angle outside that range
// shows clamped and is replaced only when the user changes the value.
class MvMasterFootDialog : public QDialog
{
    Q_OBJECT
public:
    // No parent; the caller runs it modally and deletes it. Built for the main pane's panel's
    // current figure (0 degrees shown without one).
    MvMasterFootDialog();
    ~MvMasterFootDialog() override;

    QSpinBox* spinBox() const { return m_spin; }

public slots:
    // Stores the angle in the current figure's record (looked up again), seeks the panel to the
    // scene's frame and asks for a new evaluation there.
    void offsetChanged(int degrees);

private:
    QSpinBox* m_spin;
};
