#pragma once

#include "dzaction.h"

// Puts the selected figure back into its rest pose: every bone's translation and rotation
// channels to zero at the current time, as one undoable step. Plug-ins find it by its name,
// "DzRestoreFigureAction", and run it before they pose a figure from scratch.
class DzRestoreFigureAction : public DzAction
{
    Q_OBJECT
public:
    explicit DzRestoreFigureAction(QObject* parent = nullptr);

public slots:
    // Without a selected figure, does nothing.
    void executeAction() override;
};
