/*
 * Routes Qt's triggered signal to one of two virtual hooks, picked by whether the action is
 * checkable, so a subclass overrides a hook and connects nothing itself.
 */
#include "dzaction.h"

DzAction::DzAction(const QString& text, const QString& description, QObject* parent)
    : QAction(text, parent)
{
    setDescription(description);
    connect(this, &QAction::triggered, this, &DzAction::runAction);
}

DzAction::~DzAction() = default;

void DzAction::setDescription(const QString& description)
{
    m_description = description;
    setToolTip(description.isEmpty() ? text() : description);
    setStatusTip(description);
}

QString DzAction::getActionGroup() const
{
    return QString();
}

QString DzAction::getDefaultMenuPath() const
{
    return QString();
}

void DzAction::init() {}

void DzAction::runAction()
{
    // When triggered arrives, Qt has already flipped the on-state, so isChecked() is the new one.
    if (isCheckable())
        toggleAction(isChecked());
    else
        executeAction();
}

void DzAction::executeAction() {}

void DzAction::toggleAction(bool) {}
