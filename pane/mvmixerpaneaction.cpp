/*
 * Passes the pane's class name to the base action it controls.
 */
#include "mvmixerpaneaction.h"

MvMixerPaneAction::MvMixerPaneAction(QObject* parent)
    : DzPaneAction(QStringLiteral("MvMixerPane"), parent)
{
}

MvMixerPaneAction::~MvMixerPaneAction() = default;
