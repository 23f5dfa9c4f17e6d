#include "mvmasteractions.h"

MvMasterKeysToBlock::MvMasterKeysToBlock(QObject* parent)
    : DzAction(QStringLiteral("Create vivBlock From DS Keyframes"),
               QStringLiteral("Create vivBlock From DS Keyframes"), parent)
{
}

MvMasterKeysToBlock::~MvMasterKeysToBlock() = default;

MvMasterClearKeys::MvMasterClearKeys(QObject* parent)
    : DzAction(QStringLiteral("Delete Daz Studio Keyframes"),
               QStringLiteral("Delete Daz Studio Keyframes"), parent)
{
}

MvMasterClearKeys::~MvMasterClearKeys() = default;

MvMasterTrimTimeline::MvMasterTrimTimeline(QObject* parent)
    : DzAction(QStringLiteral("Auto Trim Total Time"), QStringLiteral("Auto Trim Total Time"),
               parent)
{
    setObjectName(QStringLiteral("MvMasterTrimTimeline"));
    setCheckable(true);
}

MvMasterTrimTimeline::~MvMasterTrimTimeline() = default;

MvMasterSkimming::MvMasterSkimming(QObject* parent)
    : DzAction(QStringLiteral("Enable Previewing with Mouse"),
               QStringLiteral("Enable Previewing With Mouse"), parent)
{
    setObjectName(QStringLiteral("MvMasterSkimming"));
    setCheckable(true);
}

MvMasterSkimming::~MvMasterSkimming() = default;

MvMasterHor::MvMasterHor(QObject* parent)
    : DzAction(QStringLiteral("Default: Reorient Horizontal Position"),
               QStringLiteral("Default: Reorient Horizontal Position"), parent)
{
    setObjectName(QStringLiteral("MvMasterHor"));
    setCheckable(true);
}

MvMasterHor::~MvMasterHor() = default;

MvMasterFacing::MvMasterFacing(QObject* parent)
    : DzAction(QStringLiteral("Default: Reorient Facing Direction"),
               QStringLiteral("Default: Reorient Facing Direction"), parent)
{
    setObjectName(QStringLiteral("MvMasterFacing"));
    setCheckable(true);
}

MvMasterFacing::~MvMasterFacing() = default;

MvMasterIntHor::MvMasterIntHor(QObject* parent)
    : DzAction(QStringLiteral("Default: Reorient Internal Horizontal Position"),
               QStringLiteral("Default: Reorient Internal Horizontal Position"), parent)
{
    setObjectName(QStringLiteral("MvMasterIntHor"));
    setCheckable(true);
}

MvMasterIntHor::~MvMasterIntHor() = default;

MvMasterMaskFingers::MvMasterMaskFingers(QObject* parent)
    : DzAction(QStringLiteral("Mask Fingers"), QStringLiteral("Mask Fingers"), parent)
{
    setObjectName(QStringLiteral("MvMasterMaskFingers"));
    setCheckable(true);
}

MvMasterMaskFingers::~MvMasterMaskFingers() = default;
