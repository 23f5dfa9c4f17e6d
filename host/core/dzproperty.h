#pragma once

#include "dzbase.h"
#include "dztime.h"

class DzElement;

// A named, labelled value of an element (a node's transform channel, a morph's value, ...).
// Properties are owned by their element (QObject parent).
class DzProperty : public DzBase
{
    Q_OBJECT
public:
    explicit DzProperty(const QString& name, bool canAnimate = true);
    ~DzProperty() override;

    // The text shown to users; defaults to the name.
    QString getLabel() const;
    void setLabel(const QString& label);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Whether setting a value at a time writes a key (true) or just sets the value (false).
    bool canAnimate() const { return m_canAnimate; }
    void setCanAnimate(bool canAnimate) { m_canAnimate = canAnimate; }

    // The element the property belongs to (set when it is added to one), or null.
    DzElement* getOwner() const;
    void setOwner(DzElement* owner);

    // Removes every key whose time lies in range (both ends included).
    virtual void deleteKeys(const DzTimeRange& range);
    virtual bool isAnimated() const;

    // A begin/finish pair bracketing an interactive edit; calls nest. The host only counts them
    // and signals the outermost pair.
    virtual void beginEdit();
    virtual void finishEdit();
    bool isEditing() const { return m_editDepth > 0; }

signals:
    void editBegun();
    void editFinished();
    void labelChanged(const QString& label);
    void hiddenChanged(bool hidden);

private:
    QString m_label;
    DzElement* m_owner = nullptr;
    int m_editDepth = 0;
    bool m_hidden = false;
    bool m_canAnimate = true;
};
