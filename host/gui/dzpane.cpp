/*
 * Supplies a pane's title handling and do-nothing versions of the hooks that subclasses override.
 */
#include "dzpane.h"

DzPane::DzPane(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    setWindowTitle(title);
}

DzPane::~DzPane() = default;

void DzPane::setTitle(const QString& title)
{
    // An unchanged title emits nothing, so listeners hear of real changes only.
    if (title == m_title)
        return;
    m_title = title;
    setWindowTitle(title);
    emit titleChanged(title);
}

void DzPane::buildOptionsMenu(DzActionMenu*) const {}

int DzPane::getOptionsMenuFlags() const
{
    return 0;
}

void DzPane::saveSettings(DzPaneSettings&) const {}

void DzPane::restoreSettings(const DzPaneSettings&) {}
