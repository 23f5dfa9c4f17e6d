#pragma once

#include "dzpaneaction.h"

// Shows and hides the vivPad pane.
class MvPadPaneAction : public DzPaneAction
{
    Q_OBJECT
public:
    explicit MvPadPaneAction(QObject* parent = nullptr);
    ~MvPadPaneAction() override;
};
