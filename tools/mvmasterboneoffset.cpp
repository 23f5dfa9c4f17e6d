#include "mvmasterboneoffset.h"

MvMasterBoneOffsetTool::MvMasterBoneOffsetTool(QObject* parent)
    : DzAction(QStringLiteral("Adjust Character Rotational Offsets"),
               QStringLiteral("Adjust Character Rotational Offsets"), parent)
{
    setObjectName(QStringLiteral("MvMasterBoneOffsetTool"));
    setCheckable(true);
}

MvMasterBoneOffsetTool::~MvMasterBoneOffsetTool() = default;

MvMasterBoneOffsetClear::MvMasterBoneOffsetClear(QObject* parent)
    : DzAction(QStringLiteral("Clear Offset Rotations"), QStringLiteral("Clear Offset Rotations"),
               parent)
{
}

MvMasterBoneOffsetClear::~MvMasterBoneOffsetClear() = default;

MvMasterBoneOffsetNone::MvMasterBoneOffsetNone(QObject* parent)
    : DzAction(QStringLiteral("Clear"), QStringLiteral("Clear"), parent)
{
}

MvMasterBoneOffsetNone::~MvMasterBoneOffsetNone() = default;

MvMasterBoneOffsetV4_V3::MvMasterBoneOffsetV4_V3(QObject* parent)
    : DzAction(QStringLiteral("V4 vivBlock -> V3 Character"),
               QStringLiteral("V4 vivBlock -> V3 Character"), parent)
{
}

MvMasterBoneOffsetV4_V3::~MvMasterBoneOffsetV4_V3() = default;

MvMasterBoneOffsetV4_A3::MvMasterBoneOffsetV4_A3(QObject* parent)
    : DzAction(QStringLiteral("V4 vivBlock -> A3/S3/D3 Character"),
               QStringLiteral("V4 vivBlock -> A3/S3/D3 Character"), parent)
{
}

MvMasterBoneOffsetV4_A3::~MvMasterBoneOffsetV4_A3() = default;
