#pragma once

#include "mvaction.h"

// Command "High Heel Offset".
class MvMasterFootOffset : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterFootOffset(QObject* parent = nullptr);
    ~MvMasterFootOffset() override;
};
