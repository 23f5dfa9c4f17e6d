#pragma once

#include "mvmasteradjuster.h"

// The crop handle on the active block's right edge, at its out-point.
class MvMasterRAdjuster : public MvMasterAdjuster
{
    Q_OBJECT
public:
    explicit MvMasterRAdjuster(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterRAdjuster() override;
};
