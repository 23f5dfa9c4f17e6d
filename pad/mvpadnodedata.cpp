#include "mvpadnodedata.h"

MvPadNodeData::MvPadNodeData(QObject* parent) : DzBase(parent) {}

MvPadNodeData::~MvPadNodeData() = default;
