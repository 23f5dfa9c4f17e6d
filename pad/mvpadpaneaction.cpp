/*
 * Ties the action to the pane named MvPadPane and attaches its help text.
 */
#include "mvpadpaneaction.h"

#include "mvhelp.h"
#include "mvpadtext.h"

MvPadPaneAction::MvPadPaneAction(QObject* parent)
    : DzPaneAction(QStringLiteral("MvPadPane"), parent)
{
    mvSetOnlineHelp(this, MvPadText::padPaneActionHelp());
}

MvPadPaneAction::~MvPadPaneAction() = default;
