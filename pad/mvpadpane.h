#pragma once

#include "dzpane.h"

// The vivPad pane, shown under the title "vivPad". It will carry the figure chooser, the mode
// buttons and the layer groups; for now it is an empty pane.
class MvPadPane : public DzPane
{
    Q_OBJECT
public:
    explicit MvPadPane(QWidget* parent = nullptr);
    ~MvPadPane() override;
};
