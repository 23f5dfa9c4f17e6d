#pragma once

#include <QByteArray>
#include <QString>

// Scene files: the whole of dzScene in one binary file of the host's own format (described next
// to the code in dzsceneformat.cpp).
//
// Saved: the scene's time, time step, play and animation ranges, looping and primary selection;
// every node (class, name, label, hierarchy, origin, rotation order, hidden and selected state,
// follow bone or follow target), the node's geometry object and its modifiers, and every float
// channel of those elements (label, value, default, limits, flags and keys); then every
// persistent scene-data and element-data item whose class has a registered DzClassFactory
// (DzBase::save; of scene-data items of one class and name only the newest), and every further
// object such an item points at (DzOutFile::writePointer) whose class has a registered factory.
// Pointers to objects that are not saved read back as null. The audio clip is not saved.

// Format version written by this host. Files of a later version are refused.
constexpr int DZ_SCENE_FILE_VERSION = 1;

// The largest scene file dzLoadScene reads (1 GiB); a larger one is refused before it is read.
constexpr qint64 kDzMaxSceneFileBytes = qint64(1) << 30;

// Writes dzScene to path through a temporary file in the same folder that is renamed over the
// target, so a failed save leaves the previous file as it was. false and *error on failure.
bool dzSaveScene(const QString& path, QString* error = nullptr);

// The bytes dzSaveScene writes for dzScene as it is now.
QByteArray dzSceneFileBytes();

// Replaces dzScene with the scene stored in path.
//
// The whole file is checked and its nodes are built before the current scene is touched: a
// file that cannot be read, is larger than kDzMaxSceneFileBytes, is not a scene file, comes from
// a later version, or is damaged in
// any way the checks can see (truncation, checksum, table, lengths, values, node hierarchy, a
// data object's own DzBase::checkSection) is
// refused with false and *error, and the open scene stays as it was. Data objects whose class
// has no registered factory (a missing plug-in) are left out without failing the load.
//
// When the file is sound: dzScene->clear(); sceneLoadStarting; the scene's settings; the nodes;
// the data items attached (scene data to the scene, element data to its element); the scene
// time and selection; then, object by object, DzBase::loadSection per stored section (pointers
// resolve at once, through setPointer, while the section is read); then finishLoad on every
// object, then loadComplete on every object; finally sceneLoaded.
//
// Objects re-created only because something pointed at them (not nodes, channels or data items)
// belong to whoever receives them through setPointer; the loader deletes only those that no
// setPointer call received.
bool dzLoadScene(const QString& path, QString* error = nullptr);

// dzLoadScene over the bytes of a scene file held in memory; label stands for the file name in
// *error ("Could not open the scene \"label\": it is damaged (checksum mismatch).").
bool dzLoadSceneBytes(const QByteArray& bytes, const QString& label, QString* error = nullptr);
