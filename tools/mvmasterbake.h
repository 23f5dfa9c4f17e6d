#pragma once

#include "mvaction.h"

// Command "Bake vivTimelines to DS Keyframes": bakes every timeline of the main pane's panel into
// keys (MvMaster::bakeTimelines). Nothing without a main pane.
class MvMasterBake : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBake(QObject* parent = nullptr);
    ~MvMasterBake() override;

    void executeAction() override;
};
