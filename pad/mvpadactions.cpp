/*
 * Turns user actions for the pad into calls on the pad pane or its active layer. The pane is
 * looked up again through the application's main window on each run, so an action works on
 * whatever pane and layer exist at that moment. Two actions are toggles whose checked state
 * mirrors a setting of the pane: init() copies the value and connects a signal that keeps it in
 * step, and toggleAction() writes changes back. The others are one-shot commands that do nothing
 * when their target is absent.
 */
#include "mvpadactions.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzpanemgr.h"
#include "mvpadlayer.h"
#include "mvpadpane.h"

#include <QApplication>

// Only forwards to MvAction. The subclasses pass text already translated under their own class
// name as context, so the strings are fixed at construction and a later language change does not
// reach them through this code.
MvPadActionBase::MvPadActionBase(const QString& text, const QString& description, MvActionKind kind,
                                 const char* objectName, QObject* parent)
    : MvAction(text, description, kind, objectName, parent)
{
}

MvPadActionBase::~MvPadActionBase() = default;

QString MvPadActionBase::getActionGroup() const
{
    // The context is the base class name, whichever subclass asks, so one translation entry serves
    // the whole group.
    return QApplication::translate("MvPadActionBase", "vivPad");
}

MvPadPane* MvPadActionBase::findPadPane() const
{
    // dzApp may be null and there may be no main window yet; both cases end as a null pane, which
    // callers have to test for.
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    if (!mw)
        return nullptr;
    // qobject_cast gives null both when no pane was found and when the one found is of another
    // type.
    return qobject_cast<MvPadPane*>(mw->getPaneMgr()->findPane(QStringLiteral("MvPadPane")));
}

// The pane is not consulted during construction; the checked state is taken from it when init()
// runs.
MvPadFillFramesAction::MvPadFillFramesAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadFillFramesAction", "Fill Skipped Frames"),
                      QApplication::translate("MvPadFillFramesAction",
                                              "If on, keys are set during playback/scrubbing on "
                                              "frames that were skipped while recording."),
                      MvActionKind::Toggle, "MvPadFillFramesAction", parent)
{
}

MvPadFillFramesAction::~MvPadFillFramesAction() = default;

MvPadExtendFramesAction::MvPadExtendFramesAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadExtendFramesAction", "Extend Frames"),
                      QApplication::translate(
                          "MvPadExtendFramesAction",
                          "If on, the timeline is extended with new frames while recording."),
                      MvActionKind::Toggle, "MvPadExtendFramesAction", parent)
{
}

MvPadExtendFramesAction::~MvPadExtendFramesAction() = default;

MvPadZoomToFitAction::MvPadZoomToFitAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadZoomToFitAction", "Zoom to Fit"),
                      QApplication::translate("MvPadZoomToFitAction",
                                              "Zoom so that all vivBlock dots are visible."),
                      MvActionKind::Command, "MvPadZoomToFitAction", parent)
{
}

MvPadZoomToFitAction::~MvPadZoomToFitAction() = default;

MvPadResetViewAction::MvPadResetViewAction(QObject* parent)
    : MvPadActionBase(
          QApplication::translate("MvPadResetViewAction", "Reset View"),
          QApplication::translate("MvPadResetViewAction", "Reset the view to its initial state."),
          MvActionKind::Command, "MvPadResetViewAction", parent)
{
}

MvPadResetViewAction::~MvPadResetViewAction() = default;

MvPadCenterViewAction::MvPadCenterViewAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadCenterViewAction", "Center View"),
                      QApplication::translate(
                          "MvPadCenterViewAction",
                          "Center the view around all vivBlock dots without changing zoom."),
                      MvActionKind::Command, "MvPadCenterViewAction", parent)
{
}

MvPadCenterViewAction::~MvPadCenterViewAction() = default;

MvPadAddLayerAction::MvPadAddLayerAction(QObject* parent)
    : MvPadActionBase(
          QApplication::translate("MvPadAddLayerAction", "Add Layer"),
          QApplication::translate("MvPadAddLayerAction", "Add a new layer for the active item."),
          MvActionKind::Command, "MvPadAddLayerAction", parent)
{
}

MvPadAddLayerAction::~MvPadAddLayerAction() = default;

MvPadDeleteLayerAction::MvPadDeleteLayerAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadDeleteLayerAction", "Delete Layer"),
                      QApplication::translate("MvPadDeleteLayerAction", "Delete the active layer."),
                      MvActionKind::Command, "MvPadDeleteLayerAction", parent)
{
}

MvPadDeleteLayerAction::~MvPadDeleteLayerAction() = default;

MvPadRenameLayerAction::MvPadRenameLayerAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadRenameLayerAction", "Rename Layer"),
                      QApplication::translate("MvPadRenameLayerAction", "Rename the active layer."),
                      MvActionKind::Command, "MvPadRenameLayerAction", parent)
{
}

