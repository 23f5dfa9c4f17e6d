/*
 * Carries out a script's commands against the host window, the scene and the undo stack. resolve()
 * and frameOf() turn script values into a DzNode and an integer frame, throwing a script error on
 * a bad one, and their callers then work in ticks computed from the scene's time step. File,
 * render and audio import commands go through the window and leave their outcome in m_lastError.
 * Objects looked up for a script pass through keep() on the way out. onModal() and eventFilter()
 * together hand one script function the next modal dialog, and quit() records the exit status
 * before it interrupts the engine.
 */
#include "dzscriptapp.h"

#include "dzaction.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzapptext.h"
#include "dzaudioclip.h"
#include "dzfloatproperty.h"
#include "dzframes.h"
#include "dzhostwindow.h"
#include "dzmainwindow.h"
#include "dzpane.h"
#include "dzpanemgr.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dztimebar.h"
#include "dzundostack.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QJSEngine>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

DzNode* topLevelNode(const QString& name)
{
    for (DzNode* n : dzScene->getNodeList()) {
        if (!n->getNodeParent() && n->getName() == name)
            return n;
    }
    return nullptr;
}

// A name with a slash is split at the first one: "Figure 2/lHand" has it at index 8, so the figure
// is "Figure 2" and the rest "lHand". If either part is not found the result is null; the
// bare-name search below is not tried.
DzNode* findByName(const QString& name)
{
    const int slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        DzNode* figure = topLevelNode(name.left(slash));
        return figure ? figure->findNodeChild(name.mid(slash + 1), true) : nullptr;
    }
    // Figures can share bone names, so a bare name is looked up in the selected figure before the
    // rest of the scene. A selected node without a skeleton counts its topmost parent as the
    // figure.
    if (DzNode* primary = dzScene->getPrimarySelection()) {
        DzNode* figure = primary->getSkeleton();
        if (!figure) {
            figure = primary;
            while (figure->getNodeParent())
                figure = figure->getNodeParent();
        }
        if (figure->getName() == name)
            return figure;
        if (DzNode* inFigure = figure->findNodeChild(name, true))
            return inFigure;
    }
    if (DzNode* top = topLevelNode(name))
        return top;
    return dzScene->findNode(name);
}

// The map reaches the script as a plain object, read as range.first and range.last.
QVariantMap frameRange(const DzTimeRange& range)
{
    const DzTime step = dzScene->getTimeStep();
    return {{QStringLiteral("first"), dzFrameOf(range.getStart(), step)},
            {QStringLiteral("last"), dzFrameOf(range.getEnd(), step)}};
}

} // namespace

DzScriptApp::DzScriptApp(DzHostWindow* window, QJSEngine* engine, QObject* parent)
    : QObject(parent), m_window(window), m_engine(engine)
{
    setObjectName(QStringLiteral("App"));
}

