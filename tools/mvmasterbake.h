#pragma once

#include "mvaction.h"

#include <cstdint>

// Command "Bake vivTimelines to DS Keyframes": bakes every timeline of the main pane's panel into
// keys (MvMaster::bakeTimelines). Nothing without a main pane. A bake of more than kMaxFrames
// frames (the scene's time step over its animation range) is refused with a message: every
// frame makes keys on every bone.
class MvMasterBake : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBake(QObject* parent = nullptr);
    ~MvMasterBake() override;

    static constexpr int64_t kMaxFrames = 1000000;

    void executeAction() override;
};
