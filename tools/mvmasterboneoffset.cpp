#include "mvmasterboneoffset.h"

MvMasterBoneOffsetTool::MvMasterBoneOffsetTool(QObject* parent)
    : MvAction(QStringLiteral("Adjust Character Rotational Offsets"), QString(),
               MvActionKind::Toggle, "MvMasterBoneOffsetTool", parent)
{
}

MvMasterBoneOffsetTool::~MvMasterBoneOffsetTool() = default;

MvMasterBoneOffsetClear::MvMasterBoneOffsetClear(QObject* parent)
    : MvAction(QStringLiteral("Clear Offset Rotations"), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterBoneOffsetClear::~MvMasterBoneOffsetClear() = default;

MvMasterBoneOffsetNone::MvMasterBoneOffsetNone(QObject* parent)
    : MvAction(QStringLiteral("Clear"), QString(), MvActionKind::Command, nullptr, parent)
{
}

MvMasterBoneOffsetNone::~MvMasterBoneOffsetNone() = default;

MvMasterBoneOffsetV4_V3::MvMasterBoneOffsetV4_V3(QObject* parent)
    : MvAction(QStringLiteral("V4 vivBlock -> V3 Character"), QString(), MvActionKind::Command,
               nullptr, parent)
{
}

MvMasterBoneOffsetV4_V3::~MvMasterBoneOffsetV4_V3() = default;

MvMasterBoneOffsetV4_A3::MvMasterBoneOffsetV4_A3(QObject* parent)
    : MvAction(QStringLiteral("V4 vivBlock -> A3/S3/D3 Character"), QString(),
               MvActionKind::Command, nullptr, parent)
{
}

MvMasterBoneOffsetV4_A3::~MvMasterBoneOffsetV4_A3() = default;