QObject* DzScriptApp::keep(QObject* object) const
{
    // Objects handed to a script stay the host's: the script's garbage collector never deletes
    // them, even those without a parent (a window, a removed figure held by an undo step).
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

// Passes ok through unchanged, so true still means success. A success also empties m_lastError, so
// that a script never reads the message of an earlier command.
bool DzScriptApp::windowFailed(bool ok)
{
    m_lastError = ok ? QString() : m_window->lastError();
    return ok;
}

// Throwing only marks the error in the engine and C++ carries on, so callers must return as soon
// as they get null.
DzNode* DzScriptApp::resolve(const QJSValue& value, const char* caller)
{
    // A node object can outlive its place in the scene, for example while an undo step holds it.
    // Such a node is an error of its own and is not looked up again by name.
    if (auto* node = qobject_cast<DzNode*>(value.toQObject())) {
        if (dzScene->contains(node))
            return node;
        m_engine->throwError(
            DzAppText::appNodeNotScene().arg(QLatin1String(caller), node->getName()));
        return nullptr;
    }
    const QString name = value.toString();
    DzNode* node = value.isString() ? findByName(name) : nullptr;
    if (!node)
        m_engine->throwError(DzAppText::appThereNoNode().arg(QLatin1String(caller), name));
    return node;
}

bool DzScriptApp::frameOf(const QJSValue& value, const char* caller, int* frame)
{
    // The isNumber() test is needed because toNumber() also converts strings: "5" would give 5,
    // yet is refused. 12 passes, while 12.5, NaN and 1000001 throw. The size limit also keeps the
    // cast to int in range, and *frame is left untouched on failure.
    const double v = value.toNumber();
    if (!value.isNumber() || !std::isfinite(v) || v != std::floor(v) || std::abs(v) > 1.0e6) {
        m_engine->throwError(QJSValue::TypeError, DzAppText::appFrameWholeNumber().arg(
                                                      QLatin1String(caller), value.toString()));
        return false;
    }
    *frame = int(v);
    return true;
}

bool DzScriptApp::newScene()
{
    m_window->newScene();
    // The window reports no result for a new scene, so an older error is cleared by hand.
    m_lastError.clear();
    return true;
}

bool DzScriptApp::openScene(const QString& path)
{
    return windowFailed(m_window->openScene(path));
}

bool DzScriptApp::saveScene(const QString& path)
{
    return windowFailed(m_window->saveSceneAs(path));
}

bool DzScriptApp::sceneModified() const
{
    return m_window->isSceneModified();
}

QString DzScriptApp::addFigure(const QString& name)
{
    DzNode* figure = m_window->addFigure(name);
    // The name is read back from the figure, so a script that gave none still learns how to
    // address it. An empty string means that no figure was added.
    return figure ? figure->getName() : QString();
}

bool DzScriptApp::deleteNode(const QJSValue& value)
{
    DzNode* node = resolve(value, "deleteNode");
    if (!node)
        return false;
    dzScene->setPrimarySelection(node);
    return m_window->deleteSelection();
}

// An unknown node gives false here, not a script error as in the calls that use resolve(), so a
// script can test for a node by selecting it.
bool DzScriptApp::selectNode(const QJSValue& value)
{
    DzNode* node = qobject_cast<DzNode*>(value.toQObject());
    if (!node)
        node = findByName(value.toString());
    if (!node || !dzScene->contains(node))
        return false;
    dzScene->setPrimarySelection(node);
    return true;
}

DzNode* DzScriptApp::node(const QJSValue& value)
{
    DzNode* node = qobject_cast<DzNode*>(value.toQObject());
    if (!node)
        node = findByName(value.toString());
    // A node outside the scene is treated like a missing one: the script gets null and no
    // exception.
    return static_cast<DzNode*>(keep(node && dzScene->contains(node) ? node : nullptr));
}

QStringList DzScriptApp::figures() const
{
    QStringList names;
    for (DzNode* n : dzScene->getNodeList()) {
        // Top-level nodes that are not skeletons are left out.
        if (!n->getNodeParent() && qobject_cast<DzSkeleton*>(n))
            names.append(n->getName());
    }
    return names;
}

void DzScriptApp::setFrame(const QJSValue& value)
{
    int frame = 0;
    // The time goes straight to the scene, without the limit to the play range that
    // DzTimeBar::setFrame() applies.
    if (frameOf(value, "setFrame", &frame))
        dzScene->setTime(dzTimeOfFrame(frame, dzScene->getTimeStep()));
}

int DzScriptApp::frame() const
{
    return dzFrameOf(dzScene->getTime(), dzScene->getTimeStep());
}

QVariantMap DzScriptApp::playRange() const
{
    return frameRange(dzScene->getPlayRange());
}

void DzScriptApp::setPlayRange(int first, int last)
{
    // Going through the time bar applies its rules: setPlayRange(20, 10) becomes 20 to 20, and the
    // animation range grows when it does not cover the new play range.
    m_window->getTimeBar()->setPlayRange(first, last);
}

QVariantMap DzScriptApp::animRange() const
{
    return frameRange(dzScene->getAnimRange());
}

void DzScriptApp::setAnimRange(int first, int last)
{
    m_window->getTimeBar()->setAnimRange(first, last);
}

QVariantList DzScriptApp::readTriple(const QJSValue& value, const QJSValue& at, const char* caller,
                                     Triple which)
{
    int f = 0;
    DzNode* n = resolve(value, caller);
    // The node is resolved first and || stops at the first failure, so a call with both a bad node
    // and a bad frame throws one error, the one about the node.
    if (!n || !frameOf(at, caller, &f))
        return {};
    const DzTime t = dzTimeOfFrame(f, dzScene->getTimeStep());
    QVariantList values;
    for (DzFloatProperty* channel : channels(n, which))
        values.append(double(channel->getValue(t)));
    return values;
}

void DzScriptApp::keyTriple(const QJSValue& value, const QJSValue& at, const char* caller,
                            Triple which, double x, double y, double z)
{
    int f = 0;
    DzNode* n = resolve(value, caller);
    if (!n || !frameOf(at, caller, &f))
        return;
    const DzTime t = dzTimeOfFrame(f, dzScene->getTimeStep());
    const double v[3] = {x, y, z};
    const auto c = channels(n, which);
    // The hold spans the three setValue() calls so that they become a single undo step, named by
    // accept(). It is opened only after both arguments have proved valid, so a failed call never
    // opens one.
    DzUndoStackHold hold;
    for (int i = 0; i < 3; ++i)
        c[size_t(i)]->setValue(t, float(v[i]));
    hold.accept(which == Rotation ? DzAppText::changeRotation().arg(n->getName())
                                  : DzAppText::changePosition().arg(n->getName()));
}

// The order x, y, z is relied on by readTriple() for its result and by keyTriple(), which pairs
// the channels with its values by index.
std::array<DzFloatProperty*, 3> DzScriptApp::channels(const DzNode* n, Triple which)
{
    if (which == Rotation)
        return {n->getXRotControl(), n->getYRotControl(), n->getZRotControl()};
    return {n->getXPosControl(), n->getYPosControl(), n->getZPosControl()};
}

QVariantList DzScriptApp::rotation(const QJSValue& value, const QJSValue& at)
{
    return readTriple(value, at, "rotation", Rotation);
}

QVariantList DzScriptApp::position(const QJSValue& value, const QJSValue& at)
{
    return readTriple(value, at, "position", Position);
}

QVariantList DzScriptApp::worldPosition(const QJSValue& value, const QJSValue& at)
{
    int f = 0;
    DzNode* n = resolve(value, "worldPosition");
    if (!n || !frameOf(at, "worldPosition", &f))
        return {};
    const DzVec3 p = n->getWSPos(dzTimeOfFrame(f, dzScene->getTimeStep()));
    return {double(p.x()), double(p.y()), double(p.z())};
}

void DzScriptApp::setRotation(const QJSValue& value, const QJSValue& at, double x, double y,
                              double z)
{
    keyTriple(value, at, "setRotation", Rotation, x, y, z);
}

void DzScriptApp::setPosition(const QJSValue& value, const QJSValue& at, double x, double y,
                              double z)
{
    keyTriple(value, at, "setPosition", Position, x, y, z);
}

QVariantList DzScriptApp::keyFrames(const QJSValue& value)
{
    DzNode* n = resolve(value, "keyFrames");
    QVariantList frames;
    if (n) {
        for (int f : dzKeyFrames(n, dzScene->getTimeStep()))
            frames.append(f);
    }
    return frames;
}

QObject* DzScriptApp::findPane(const QString& className)
{
    return keep(m_window->getPaneMgr()->findPane(className));
}

// Actions of the action manager win over window menu entries of the same name.
QObject* DzScriptApp::findAction(const QString& name)
{
    if (DzAction* action = m_window->getActionMgr()->findAction(name))
        return keep(action);
    // The window's own menu entries (File, Edit, View, Render, ...) by object name.
    for (QAction* action : m_window->findChildren<QAction*>()) {
        if (action->objectName() == name)
            return keep(action);
    }
    return nullptr;
}

bool DzScriptApp::triggerAction(const QString& name)
{
    auto* action = qobject_cast<QAction*>(findAction(name));
    if (!action)
        return false;
    action->trigger();
    // True says that an action was found and triggered, not that its work succeeded.
    return true;
}

QObject* DzScriptApp::findObject(const QString& objectName)
{
    // The application, the scene and the undo stack are added by hand because a search through
    // top-level widgets would not reach them. Roots are tried in list order and the first match
    // wins, so a name used twice gives the object under the earlier root.
    QList<QObject*> roots;
    for (QWidget* w : QApplication::topLevelWidgets())
        roots.append(w);
    roots << dzApp << dzScene.get() << dzUndoStack.get();
    for (QObject* root : roots) {
        if (!root)
            continue;
        if (root->objectName() == objectName)
            return keep(root);
        if (QObject* found = root->findChild<QObject*>(objectName))
            return keep(found);
    }
    return nullptr;
}

bool DzScriptApp::renderFrame(const QString& path, int width, int height)
{
    return windowFailed(m_window->renderFrameTo(path, QSize(width, height)));
}

int DzScriptApp::renderAnimation(const QString& folder, const QString& name, int first, int last,
                                 int width, int height)
{
    const int written =
        m_window->renderAnimationTo(folder, name, first, last, QSize(width, height));
    // A negative result means failure. The call is made for its effect on m_lastError; the script
    // gets the number itself.
    windowFailed(written >= 0);
    return written;
}

bool DzScriptApp::importAudio(const QString& path)
{
    return windowFailed(m_window->importAudio(path));
}

QVariant DzScriptApp::audio() const
{
    const DzAudioClip* clip = dzScene->getAudio();
    // A null pointer value arrives in the script as null, where an empty QVariant would arrive as
    // undefined.
    if (!clip)
        return QVariant::fromValue(nullptr);
    // The division is done in double, so parts of a frame survive: a clip of 400 ticks at a step
    // of 160 is 2.5 frames long.
    const double step = double(dzScene->getTimeStep());
    QVariantMap m;
    m.insert(QStringLiteral("file"), clip->getFileName());
    m.insert(QStringLiteral("frames"), double(clip->getLength()) / step);
    m.insert(QStringLiteral("startFrame"), dzScene->getAudioStartFrame());
    m.insert(QStringLiteral("playing"), clip->isPlaying());
    m.insert(QStringLiteral("position"), double(clip->getPosition()) / step);
    return m;
}

void DzScriptApp::wait(int ms)
{
    QEventLoop loop;
    // A negative time counts as 0. The timer must be started before exec(), which blocks until
    // quit() ends this inner loop.
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void DzScriptApp::onModal(const QJSValue& fn)
{
    if (!fn.isCallable()) {
        m_engine->throwError(DzAppText::appOnModalArgumentNo());
        return;
    }
    // A bad argument has returned by now, so it leaves an earlier function in place. The filter
    // sits on the application because the dialog does not exist yet and its parent is unknown.
    m_onModal = fn;
    qApp->installEventFilter(this);
}

// Returns false on every path, so the dialog still receives its Show event and opens normally.
bool DzScriptApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !m_onModal.isCallable())
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isModal())
        return false;
    // The function is copied and the member cleared before the call, so it runs once, and fn may
    // itself call onModal() for a dialog opened from this one.
    QJSValue fn = m_onModal;
    m_onModal = QJSValue();
    qApp->removeEventFilter(this);
    // Called once the dialog's own event loop runs, so closing it ends that loop.
    QPointer<QDialog> guard(dialog);
    // The Show event comes before the dialog's own loop has started, hence the zero timer. The
    // dialog may be gone by the time it fires, which the QPointer detects.
    QTimer::singleShot(0, this, [this, fn, guard]() mutable {
        if (!guard)
            return;
        const QJSValue result = fn.call({m_engine->newQObject(keep(guard.data()))});
        if (!result.isError())
            return;
        std::fprintf(stderr, "%s:%d: %s\n",
                     qPrintable(result.property(QStringLiteral("fileName")).toString()),
                     result.property(QStringLiteral("lineNumber")).toInt(),
                     qPrintable(result.toString()));
        // The dialog is checked again because fn may have destroyed it before failing. Rejecting
        // it ends its exec(), without which the script that opened it would stay blocked and never
        // notice the interrupt.
        if (guard)
            guard->reject();
        quit(1);
    });
    return false;
}

void DzScriptApp::quit(int status)
{
    // Negative values become 0, since -1 in m_quitStatus means that the script did not call
    // quit().
    m_quitStatus = std::max(0, status);
    // The flag stays set until it is cleared, so the engine runs no further script code until
    // then.
    m_engine->setInterrupted(true);
}
