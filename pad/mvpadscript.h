#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class MvPadLayer;
class MvPadPose;
class MvPadLayerView;
class MvPadPane;

// The pad's script interface, the pane's child "vivPadScript". Every call acts on the pane's
// active layer (the shown figure's current tab) through the same operations the pointer and the
// pane's controls use. Calls that cannot act return false, -1 or an empty result and say why in
// lastError (empty after a call that worked).
//
// Dots are addressed by their index in the layer's drawing order; points are pad units.
class MvPadScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastError READ lastError)
public:
    explicit MvPadScript(MvPadPane* pane);

    QString lastError() const { return m_lastError; }

    // Modes: 0 Edit, 1 Preview, 2 Record vivBlock.
    Q_INVOKABLE int mode() const;
    Q_INVOKABLE bool setMode(int mode);
    Q_INVOKABLE bool setMouseControlsSpeed(bool on);

    // Layers of the shown figure: their names in tab order, the current one, adding (as the
    // pane's Add Layer does with the name given) and choosing one.
    Q_INVOKABLE QStringList layerNames() const;
    Q_INVOKABLE int currentLayer() const;
    Q_INVOKABLE bool addLayer(const QString& name);
    Q_INVOKABLE bool selectLayer(int index);

    // The absolute path of a file under the host's content folder (the sample library unless
    // the user chose another), e.g. "vivBlocks/Vivanto/walk/Walk_Forward.mva".
    Q_INVOKABLE QString contentPath(const QString& relative) const;

    // A new dot for the clip file at the pad point, holding the figure's pose now, made the
    // selected dot (as dropping a library tile there does). The index of the dot, or -1 when the
    // file is no readable clip or the layer has no figure.
    Q_INVOKABLE int addDot(const QString& clipPath, double x, double y);
    // Every dot: {x, y, name (the label drawn, empty without a clip), path, selected}.
    Q_INVOKABLE QVariantList dots() const;
    // Edit mode's click on a dot: selects it and poses the figure (one undo step).
    Q_INVOKABLE bool applyDot(int index);
    // Edit mode's Shift-click: selects the dot and stores the figure's pose now in it.
    Q_INVOKABLE bool captureDot(int index);
    Q_INVOKABLE bool selectDot(int index);
    Q_INVOKABLE bool moveDot(int index, double x, double y);
    Q_INVOKABLE bool removeDot(int index);
    // The view: zoom (pixels per pad unit) and origin, and the layer slots that change them.
    Q_INVOKABLE QVariantMap view() const;
    Q_INVOKABLE bool zoomToFit();
    Q_INVOKABLE bool resetView();

    // Replays a stroke in Preview or Record vivBlock: samples is a list of [x, y, ms] (or
    // {x, y, ms}) with ms counted from the stroke's start and never decreasing. The first sample
    // presses, the others move, the last also releases; after each sample one stroke tick runs,
    // then one tick of the main pane. While it runs the engine clock (elapsedMs) reads the
    // sample times, counted from its reading when the replay starts; afterwards it goes on from
    // the last sample's time, so it never runs back. With a fake clock (tests) a replay is
    // therefore exactly repeatable. Returns {ok, clips: the clip names the player switched to,
    // in order, rate: the live rate at the end, requests: the live playback requests made,
    // frames: the frames recorded (Record vivBlock)}. In Record vivBlock the release writes the
    // recording as keys and offers it as a clip (the file question goes through the prompts);
    // the whole stroke is one undo step "vivPading".
    Q_INVOKABLE QVariantMap stroke(const QVariantList& samples);
    // The live playback rate the pad steers (shared by all layers).
    Q_INVOKABLE double liveRate() const;

    // The layer's pointer track. A key at a scene frame, as one undo step "vivPad Pointer Key"
    // (a key already at that time is replaced); the keys as [{frame, x, y}], in time order.
    Q_INVOKABLE bool insertPointerKey(int frame, double x, double y);
    Q_INVOKABLE QVariantList pointerKeys() const;

private:
    MvPadLayer* layer() const;
    MvPadLayer* layerWithFigure();
    // The layer's dot at index; null, with the script's error set, when there is none.
    MvPadPose* dot(MvPadLayer* l, int index);
    static void repaint(MvPadLayer* l);
    bool fail(const QString& error);
    bool ok();

    MvPadPane* m_pane;
    QString m_lastError;
};
