#pragma once

#include "mvaction.h"

// Command "Bake vivTimelines to DS Keyframes".
class MvMasterBake : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBake(QObject* parent = nullptr);
    ~MvMasterBake() override;
};
