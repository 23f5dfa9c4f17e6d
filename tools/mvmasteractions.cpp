#include "mvmasteractions.h"

MvMasterKeysToBlock::MvMasterKeysToBlock(QObject* parent)
    : MvAction(QStringLiteral("Create vivBlock From DS Keyframes"), QString(),
               MvActionKind::Command, nullptr, parent)
{
}

MvMasterKeysToBlock::~MvMasterKeysToBlock() = default;

MvMasterClearKeys::MvMasterClearKeys(QObject* parent)
    : MvAction(QStringLiteral("Delete Daz Studio Keyframes"), QString(), MvActionKind::Command,
               nullptr, parent)
{
}

MvMasterClearKeys::~MvMasterClearKeys() = default;

MvMasterTrimTimeline::MvMasterTrimTimeline(QObject* parent)
    : MvAction(QStringLiteral("Auto Trim Total Time"), QString(), MvActionKind::Toggle,
               "MvMasterTrimTimeline", parent)
{
}

MvMasterTrimTimeline::~MvMasterTrimTimeline() = default;

MvMasterSkimming::MvMasterSkimming(QObject* parent)
    : MvAction(QStringLiteral("Enable Previewing with Mouse"),
               QStringLiteral("Enable Previewing With Mouse"), MvActionKind::Toggle,
               "MvMasterSkimming", parent)
{
}

MvMasterSkimming::~MvMasterSkimming() = default;

MvMasterHor::MvMasterHor(QObject* parent)
    : MvAction(QStringLiteral("Default: Reorient Horizontal Position"), QString(),
               MvActionKind::Toggle, "MvMasterHor", parent)
{
}

MvMasterHor::~MvMasterHor() = default;

MvMasterFacing::MvMasterFacing(QObject* parent)
    : MvAction(QStringLiteral("Default: Reorient Facing Direction"), QString(),
               MvActionKind::Toggle, "MvMasterFacing", parent)
{
}

MvMasterFacing::~MvMasterFacing() = default;

MvMasterIntHor::MvMasterIntHor(QObject* parent)
    : MvAction(QStringLiteral("Default: Reorient Internal Horizontal Position"), QString(),
               MvActionKind::Toggle, "MvMasterIntHor", parent)
{
}

MvMasterIntHor::~MvMasterIntHor() = default;

MvMasterMaskFingers::MvMasterMaskFingers(QObject* parent)
    : MvAction(QStringLiteral("Mask Fingers"), QString(), MvActionKind::Toggle,
               "MvMasterMaskFingers", parent)
{
}

MvMasterMaskFingers::~MvMasterMaskFingers() = default;
