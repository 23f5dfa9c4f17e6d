#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class DzNode;
class MvMaster;
class MvMasterBlock;
class MvMasterLayout;
namespace vivengine {
class MvBlock;
}

// The timeline's script object: what scripts reach by the name "MvMaster"
// (App.findObject("MvMaster"); docs/scripting.md lists the calls). It acts through the panel's
// and the layouts' own operations on the timeline of the primary selection's figure; the panel
// widget itself offers scripts nothing. Calls that cannot act return false or an empty result and
// say why in lastError.
//
// The panel widget carries the name "MvMaster" too, so the object that makes both (the main
// pane) makes this one first: a search by name meets the first child of that name.
class MvMasterScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastError READ lastError)
public:
    // The script object of panel, a child of parent (both outlive it or go with it).
    MvMasterScript(MvMaster& panel, QObject* parent);
    ~MvMasterScript() override;

    QString lastError() const { return m_lastError; }

    // Inserts a clip at the playhead as a double click on a library tile does: true, or false
    // with lastError set (nothing changes then). A relative path is looked up under the content
    // folder, then the working folder.
    Q_INVOKABLE bool insertClip(const QString& path);
    // The blocks in order, each {name, path, begin (ms on the timeline), start, length, slide,
    // speed, flags, blendIn, internalBlend, mirror, posOffset [3], facingOffset, placement [7],
    // cycleOffset [3]}.
    Q_INVOKABLE QVariantList blocks() const;
    Q_INVOKABLE int totalLength() const;
    // The hip's path over the whole timeline (see mvtrajectory.h): {points: [[time, x, z], ...]
    // at 30 a second, x and z as the hip's X and Z translate keys; marks: [{kind ("start" or
    // "end"), block, time, x, z, facing [x, z]}, ...]}.
    Q_INVOKABLE QVariantMap trajectory() const;
    // The zoom of the timeline shown (the current figure's): ms a pixel, 25 at the start.
    // setZoom takes a number (truncated, kept within 1 to 2000) and returns the zoom it set, or
    // 0 with lastError set when it is not a number; zoomToFit shows the whole timeline in the
    // view and returns its zoom. Each figure keeps its own zoom, and the pane keeps them with
    // its settings.
    Q_INVOKABLE int zoom() const;
    Q_INVOKABLE int setZoom(const QVariant& msPerPixel);
    Q_INVOKABLE int zoomToFit();
    // "Plant Feet" (MvMaster::plantFeet).
    Q_INVOKABLE bool plantFeet() const;
    Q_INVOKABLE void setPlantFeet(bool on);

    // Editing, through the operations the pointer uses (mvmastereditscript.cpp). Blocks are
    // named by their index in the timeline; times are timeline ms, taken as track pixels (of the
    // view's zoom, 25 ms each at the start) where the pointer gives pixels. Each call returns
    // true, or false with lastError set and nothing changed.
    //
    // A clip dropped from the library at ms: before the first block whose centre lies right of
    // it, with the panel's default flags, clearing the figure's keys over its span.
    Q_INVOKABLE bool dropClip(const QString& path, int ms);
    // The block dragged and dropped at ms; with two or more blocks selected the selection moves.
    Q_INVOKABLE bool moveBlock(int index, int ms);
    // The pause before the block, ms (at least 0).
    Q_INVOKABLE bool setSlide(int index, int ms);
    // The in-point and out-point (timeline ms at the block's speed) and the blend-in, as the crop
    // and blend handles set them, with their limits. The block becomes the only selected one.
    Q_INVOKABLE bool setInPoint(int index, int ms);
    Q_INVOKABLE bool setOutPoint(int index, int ms);
    Q_INVOKABLE bool setBlendIn(int index, int ms);
    // Selects the blocks as clicks do, the first plainly and the others with Shift; the last one
    // becomes the active block. An empty list clears the selection.
    Q_INVOKABLE bool selectBlocks(const QVariantList& indices);
    // The selected blocks' indices, in the order they were selected.
    Q_INVOKABLE QVariantList selection() const;
    // Changes a parameter of the selected blocks as the block parameters dialog's control does
    // (a number is truncated and kept within the control's range; a switch is on when true).
    // Names: speed (percent), horizontal, internalHorizontal, facing, facingOffset (degrees),
    // positionX, positionY, positionZ, internalBlend (ms), mirror.
    Q_INVOKABLE bool setParameter(const QString& name, const QVariant& value);
    // Takes the block off the timeline, as dragging it onto the library does.
    Q_INVOKABLE bool removeBlock(int index);
    // The split, join and crop buttons (see mvblockcommands.h), with their questions and file
    // dialogs answered through the prompts. True when the timeline changed; false with lastError
    // the message shown, or "Cancelled." after a No or a cancelled dialog.
    Q_INVOKABLE bool splitBlock();
    Q_INVOKABLE bool joinBlocks();
    Q_INVOKABLE bool cropBlock();
    // The current figure's rotational offsets, {bone name: [x, y, z, w]}, and its heel angle
    // (degrees); empty and 0 without a current figure.
    Q_INVOKABLE QVariantMap rotOffsets();
    Q_INVOKABLE double heelAngle();

public slots:
    // The panel's transport and figure chooser, as its buttons use them (MvMaster).
    void goActive(bool on);
    void goLoop();
    void goBack();
    void goPlay();
    void goStop();
    void goForward();
    void goSeek(int ms);
    void goSkim(int ms);
    void selectNode(DzNode* node);
    // MvMaster::bakeTimelines and stopBake; bakeProgress passes the panel's on.
    void bakeTimelines();
    void stopBake();

signals:
    void bakeProgress(int done, int total);

private:
    MvMasterLayout* scriptLayout() const;
    // The selected figure's layout, made the current one; null with lastError set when no
    // figure is selected.
    MvMasterLayout* editLayout();
    // The clip of a script's path (see insertClip); null with lastError set.
    vivengine::MvBlock* scriptClip(const QString& path);
    // A block of the layout by index; null with lastError set.
    MvMasterBlock* scriptBlock(MvMasterLayout* layout, int index);
    // The block by index on the selected figure's layout (see editLayout), lastError cleared
    // first; null with lastError set.
    MvMasterBlock* editBlock(int index);

    MvMaster& m_panel;
    QString m_lastError;
};
