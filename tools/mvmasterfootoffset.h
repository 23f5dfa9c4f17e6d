#pragma once

#include "dzaction.h"

// Command "High Heel Offset".
class MvMasterFootOffset : public DzAction
{
    Q_OBJECT
public:
    explicit MvMasterFootOffset(QObject* parent = nullptr);
    ~MvMasterFootOffset() override;
};
