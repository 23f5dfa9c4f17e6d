#pragma once

#include "mvaction.h"

// Command "High Heel Offset": opens the high-heel dialog (MvMasterFootDialog) modally for the
// timeline panel's current figure; without one the message "No Skeleton Selected" instead.
class MvMasterFootOffset : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterFootOffset(QObject* parent = nullptr);
    ~MvMasterFootOffset() override;

    void executeAction() override;
};
