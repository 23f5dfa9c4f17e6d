#include "mvpadpose.h"

MvPadPose::MvPadPose(QObject* parent) : DzBase(parent) {}

MvPadPose::~MvPadPose() = default;
