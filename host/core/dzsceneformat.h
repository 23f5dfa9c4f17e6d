#pragma once
// The scene file format shared by the writer and the reader (dzscenewriter.h, dzscenereader.h):
// the header's constants, the kinds of object table entries, the host's own section ids, and the
// helpers both sides need. The byte layout is described in dzsceneformat.cpp. Internal to dzcore.

#include "dzoutfile.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class DzClassFactory;
class DzElement;
class DzFloatProperty;
class QObject;

namespace dzscene {

inline constexpr char kMagic[8] = {'D', 'Z', 'S', 'C', 'N', '\r', '\n', '\x1A'};
inline constexpr int kHeaderSize = 24;
inline constexpr int kMinEntrySize = 1 + 16 + 4 + 4;
// The least of a scene file a node, geometry object or modifier may take, channels included
// (the host writes more than a kilobyte for each): a file of more (past kElementAllowance) is
// refused, as it would make kilobytes of memory of every few bytes.
inline constexpr quint64 kMinElementBytes = 256;
inline constexpr quint64 kElementAllowance = 64 * 1024; // bytes of elements any file may have
inline constexpr quint32 kNone = DzOutFile::NullObjectId;

enum Kind : quint8 {
    SceneKind = 1,
    NodeKind = 2,
    GeometryKind = 3,
    ModifierKind = 4,
    ChannelKind = 5,
    SceneDataKind = 6,
    ElementDataKind = 7,
    ObjectKind = 8,
};

// The host's own sections.
enum HostSection : int {
    SceneTime = 0xFF01,      // int ticks
    SceneTimeStep = 0xFF02,  // int ticks
    ScenePlayRange = 0xFF03, // int start, int end
    SceneAnimRange = 0xFF04, // int start, int end
    SceneLoop = 0xFF05,      // bool
    ScenePrimary = 0xFF06,   // pointer: primary selection
    SceneAudio = 0xFF07,     // string audio file path, int start frame (only with audio)
    NodeLabel = 0xFF10,      // string
    NodeParent = 0xFF11,     // pointer: parent node (null for a top-level node)
    NodeOrigin = 0xFF12,     // vec
    NodeRotOrder = 0xFF13,   // string "XYZ", ...
    NodeHidden = 0xFF14,     // bool
    NodeSelected = 0xFF15,   // bool
    NodeFollow = 0xFF16,     // pointer: a bone's follow bone or a figure's follow target
    ChanLabel = 0xFF20,      // string
    ChanValues = 0xFF21,     // float unkeyed value, float default value
    ChanLimits = 0xFF22,     // bool clamped, double min, double max
    ChanFlags = 0xFF23,      // bool hidden, bool can animate, int XYZ interest
    ChanKeys = 0xFF24,       // int n, then n times (int time, float value), times increasing
};

inline bool isElementKind(quint8 k)
{
    return k == NodeKind || k == GeometryKind || k == ModifierKind;
}

// CRC-32 as zlib computes it, of size bytes at data.
quint32 checksum(const char* data, qsizetype size);

// Registers the factories of the host's own node and element classes (once).
void registerHostFactories();

// The factory of object's own class; with nearest, of its nearest registered base class (a host
// element of a class the host does not save by itself is saved as that base). Null when none.
DzClassFactory* factoryFor(const QObject* object, bool nearest);

// The float channels of an element: its properties, plus the node controls and a morph's value
// channel should they not be among them.
QList<DzFloatProperty*> elementChannels(DzElement* element);

void appendU32(QByteArray& b, quint32 v);

} // namespace dzscene
