#include "mvpadactions.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzpanemgr.h"
#include "mvpadpane.h"

#include <QApplication>

MvPadActionBase::MvPadActionBase(const QString& text, const QString& description, MvActionKind kind,
                                 const char* objectName, QObject* parent)
    : MvAction(text, description, kind, objectName, parent)
{
}

MvPadActionBase::~MvPadActionBase() = default;

QString MvPadActionBase::getActionGroup() const
{
    return QApplication::translate("MvPadActionBase", "vivPad");
}

MvPadPane* MvPadActionBase::findPadPane() const
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    if (!mw)
        return nullptr;
    return qobject_cast<MvPadPane*>(mw->getPaneMgr()->findPane(QStringLiteral("MvPadPane")));
}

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
