#pragma once
// Drags the system starts (library tiles, timeline blocks): a copy drag of a text payload with
// the dragging widget as its source. They run through one function so tests can stand in for the
// window system's drag loop, which would wait for a person.

#include <QString>
#include <Qt>

class QDrag;
class QObject;
class QWidget;
namespace vivengine {
class MvBlock;
}

// Starts a copy drag of text from source and returns when it ends (Qt::IgnoreAction when it
// was cancelled or nobody took it). The drag object is named after the text.
Qt::DropAction mvRunTextDrag(QWidget* source, const QString& text);

// Tests: runs every drag through runner (null puts back the window system's drag). The runner
// gets the drag, with its source and payload set, before it would be executed.
using MvDragRunner = Qt::DropAction (*)(QDrag* drag);
void mvSetDragRunnerForTests(MvDragRunner runner);

// A library tile as the areas below the library see a drag that comes from one: the clip a drop
// of it places (null for a tile whose file could not be read). The library's tiles are these.
class MvClipTile
{
public:
    virtual vivengine::MvBlock* tileClip() const = 0;

protected:
    ~MvClipTile() = default;
};
// The tile a drag came from, or null when its source is not a tile.
MvClipTile* mvClipTileOf(QObject* source);
