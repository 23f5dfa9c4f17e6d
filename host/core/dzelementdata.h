#pragma once

#include "dzbase.h"

class DzElement;

// Data attached to one element and saved with it. Owned by the element once added
// (DzElement::addDataItem).
class DzElementData : public DzBase
{
    Q_OBJECT
public:
    // persistent: whether the scene file stores the item.
    explicit DzElementData(const QString& name, bool persistent = true);
    ~DzElementData() override;

    bool isPersistent() const { return m_persistent; }
    // The element the item is attached to, or null.
    DzElement* getElement() const { return m_element; }

private:
    friend class DzElement;
    DzElement* m_element = nullptr;
    bool m_persistent = true;
};
