/*
 * Connects the vivPad's user actions to the pad pane and its layers. An action looks up the pane
 * afresh when it runs and passes the work on, storing no pointer to it. The two toggles work in
 * both directions: init copies the pane's option and follows its change signal, and toggleAction
 * writes the new state back. View and pose commands go straight to the active layer, while those
 * that add, delete, rename or clear layers go through the pane.
 */
#include "mvpadactions.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzpanemgr.h"
#include "mvpadlayer.h"
#include "mvpadpane.h"
#include "mvpadtext.h"

MvPadActionBase::MvPadActionBase(const QString& text, const QString& description, MvActionKind kind,
                                 const char* objectName, QObject* parent)
    : MvAction(text, description, kind, objectName, parent)
{
}

MvPadActionBase::~MvPadActionBase() = default;

QString MvPadActionBase::getActionGroup() const
{
    return MvPadText::vivPad();
}

// Nothing is cached, so a pane closed since the last call cannot leave a stale pointer behind.
// Null comes back without an application or a main window, and also when what findPane gives is
// not an MvPadPane, since qobject_cast checks the type.
MvPadPane* MvPadActionBase::findPadPane() const
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    if (!mw)
        return nullptr;
    return qobject_cast<MvPadPane*>(mw->getPaneMgr()->findPane(QStringLiteral("MvPadPane")));
}

// The Toggle kind goes with an override of toggleAction; the Command kinds below override
// executeAction instead.
MvPadFillFramesAction::MvPadFillFramesAction(QObject* parent)
    : MvPadActionBase(MvPadText::fillSkippedFrames(), MvPadText::fillSkippedFramesHelp(),
                      MvActionKind::Toggle, "MvPadFillFramesAction", parent)
{
}

MvPadFillFramesAction::~MvPadFillFramesAction() = default;

MvPadExtendFramesAction::MvPadExtendFramesAction(QObject* parent)
    : MvPadActionBase(MvPadText::extendFrames(), MvPadText::extendFramesHelp(),
                      MvActionKind::Toggle, "MvPadExtendFramesAction", parent)
{
}

MvPadExtendFramesAction::~MvPadExtendFramesAction() = default;

// Text and help come from MvPadText, but the object name is a fixed literal, so a lookup by name
// does not depend on the wording shown.
MvPadZoomToFitAction::MvPadZoomToFitAction(QObject* parent)
    : MvPadActionBase(MvPadText::zoomToFit(), MvPadText::zoomToFitHelp(), MvActionKind::Command,
                      "MvPadZoomToFitAction", parent)
{
}

MvPadZoomToFitAction::~MvPadZoomToFitAction() = default;

MvPadResetViewAction::MvPadResetViewAction(QObject* parent)
    : MvPadActionBase(MvPadText::resetView(), MvPadText::resetViewHelp(), MvActionKind::Command,
                      "MvPadResetViewAction", parent)
{
}

MvPadResetViewAction::~MvPadResetViewAction() = default;

MvPadCenterViewAction::MvPadCenterViewAction(QObject* parent)
    : MvPadActionBase(MvPadText::centerView(), MvPadText::centerViewHelp(), MvActionKind::Command,
                      "MvPadCenterViewAction", parent)
{
}

MvPadCenterViewAction::~MvPadCenterViewAction() = default;

MvPadAddLayerAction::MvPadAddLayerAction(QObject* parent)
    : MvPadActionBase(MvPadText::addLayer(), MvPadText::addLayerHelp(), MvActionKind::Command,
                      "MvPadAddLayerAction", parent)
{
}

MvPadAddLayerAction::~MvPadAddLayerAction() = default;

MvPadDeleteLayerAction::MvPadDeleteLayerAction(QObject* parent)
    : MvPadActionBase(MvPadText::deleteLayer(), MvPadText::deleteLayerHelp(), MvActionKind::Command,
                      "MvPadDeleteLayerAction", parent)
{
}

MvPadDeleteLayerAction::~MvPadDeleteLayerAction() = default;

MvPadRenameLayerAction::MvPadRenameLayerAction(QObject* parent)
    : MvPadActionBase(MvPadText::renameLayer(), MvPadText::renameLayerHelp(), MvActionKind::Command,
                      "MvPadRenameLayerAction", parent)
{
}

MvPadRenameLayerAction::~MvPadRenameLayerAction() = default;

MvPadClearLayerAction::MvPadClearLayerAction(QObject* parent)
    : MvPadActionBase(MvPadText::clearLayer(), MvPadText::clearLayerHelp(), MvActionKind::Command,
                      "MvPadClearLayerAction", parent)
{
}

MvPadClearLayerAction::~MvPadClearLayerAction() = default;

MvPadClearLayerAnimationAction::MvPadClearLayerAnimationAction(QObject* parent)
    : MvPadActionBase(MvPadText::clearLayerAnimation(), MvPadText::clearLayerAnimationHelp(),
                      MvActionKind::Command, "MvPadClearLayerAnimationAction", parent)
{
}

