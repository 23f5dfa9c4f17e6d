#pragma once

#include "mvmasteradjuster.h"

// The crop handle on the active block's right edge, at its out-point. Dragging it sets the
// out-point (200 ms to 750000 ms after the in-point); past one pass the block loops, and an
// out-point less than 300 ms past a pass boundary snaps onto it.
class MvMasterRAdjuster : public MvMasterAdjuster
{
    Q_OBJECT
public:
    explicit MvMasterRAdjuster(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterRAdjuster() override;

    void dragTo(int xInBlock) override;
};
