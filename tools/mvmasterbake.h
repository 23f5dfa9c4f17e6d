#pragma once

#include "dzaction.h"

// Command "Bake vivTimelines to DS Keyframes".
class MvMasterBake : public DzAction
{
    Q_OBJECT
public:
    explicit MvMasterBake(QObject* parent = nullptr);
    ~MvMasterBake() override;
};
