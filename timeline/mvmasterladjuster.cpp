#include "mvmasterladjuster.h"

MvMasterLAdjuster::MvMasterLAdjuster(MvMasterLayout* layout, QWidget* parent)
    : MvMasterAdjuster(layout, parent)
{
}

MvMasterLAdjuster::~MvMasterLAdjuster() = default;
