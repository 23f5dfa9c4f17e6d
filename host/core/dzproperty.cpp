/*
 * Base behaviour shared by properties: setters for label and visibility signal only real changes,
 * edits nest by a counter, and the key functions do nothing until overridden.
 */
#include "dzproperty.h"

DzProperty::DzProperty(const QString& name, bool canAnimate) : m_canAnimate(canAnimate)
{
    setObjectName(name);
}

DzProperty::~DzProperty() = default;

QString DzProperty::getLabel() const
{
    return m_label.isEmpty() ? objectName() : m_label;
}

void DzProperty::setLabel(const QString& label)
{
    if (label == m_label) {
        return;
    }
    m_label = label;
    // Sends getLabel(), so clearing the label reports the object name now shown.
    emit labelChanged(getLabel());
}

void DzProperty::setHidden(bool hidden)
{
    if (hidden == m_hidden) {
        return;
    }
    m_hidden = hidden;
    emit hiddenChanged(hidden);
}

DzElement* DzProperty::getOwner() const
{
    return m_owner;
}

void DzProperty::setOwner(DzElement* owner)
{
    m_owner = owner;
}

void DzProperty::deleteKeys(const DzTimeRange& /*range*/) {}

bool DzProperty::isAnimated() const
{
    return false;
}

void DzProperty::beginEdit()
{
    // Two nested pairs take the depth through 1, 2, 1, 0 and signal once at each end.
    if (m_editDepth++ == 0) {
        emit editBegun();
    }
}

void DzProperty::finishEdit()
{
    if (m_editDepth == 0) {
        qWarning("DzProperty::finishEdit() without beginEdit() on %s", qPrintable(objectName()));
        return;
    }
    if (--m_editDepth == 0) {
        emit editFinished();
    }
}
