#include "mvmasterfootoffset.h"

MvMasterFootOffset::MvMasterFootOffset(QObject* parent)
    : MvAction(QStringLiteral("High Heel Offset"), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterFootOffset::~MvMasterFootOffset() = default;
