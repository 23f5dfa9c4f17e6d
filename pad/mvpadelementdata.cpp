#include "mvpadelementdata.h"

MvPadElementData::MvPadElementData() : DzElementData(QStringLiteral("vivPadData"), true) {}

MvPadElementData::~MvPadElementData() = default;
