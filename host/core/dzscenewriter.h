#pragma once
// Writing scene files (the format is described in dzsceneformat.cpp). Internal to dzcore; the
// public entry points are in dzscenefile.h.

#include <QByteArray>

namespace dzscene {

// The whole file for dzScene as it is now.
QByteArray writeScene();

} // namespace dzscene
