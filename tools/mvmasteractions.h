#pragma once

#include "mvaction.h"

// The timeline's commands and option toggles. The toggles mirror settings of the timeline panel.

// Command "Create vivBlock From DS Keyframes".
class MvMasterKeysToBlock : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterKeysToBlock(QObject* parent = nullptr);
    ~MvMasterKeysToBlock() override;
};

// Command "Delete Daz Studio Keyframes".
class MvMasterClearKeys : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterClearKeys(QObject* parent = nullptr);
    ~MvMasterClearKeys() override;
};

// Toggle "Auto Trim Total Time".
class MvMasterTrimTimeline : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterTrimTimeline(QObject* parent = nullptr);
    ~MvMasterTrimTimeline() override;
};

// Toggle "Enable Previewing with Mouse".
class MvMasterSkimming : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterSkimming(QObject* parent = nullptr);
    ~MvMasterSkimming() override;
};

// Toggle "Default: Reorient Horizontal Position".
class MvMasterHor : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterHor(QObject* parent = nullptr);
    ~MvMasterHor() override;
};

// Toggle "Default: Reorient Facing Direction".
class MvMasterFacing : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterFacing(QObject* parent = nullptr);
    ~MvMasterFacing() override;
};

// Toggle "Default: Reorient Internal Horizontal Position".
class MvMasterIntHor : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterIntHor(QObject* parent = nullptr);
    ~MvMasterIntHor() override;
};

// Toggle "Mask Fingers".
class MvMasterMaskFingers : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterMaskFingers(QObject* parent = nullptr);
    ~MvMasterMaskFingers() override;
};
