#pragma once

#include "mvmasteradjuster.h"

// The crop handle on the active block's left edge, at its in-point.
class MvMasterLAdjuster : public MvMasterAdjuster
{
    Q_OBJECT
public:
    explicit MvMasterLAdjuster(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterLAdjuster() override;
};
