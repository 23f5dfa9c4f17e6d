#include "mvmasterbake.h"

MvMasterBake::MvMasterBake(QObject* parent)
    : MvAction(QStringLiteral("Bake vivTimelines to DS Keyframes"), QString(),
               MvActionKind::Command, nullptr, parent)
{
}

MvMasterBake::~MvMasterBake() = default;
