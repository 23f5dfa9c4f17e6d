#pragma once

#include "dzelementdata.h"

// Element data "vivPadData" on each figure; it will carry the figure's pad layers into the scene
// file.
class MvPadElementData : public DzElementData
{
    Q_OBJECT
public:
    MvPadElementData();
    ~MvPadElementData() override;
};
