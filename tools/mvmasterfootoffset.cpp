#include "mvmasterfootoffset.h"

MvMasterFootOffset::MvMasterFootOffset(QObject* parent)
    : DzAction(QStringLiteral("High Heel Offset"), QStringLiteral("High Heel Offset"), parent)
{
}

MvMasterFootOffset::~MvMasterFootOffset() = default;
