#pragma once

#include "dzbase.h"
#include "dztime.h"

#include <QList>

class DzProperty;
class DzElementData;

// A scene element: an object with numeric properties and named data items. The element owns
// both (they are its QObject children).
class DzElement : public DzBase
{
    Q_OBJECT
public:
    explicit DzElement(QObject* parent = nullptr);
    ~DzElement() override;

    // Properties in the order they were added.
    int getNumProperties() const;
    DzProperty* getProperty(int i) const;
    // The first property whose name equals name, or null.
    DzProperty* findProperty(const QString& name) const;
    // Takes ownership and becomes the property's owner. A null property or one already here is
    // ignored (false).
    bool addProperty(DzProperty* prop);
    // Removes the property and gives ownership back to the caller; false when not here.
    bool removeProperty(DzProperty* prop);

    // Data items in the order they were added.
    int getNumDataItems() const;
    DzElementData* getDataItem(int i) const;
    // The first item whose name equals name, or null.
    DzElementData* findDataItem(const QString& name) const;
    // Takes ownership and becomes the item's element. Null or already here: false.
    bool addDataItem(DzElementData* item);
    // Removes and deletes the item; false when it is not one of this element's items.
    bool removeDataItem(DzElementData* item);
    // Removes the item and gives it back to the caller (not deleted); false when not here.
    bool takeDataItem(DzElementData* item);

    // Deletes the keys of this element's own properties whose times lie in range (both ends
    // included); properties of other elements (child nodes, objects, morphs) are not touched.
    virtual void clearAnimData(const DzTimeRange& range);

    // Called by an owned float property whenever its current value or keys changed (after its
    // own signals). The base does nothing; a node turns changes of its transform channels into
    // one transformChanged.
    virtual void ownedPropertyChanged(DzProperty* prop);

    // A begin/finish pair bracketing an interactive edit of the element; calls nest.
    virtual void beginEdit();
    virtual void finishEdit();
    bool isEditing() const { return m_editDepth > 0; }

signals:
    void propertyListChanged();
    void dataItemListChanged();
    void editBegun();
    void editFinished();

private:
    QList<DzProperty*> m_properties;
    QList<DzElementData*> m_dataItems;
    int m_editDepth = 0;
};
