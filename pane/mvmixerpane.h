#pragma once

#include "dzpane.h"

// The main pane, shown under the title "vivTimeline". It will hold the timeline panel and the
// library browser and drive evaluation; for now it is an empty pane.
class MvMixerPane : public DzPane
{
    Q_OBJECT
public:
    explicit MvMixerPane(QWidget* parent = nullptr);
    ~MvMixerPane() override;
};
