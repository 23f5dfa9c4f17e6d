#include "mvpadpaneaction.h"

MvPadPaneAction::MvPadPaneAction(QObject* parent)
    : DzPaneAction(QStringLiteral("MvPadPane"), parent)
{
}

MvPadPaneAction::~MvPadPaneAction() = default;
