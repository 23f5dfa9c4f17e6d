#pragma once
// Reading scene files (the format is described in dzsceneformat.cpp). Internal to dzcore; the
// public entry points are in dzscenefile.h.

#include <QByteArray>
#include <QString>

namespace dzscene {

// Replaces dzScene with the scene held in data, as dzLoadScene describes; false with *why (a
// phrase such as "it is damaged (checksum mismatch)") and the open scene untouched when the
// bytes are refused.
bool readScene(const QByteArray& data, QString* why);

} // namespace dzscene
