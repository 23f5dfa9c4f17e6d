#pragma once
// Blocks whose clip cannot be read. A scene keeps such a block on its timeline as it was stored:
// it has no clip list (so it plays nothing and the chain passes it by), it is drawn hatched with
// its path in its help text, it is saved again with the values it was read with, and it takes
// its clip back once the file can be read (the scene opened again, or the library showing the
// clip's folder).

#include <QString>

#include <string>
#include <unordered_set>

namespace vivengine {
class MvBlock;
}
class MvMaster;
class QPainter;
class QRectF;

// Whether the block has no clip to play: its handle holds no list.
bool mvIsMissingClip(const vivengine::MvBlock& block);
// A stand-in for a clip that cannot be read: the defaults of a new clip, no handle, no duration,
// the name and path given. Not entered in the clip cache.
vivengine::MvBlock mvMissingClip(const std::string& name, const std::string& path);
// The block's help text: its name, and for a missing clip the path that cannot be read.
QString mvBlockHelpTextOf(const vivengine::MvBlock& block);
// Hatches a missing block's face.
void mvDrawMissingHatch(QPainter& painter, const QRectF& face);
// Gives every missing block of the panel whose path is `path` the clip (its handle and
// duration; the block's own values stay), then places their timelines again. The number of
// blocks that came back.
int mvReviveMissingBlocks(MvMaster* master, const std::string& path,
                          const vivengine::MvBlock& clip);
// The paths of the panel's blocks whose clip is missing, each once.
std::unordered_set<std::string> mvMissingClipPaths(MvMaster* master);
// The clip handles the panel's blocks play (of every figure's timelines), each once: lists the
// library must not release.
std::unordered_set<int> mvClipHandlesInUse(MvMaster* master);
// The one message that names the missing clips of a scene just opened (each path once).
QString mvMissingClipsMessage(const QStringList& paths);
