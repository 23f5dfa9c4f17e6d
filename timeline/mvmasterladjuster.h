#pragma once

#include "mvmasteradjuster.h"

// The crop handle on the active block's left edge, at its in-point. Dragging it moves the
// in-point (the block keeps its start and gets shorter or longer at its right end), never within
// 200 ms of the out-point or of the end of one pass.
class MvMasterLAdjuster : public MvMasterAdjuster
{
    Q_OBJECT
public:
    explicit MvMasterLAdjuster(MvMasterLayout* layout, QWidget* parent = nullptr);
    ~MvMasterLAdjuster() override;

    void dragTo(int xInBlock) override;
};
