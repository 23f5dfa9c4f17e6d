/*
 * Keeps the lists of properties and data items in step with their back pointers and QObject
 * parents. Adding an entry first takes it out of the element that held it, so an entry sits in one
 * element's list at a time. Removing or taking one clears parent and back pointer, which leaves
 * the caller as owner.
 */
#include "dzelement.h"

#include "dzelementdata.h"
#include "dzfindbyname.h"
#include "dzproperty.h"

DzElement::DzElement(QObject* parent) : DzBase(parent) {}

DzElement::~DzElement()
{
    // Delete owned items here, while the element is still an element, so that their destructors
    // never meet a half-destroyed owner.
    const QList<DzElementData*> items = m_dataItems;
    // Emptied before the deletes, so a destructor that looks back at this element finds no items;
    // the loop runs on the copy.
    m_dataItems.clear();
    for (DzElementData* item : items) {
        item->m_element = nullptr;
        delete item;
    }
    const QList<DzProperty*> props = m_properties;
    m_properties.clear();
    for (DzProperty* prop : props) {
        prop->setOwner(nullptr);
        delete prop;
    }
}

int DzElement::getNumProperties() const
{
    return m_properties.size();
}

DzProperty* DzElement::getProperty(int i) const
{
    return i >= 0 && i < m_properties.size() ? m_properties.at(i) : nullptr;
}

DzProperty* DzElement::findProperty(const QString& name) const
{
    return dzFindByName(m_properties, name);
}

bool DzElement::addProperty(DzProperty* prop)
{
    if (!prop || m_properties.contains(prop)) {
        return false;
    }
    if (DzElement* old = prop->getOwner()) {
        // Without this, two elements would list the property and both would delete it.
        old->removeProperty(prop);
    }
    prop->setParent(this);
    prop->setOwner(this);
    m_properties.append(prop);
    emit propertyListChanged();
    return true;
}

bool DzElement::removeProperty(DzProperty* prop)
{
    if (!m_properties.removeOne(prop)) {
        return false;
    }
    prop->setParent(nullptr);
    prop->setOwner(nullptr);
    emit propertyListChanged();
    return true;
}

int DzElement::getNumDataItems() const
{
    return m_dataItems.size();
}

DzElementData* DzElement::getDataItem(int i) const
{
    return i >= 0 && i < m_dataItems.size() ? m_dataItems.at(i) : nullptr;
}

DzElementData* DzElement::findDataItem(const QString& name) const
{
    return dzFindByName(m_dataItems, name);
}

bool DzElement::addDataItem(DzElementData* item)
{
    if (!item || m_dataItems.contains(item)) {
        return false;
    }
    if (DzElement* old = item->m_element) {
        // Uses takeDataItem because removeDataItem would delete the item being moved.
        old->takeDataItem(item);
    }
    item->setParent(this);
    item->m_element = this;
    m_dataItems.append(item);
    emit dataItemListChanged();
    return true;
}

bool DzElement::removeDataItem(DzElementData* item)
{
    if (!takeDataItem(item)) {
        return false;
    }
    delete item;
    return true;
}

bool DzElement::takeDataItem(DzElementData* item)
{
    if (!item || !m_dataItems.removeOne(item)) {
        return false;
    }
    item->setParent(nullptr);
    item->m_element = nullptr;
    emit dataItemListChanged();
    return true;
}

void DzElement::clearAnimData(const DzTimeRange& range)
{
    for (DzProperty* prop : m_properties) {
        prop->deleteKeys(range);
    }
}

void DzElement::beginEdit()
{
    // Only the outermost pair signals: for begin, begin, finish, finish the depth runs 1, 2, 1, 0,
    // with editBegun at the first step and editFinished at the last.
    if (m_editDepth++ == 0) {
        emit editBegun();
    }
}

void DzElement::finishEdit()
{
    if (m_editDepth == 0) {
        qWarning("DzElement::finishEdit() without beginEdit() on %s", qPrintable(objectName()));
        // Going on would take the depth to -1, and the next beginEdit would then send no
        // editBegun.
        return;
    }
    if (--m_editDepth == 0) {
        emit editFinished();
    }
}

void DzElement::ownedPropertyChanged(DzProperty* /*prop*/) {}
