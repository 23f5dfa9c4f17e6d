#pragma once

#include "mvaction.h"

// The character rotational offset commands and the offset tool toggle. Each works on the
// timeline panel's current figure; without one it shows "No Skeleton Selected" and changes
// nothing.

// Toggle "Adjust Character Rotational Offsets". On: the offset tool starts on the current figure
// (the panel's "rotate" button is left as it is); without a figure the message, and the action
// goes off again. Off: the tool ends. The action's on-state follows the tool, so it goes off
// too when the tool ends by itself (the timeline moved) or by the "rotate" button.
class MvMasterBoneOffsetTool : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetTool(QObject* parent = nullptr);
    ~MvMasterBoneOffsetTool() override;

    // Starts following the panel's tool (off at first, as the tool is).
    void init() override;
    void toggleAction(bool on) override;
};

// Command "Clear Offset Rotations": ends the tool and removes every offset of the current figure.
class MvMasterBoneOffsetClear : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetClear(QObject* parent = nullptr);
    ~MvMasterBoneOffsetClear() override;

    void executeAction() override;
};

// Command "Clear": the same as "Clear Offset Rotations".
class MvMasterBoneOffsetNone : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetNone(QObject* parent = nullptr);
    ~MvMasterBoneOffsetNone() override;

    void executeAction() override;
};

// Command "V4 vivBlock -> V3 Character": ends the tool and replaces the current figure's offsets
// by the fixed table (mvrotoffsettable.h).
class MvMasterBoneOffsetV4_V3 : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetV4_V3(QObject* parent = nullptr);
    ~MvMasterBoneOffsetV4_V3() override;

    void executeAction() override;
};

// Command "V4 vivBlock -> A3/S3/D3 Character": the same table as "V4 vivBlock -> V3 Character".
class MvMasterBoneOffsetV4_A3 : public MvAction
{
    Q_OBJECT
public:
    explicit MvMasterBoneOffsetV4_A3(QObject* parent = nullptr);
    ~MvMasterBoneOffsetV4_A3() override;

    void executeAction() override;
};