MvPadClearLayerAnimationAction::~MvPadClearLayerAnimationAction() = default;

// What the texts call the selected vivBlock is the layer's current pose in code.
MvPadDeletePoseAction::MvPadDeletePoseAction(QObject* parent)
    : MvPadActionBase(MvPadText::deleteSelectedVivBlock(), MvPadText::deleteSelectedVivBlockHelp(),
                      MvActionKind::Command, "MvPadDeletePoseAction", parent)
{
}

MvPadDeletePoseAction::~MvPadDeletePoseAction() = default;

MvPadUpdatePoseAction::MvPadUpdatePoseAction(QObject* parent)
    : MvPadActionBase(MvPadText::updateSelectedVivBlock(), MvPadText::updateSelectedVivBlockHelp(),
                      MvActionKind::Command, "MvPadUpdatePoseAction", parent)
{
}

MvPadUpdatePoseAction::~MvPadUpdatePoseAction() = default;

namespace {

// The pad pane's active layer, or null.
MvPadLayer* activeLayer(const MvPadActionBase* action)
{
    // This free function can reach findPadPane because it is public; as it is virtual, a
    // subclass's own lookup is used here too.
    MvPadPane* pane = action->findPadPane();
    return pane ? pane->getActiveLayer() : nullptr;
}

} // namespace

void MvPadFillFramesAction::init()
{
    if (MvPadPane* pane = findPadPane()) {
        // The signal connected below reports later changes only, so the present value has to be
        // read once here.
        setChecked(pane->fillFrames());
        // QAction::setChecked does nothing when the state already matches, so a signal that merely
        // confirms the action's own change goes no further. Qt drops the connection when either
        // object is destroyed.
        connect(pane, &MvPadPane::fillFramesChanged, this, &QAction::setChecked);
    } else {
        qWarning("No MvPadPane instance found in MvPadFillFramesAction::init()");
    }
    // Runs with or without a pane, so the base class setup is not lost when the lookup fails.
    MvPadActionBase::init();
}

void MvPadFillFramesAction::toggleAction(bool on)
{
    if (MvPadPane* pane = findPadPane())
        pane->setFillFrames(on);
    else
        qWarning("No MvPadPane instance found in MvPadFillFramesAction::toggleAction(bool)");
}

void MvPadExtendFramesAction::init()
{
    if (MvPadPane* pane = findPadPane()) {
        setChecked(pane->extendFrames());
        connect(pane, &MvPadPane::extendFramesChanged, this, &QAction::setChecked);
    } else {
        qWarning("No MvPadPane instance found in MvPadExtendFramesAction::init()");
    }
    MvPadActionBase::init();
}

void MvPadExtendFramesAction::toggleAction(bool on)
{
    if (MvPadPane* pane = findPadPane())
        pane->setExtendFrames(on);
    else
        qWarning("No MvPadPane instance found in MvPadExtendFramesAction::toggleAction(bool)");
}

void MvPadZoomToFitAction::executeAction()
{
    if (MvPadLayer* layer = activeLayer(this))
        layer->zoomToFit();
}

void MvPadResetViewAction::executeAction()
{
    if (MvPadLayer* layer = activeLayer(this))
        layer->resetView();
}

void MvPadCenterViewAction::executeAction()
{
    if (MvPadLayer* layer = activeLayer(this))
        layer->centerView();
}

// Needs only the pane: requiring an active layer would make it impossible to add the first one.
void MvPadAddLayerAction::executeAction()
{
    if (MvPadPane* pane = findPadPane())
        pane->addLayer();
}

void MvPadDeleteLayerAction::executeAction()
{
    // pane is tested before getActiveLayer is called on it; the same order holds in the three
    // commands that follow.
    if (MvPadPane* pane = findPadPane(); pane && pane->getActiveLayer())
        pane->deleteLayer();
}

void MvPadRenameLayerAction::executeAction()
{
    if (MvPadPane* pane = findPadPane(); pane && pane->getActiveLayer())
        pane->renameLayer();
}

void MvPadClearLayerAction::executeAction()
{
    if (MvPadPane* pane = findPadPane(); pane && pane->getActiveLayer())
        pane->clearLayer();
}

void MvPadClearLayerAnimationAction::executeAction()
{
    if (MvPadPane* pane = findPadPane(); pane && pane->getActiveLayer())
        pane->clearLayerAnimation();
}

void MvPadDeletePoseAction::executeAction()
{
    MvPadLayer* layer = activeLayer(this);
    // A missing layer makes pose null as well, so the body runs only with both set and layer needs
    // no test of its own.
    if (MvPadPose* pose = layer ? layer->getCurrentPose() : nullptr)
        layer->removePose(pose);
}

void MvPadUpdatePoseAction::executeAction()
{
    MvPadLayer* layer = activeLayer(this);
    // setPose receives the layer's own current pose, so the command selects nothing new; the null
    // chain is that of MvPadDeletePoseAction.
    if (MvPadPose* pose = layer ? layer->getCurrentPose() : nullptr)
        layer->setPose(pose);
}
