#include "mvmasterradjuster.h"

MvMasterRAdjuster::MvMasterRAdjuster(MvMasterLayout* layout, QWidget* parent)
    : MvMasterAdjuster(layout, parent)
{
}

MvMasterRAdjuster::~MvMasterRAdjuster() = default;
