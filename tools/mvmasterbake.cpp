#include "mvmasterbake.h"

MvMasterBake::MvMasterBake(QObject* parent)
    : DzAction(QStringLiteral("Bake vivTimelines to DS Keyframes"),
               QStringLiteral("Bake vivTimelines to DS Keyframes"), parent)
{
}

MvMasterBake::~MvMasterBake() = default;
