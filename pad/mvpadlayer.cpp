#include "mvpadlayer.h"

MvPadLayer::MvPadLayer(QObject* parent) : DzBase(parent)
{
    setObjectName(QStringLiteral("MvPadLayer"));
}

MvPadLayer::~MvPadLayer() = default;