MvPadRenameLayerAction::~MvPadRenameLayerAction() = default;

MvPadClearLayerAction::MvPadClearLayerAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadClearLayerAction", "Clear Layer"),
                      QApplication::translate("MvPadClearLayerAction",
                                              "Remove all vivBlock dots from the active layer."),
                      MvActionKind::Command, "MvPadClearLayerAction", parent)
{
}

MvPadClearLayerAction::~MvPadClearLayerAction() = default;

MvPadClearLayerAnimationAction::MvPadClearLayerAnimationAction(QObject* parent)
    : MvPadActionBase(
          QApplication::translate("MvPadClearLayerAnimationAction", "Clear Layer Animation"),
          QApplication::translate(
              "MvPadClearLayerAnimationAction",
              "Clear the animation from the parameters which this layer affects."),
          MvActionKind::Command, "MvPadClearLayerAnimationAction", parent)
{
}

MvPadClearLayerAnimationAction::~MvPadClearLayerAnimationAction() = default;

MvPadDeletePoseAction::MvPadDeletePoseAction(QObject* parent)
    : MvPadActionBase(QApplication::translate("MvPadDeletePoseAction", "Delete Selected vivBlock"),
                      QApplication::translate("MvPadDeletePoseAction",
                                              "Delete the currently selected vivBlock dot."),
                      MvActionKind::Command, "MvPadDeletePoseAction", parent)
{
}

MvPadDeletePoseAction::~MvPadDeletePoseAction() = default;

MvPadUpdatePoseAction::MvPadUpdatePoseAction(QObject* parent)
    : MvPadActionBase(
          QApplication::translate("MvPadUpdatePoseAction", "Update Selected vivBlock"),
          QApplication::translate("MvPadUpdatePoseAction",
                                  "Saves the figure's current vivBlock to the selected pose dot."),
          MvActionKind::Command, "MvPadUpdatePoseAction", parent)
{
}

MvPadUpdatePoseAction::~MvPadUpdatePoseAction() = default;

namespace {

// The pad pane's active layer, or null.
MvPadLayer* activeLayer(const MvPadActionBase* action)
{
    // The pane is asked at each call, since the active layer can change between runs. A missing
    // pane and a pane without an active layer both give null, so callers need just one test.
    MvPadPane* pane = action->findPadPane();
    return pane ? pane->getActiveLayer() : nullptr;
}

} // namespace

void MvPadFillFramesAction::init()
{
    if (MvPadPane* pane = findPadPane()) {
        // The value is copied as well as connected because the signal delivers only later changes.
        // With the action as receiver, Qt drops the connection when either object is destroyed.
        setChecked(pane->fillFrames());
        connect(pane, &MvPadPane::fillFramesChanged, this, &QAction::setChecked);
    } else {
        qWarning("No MvPadPane instance found in MvPadFillFramesAction::init()");
    }
    // Runs in both branches, so the base set-up is done even without a pane; the action then stays
    // unconnected, as the lookup is not retried here.
    MvPadActionBase::init();
}

// The reverse path of the connection made in init(): here the action writes the pane's setting. If
// the pane signals the same value back, QAction::setChecked finds the state unchanged and emits
// nothing, so the round trip ends.
void MvPadFillFramesAction::toggleAction(bool on)
{
    if (MvPadPane* pane = findPadPane())
        pane->setFillFrames(on);
    else
        qWarning("No MvPadPane instance found in MvPadFillFramesAction::toggleAction(bool)");
}

void MvPadExtendFramesAction::init()
{
    // The same two-way link as the fill-frames toggle, on its own setting and signal.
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
    // Without an active layer nothing happens and no warning is printed here, unlike in the
    // toggles.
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

void MvPadAddLayerAction::executeAction()
{
    // Needs only the pane, not an active layer, so the call goes through even when no layer is
    // active.
    if (MvPadPane* pane = findPadPane())
        pane->addLayer();
}

void MvPadDeleteLayerAction::executeAction()
{
    // deleteLayer() takes no argument, so the pane picks the target itself; the test makes sure an
    // active layer exists before the call. The three actions that follow use the same guard.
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
    // A null layer yields a null pose, so inside the branch both pointers are set.
    if (MvPadPose* pose = layer ? layer->getCurrentPose() : nullptr)
        layer->removePose(pose);
}

void MvPadUpdatePoseAction::executeAction()
{
    MvPadLayer* layer = activeLayer(this);
    // The pose handed over is the one the layer itself reports as current; when there is none the
    // call is skipped.
    if (MvPadPose* pose = layer ? layer->getCurrentPose() : nullptr)
        layer->setPose(pose);
}
