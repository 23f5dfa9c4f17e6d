#pragma once

#include "dzpaneaction.h"

// Shows and hides the main pane.
class MvMixerPaneAction : public DzPaneAction
{
    Q_OBJECT
public:
    explicit MvMixerPaneAction(QObject* parent = nullptr);
    ~MvMixerPaneAction() override;
};
