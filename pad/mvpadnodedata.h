#pragma once

#include "dzbase.h"

// The values of one node in one pose dot.
class MvPadNodeData : public DzBase
{
    Q_OBJECT
public:
    explicit MvPadNodeData(QObject* parent = nullptr);
    ~MvPadNodeData() override;
};
