#include "dzscriptapp.h"

#include "dzaction.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzfloatproperty.h"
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
#include <QEventLoop>
#include <QJSEngine>
#include <QTimer>

#include <cmath>

namespace {

DzNode* topLevelNode(const QString& name)
{
    for (DzNode* n : dzScene->getNodeList()) {
        if (!n->getNodeParent() && n->getName() == name)
            return n;
    }
    return nullptr;
}

DzNode* findByName(const QString& name)
{
    const int slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        DzNode* figure = topLevelNode(name.left(slash));
        return figure ? figure->findNodeChild(name.mid(slash + 1), true) : nullptr;
    }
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

QVariantList triple(const DzFloatProperty* x, const DzFloatProperty* y, const DzFloatProperty* z,
                    DzTime t)
{
    return {double(x->getValue(t)), double(y->getValue(t)), double(z->getValue(t))};
}

QVariantMap frameRange(const DzTimeRange& range)
{
    const DzTime step = dzScene->getTimeStep();
    return {{QStringLiteral("first"), range.getStart() / step},
            {QStringLiteral("last"), range.getEnd() / step}};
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

bool DzScriptApp::windowFailed(bool ok)
{
    m_lastError = ok ? QString() : m_window->lastError();
    return ok;
}

DzNode* DzScriptApp::resolve(const QJSValue& value, const char* caller)
{
    if (auto* node = qobject_cast<DzNode*>(value.toQObject())) {
        if (dzScene->contains(node))
            return node;
        m_engine->throwError(tr("App.%1: the node \"%2\" is not in the scene.")
                                 .arg(QLatin1String(caller), node->getName()));
        return nullptr;
    }
    const QString name = value.toString();
    DzNode* node = value.isString() ? findByName(name) : nullptr;
    if (!node)
        m_engine->throwError(
            tr("App.%1: there is no node \"%2\".").arg(QLatin1String(caller), name));
    return node;
}

bool DzScriptApp::frameOf(const QJSValue& value, const char* caller, int* frame)
{
    const double v = value.toNumber();
    if (!value.isNumber() || !std::isfinite(v) || v != std::floor(v) || std::abs(v) > 1.0e6) {
        m_engine->throwError(QJSValue::TypeError,
                             tr("App.%1: a frame is a whole number, not \"%2\".")
                                 .arg(QLatin1String(caller), value.toString()));
        return false;
    }
    *frame = int(v);
    return true;
}

bool DzScriptApp::newScene()
{
    m_window->newScene();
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
    return static_cast<DzNode*>(keep(node && dzScene->contains(node) ? node : nullptr));
}

QStringList DzScriptApp::figures() const
{
    QStringList names;
    for (DzNode* n : dzScene->getNodeList()) {
        if (!n->getNodeParent() && qobject_cast<DzSkeleton*>(n))
            names.append(n->getName());
    }
    return names;
}

void DzScriptApp::setFrame(const QJSValue& value)
{
    int frame = 0;
    if (frameOf(value, "setFrame", &frame))
        dzScene->setTime(DzTime(qint64(frame) * dzScene->getTimeStep()));
}

int DzScriptApp::frame() const
{
    const DzTime t = dzScene->getTime();
    const DzTime step = dzScene->getTimeStep();
    return t >= 0 ? t / step : -((-t + step - 1) / step);
}

QVariantMap DzScriptApp::playRange() const
{
    return frameRange(dzScene->getPlayRange());
}

void DzScriptApp::setPlayRange(int first, int last)
{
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

QVariantList DzScriptApp::rotation(const QJSValue& value, const QJSValue& at)
{
    int f = 0;
    DzNode* n = resolve(value, "rotation");
    if (!n || !frameOf(at, "rotation", &f))
        return {};
    return triple(n->getXRotControl(), n->getYRotControl(), n->getZRotControl(),
                  DzTime(qint64(f) * dzScene->getTimeStep()));
}

QVariantList DzScriptApp::position(const QJSValue& value, const QJSValue& at)
{
    int f = 0;
    DzNode* n = resolve(value, "position");
    if (!n || !frameOf(at, "position", &f))
        return {};
    return triple(n->getXPosControl(), n->getYPosControl(), n->getZPosControl(),
                  DzTime(qint64(f) * dzScene->getTimeStep()));
}

void DzScriptApp::setRotation(const QJSValue& value, const QJSValue& at, double x, double y,
                              double z)
{
    int f = 0;
    DzNode* n = resolve(value, "setRotation");
    if (!n || !frameOf(at, "setRotation", &f))
        return;
    const DzTime t = DzTime(qint64(f) * dzScene->getTimeStep());
    DzUndoStackHold hold;
    n->getXRotControl()->setValue(t, float(x));
    n->getYRotControl()->setValue(t, float(y));
    n->getZRotControl()->setValue(t, float(z));
    hold.accept(tr("Change %1 Rotation").arg(n->getName()));
}

void DzScriptApp::setPosition(const QJSValue& value, const QJSValue& at, double x, double y,
                              double z)
{
    int f = 0;
    DzNode* n = resolve(value, "setPosition");
    if (!n || !frameOf(at, "setPosition", &f))
        return;
    const DzTime t = DzTime(qint64(f) * dzScene->getTimeStep());
    DzUndoStackHold hold;
    n->getXPosControl()->setValue(t, float(x));
    n->getYPosControl()->setValue(t, float(y));
    n->getZPosControl()->setValue(t, float(z));
    hold.accept(tr("Change %1 Position").arg(n->getName()));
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
    return true;
}

QObject* DzScriptApp::findObject(const QString& objectName)
{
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
    windowFailed(written >= 0);
    return written;
}

void DzScriptApp::wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void DzScriptApp::quit(int status)
{
    m_quitStatus = std::max(0, status);
    m_engine->setInterrupted(true);
}
