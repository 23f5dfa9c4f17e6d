#pragma once

#include "dzbase.h"

// One pose dot: a snapshot of a figure at a point of the pad.
class MvPadPose : public DzBase
{
    Q_OBJECT
public:
    explicit MvPadPose(QObject* parent = nullptr);
    ~MvPadPose() override;
};
