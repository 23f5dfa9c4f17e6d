#pragma once

#include "mvaction.h"

#include <cstdint>

// The timeline's commands and option toggles. The toggles mirror settings of the timeline panel:
// init() takes the on-state from the panel, toggleAction() writes it back. Every action works on
// the main pane's panel and does nothing while there is none.

// Command "Create vivBlock From DS Keyframes": a new clip from the selected figure's keys over the
// play range (the main pane's createVivBlockFromScene).
class MvMasterKeysToBlock : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterKeysToBlock(QObject* parent = nullptr);
    ~MvMasterKeysToBlock() override;

    void executeAction() override;
};

// Command "Delete Daz Studio Keyframes": the selected figure's keys over the play range go (the
// main pane's clearDSKeys).
class MvMasterClearKeys : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterClearKeys(QObject* parent = nullptr);
    ~MvMasterClearKeys() override;

    void executeAction() override;
};

// Toggle "Auto Trim Total Time" (the panel's trimTimeline). Switched on while off, it trims the
// scene's total time at once.
class MvMasterTrimTimeline : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterTrimTimeline(QObject* parent = nullptr);
    ~MvMasterTrimTimeline() override;

    void init() override;
    void toggleAction(bool on) override;
};

// Toggle "Enable Previewing with Mouse" (the panel's doSkimming).
class MvMasterSkimming : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterSkimming(QObject* parent = nullptr);
    ~MvMasterSkimming() override;

    void init() override;
    void toggleAction(bool on) override;
};

// The three default reorientation toggles: one bit of the panel's defaultFlags each, given to
// blocks dropped from now on (blocks on a timeline keep their own flags).
class MvDefaultFlagToggle : public MvAction
{
    Q_OBJECT
public:
    MvDefaultFlagToggle(const QString& text, const char* objectName, uint32_t flag,
                        QObject* parent);
    ~MvDefaultFlagToggle() override;

    void init() override;
    void toggleAction(bool on) override;

private:
    uint32_t m_flag;
};

// Toggle "Default: Reorient Horizontal Position" (Hor, 1).
class MvMasterHor : public MvDefaultFlagToggle
{
    Q_OBJECT
public:
    explicit MvMasterHor(QObject* parent = nullptr);
    ~MvMasterHor() override;
};

// Toggle "Default: Reorient Facing Direction" (Facing, 4).
class MvMasterFacing : public MvDefaultFlagToggle
{
    Q_OBJECT
public:
    explicit MvMasterFacing(QObject* parent = nullptr);
    ~MvMasterFacing() override;
};

// Toggle "Default: Reorient Internal Horizontal Position" (IHor, 8).
class MvMasterIntHor : public MvDefaultFlagToggle
{
    Q_OBJECT
public:
    explicit MvMasterIntHor(QObject* parent = nullptr);
    ~MvMasterIntHor() override;
};

// Toggle "Plant Feet" (the panel's plantFeet). It follows the panel when a script switches it.
class MvMasterPlantFeet : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterPlantFeet(QObject* parent = nullptr);
    ~MvMasterPlantFeet() override;
    void init() override;
    void toggleAction(bool on) override;
};

// Toggle "Mask Fingers" (the panel's maskFingers).
class MvMasterMaskFingers : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterMaskFingers(QObject* parent = nullptr);
    ~MvMasterMaskFingers() override;

    void init() override;
    void toggleAction(bool on) override;
};
