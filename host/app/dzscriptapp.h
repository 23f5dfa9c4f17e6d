#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <array>

class DzFloatProperty;
class DzHostWindow;
class DzNode;
class QJSEngine;

// The "App" object of host scripts: the host's commands by name, as a user reaches them with the
// pointer. Documented with examples in docs/scripting.md.
//
// Nodes are named "FIGURE/BONE" ("Figure 2/lHand"), or by a bare name: the node of that name in
// the primary selection's figure (or that figure itself), else a top-level node of that name,
// else the first node of that name in the scene. Calls that take a node also take a node object.
// A node that cannot be found is a script error (an exception naming it); so is a frame that is
// not a whole number. Commands that fail for a reason outside the script (a file that cannot be
// read or written) return false and say why in lastError.
//
// Every command that changes the scene is one undo step, as the same command in the window.
class DzScriptApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastError READ lastError)
public:
    DzScriptApp(DzHostWindow* window, QJSEngine* engine, QObject* parent = nullptr);

    QString lastError() const { return m_lastError; }
    // Set by quit(): the status the run ends with, or -1 when the script did not ask.
    int quitStatus() const { return m_quitStatus; }

    // Scenes.
    Q_INVOKABLE bool newScene();
    Q_INVOKABLE bool openScene(const QString& path);
    Q_INVOKABLE bool saveScene(const QString& path);
    // Whether the scene changed since it was opened, saved or made new (the title's "*").
    Q_INVOKABLE bool sceneModified() const;

    // Figures and selection.
    Q_INVOKABLE QString addFigure(const QString& name = QString());
    Q_INVOKABLE bool deleteNode(const QJSValue& node);
    Q_INVOKABLE bool selectNode(const QJSValue& node);
    Q_INVOKABLE DzNode* node(const QJSValue& node);
    // Names of the scene's top-level figures, in scene order.
    Q_INVOKABLE QStringList figures() const;

    // Time, in whole frames of the scene's time step.
    Q_INVOKABLE void setFrame(const QJSValue& frame);
    Q_INVOKABLE int frame() const;
    Q_INVOKABLE QVariantMap playRange() const;
    Q_INVOKABLE void setPlayRange(int first, int last);
    Q_INVOKABLE QVariantMap animRange() const;
    Q_INVOKABLE void setAnimRange(int first, int last);

    // A node's channels at a frame: [x, y, z], the rotate channels in degrees and the translate
    // channels in scene units. The setters key the three channels at the frame as one undo step.
    Q_INVOKABLE QVariantList rotation(const QJSValue& node, const QJSValue& frame);
    Q_INVOKABLE QVariantList position(const QJSValue& node, const QJSValue& frame);
    Q_INVOKABLE void setRotation(const QJSValue& node, const QJSValue& frame, double x, double y,
                                 double z);
    Q_INVOKABLE void setPosition(const QJSValue& node, const QJSValue& frame, double x, double y,
                                 double z);
    // The node's world position [x, y, z] at a frame: its joint after the transforms of the node
    // and every parent (DzNode::getWSPos), in scene units.
    Q_INVOKABLE QVariantList worldPosition(const QJSValue& node, const QJSValue& frame);
    // The frames at which the node's transform channels hold keys.
    Q_INVOKABLE QVariantList keyFrames(const QJSValue& node);

    // Objects: a pane by class (or object) name, an action by object (or class) name, among
    // the host's and the plug-in's actions and the window's menu entries, and any object by its
    // object name among every top-level widget and its descendants, dzApp, dzScene (nodes, data
    // items) and the undo stack. Null when there is none.
    Q_INVOKABLE QObject* findPane(const QString& className);
    Q_INVOKABLE QObject* findAction(const QString& name);
    Q_INVOKABLE QObject* findObject(const QString& objectName);
    // Triggers the action found by findAction, as choosing it does; false when there is none.
    Q_INVOKABLE bool triggerAction(const QString& name);

    // Renders: the viewport's picture of the current frame to path (size: the viewport's, or
    // 1280 x 720 without a window); frames first..last (the play range when omitted) into
    // folder as NAME_NNNN.png. False / -1 with lastError on failure.
    Q_INVOKABLE bool renderFrame(const QString& path, int width = 0, int height = 0);
    Q_INVOKABLE int renderAnimation(const QString& folder, const QString& name, int first = 1,
                                    int last = 0, int width = 0, int height = 0);

    // The scene's audio: importAudio as File > Import Audio... does (false with lastError when
    // the file holds no sound); audio() is {file, frames, startFrame, playing, position} (the
    // length and the playback position in frames), or null without audio.
    Q_INVOKABLE bool importAudio(const QString& path);
    Q_INVOKABLE QVariant audio() const;

    // Runs the event loop for ms milliseconds, so timers (playback, a plug-in's ticks) run.
    Q_INVOKABLE void wait(int ms);
    // Calls fn once, with the dialog as its argument, when the next modal dialog opens (a
    // plug-in's own dialog run with exec), from inside that dialog's event loop: the script sets
    // its controls (App.findObject) and closes it (dialog.accept()). An exception in fn closes the
    // dialog and ends the run with status 1. A later call replaces a function not yet called.
    Q_INVOKABLE void onModal(const QJSValue& fn);
    // Ends the script now; the run exits with status (a shown window closes).
    Q_INVOKABLE void quit(int status = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Triple { Rotation, Position };
    static std::array<DzFloatProperty*, 3> channels(const DzNode* node, Triple which);
    QVariantList readTriple(const QJSValue& node, const QJSValue& frame, const char* caller,
                            Triple which);
    void keyTriple(const QJSValue& node, const QJSValue& frame, const char* caller, Triple which,
                   double x, double y, double z);
    // The node named or given, or null after throwing a script error (caller names itself).
    DzNode* resolve(const QJSValue& node, const char* caller);
    // The frame as an integer, or false after throwing a script error.
    bool frameOf(const QJSValue& value, const char* caller, int* frame);
    QObject* keep(QObject* object) const;
    bool windowFailed(bool ok);

    QPointer<DzHostWindow> m_window;
    QJSEngine* m_engine;
    QString m_lastError;
    int m_quitStatus = -1;
    QJSValue m_onModal;
};
