/*
 * Hands the pane class name "MvPadPane" to the DzPaneAction base and attaches a translated help
 * text, leaving all showing and hiding to the base.
 */
#include "mvpadpaneaction.h"

#include "mvhelp.h"

#include <QApplication>

MvPadPaneAction::MvPadPaneAction(QObject* parent)
    : DzPaneAction(QStringLiteral("MvPadPane"), parent)
{
    mvSetOnlineHelp(this, QApplication::translate(
                              "MvPadPaneAction",
                              "Shows the vivPad: pads of pose dots for each figure, to pose it "
                              "with a click or steer its vivBlocks with the pointer."));
}

MvPadPaneAction::~MvPadPaneAction() = default;
