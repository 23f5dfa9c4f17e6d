#pragma once

#include "dzaction.h"

// What the plug-in's actions are: a command, or a toggle (checkable; the host calls
// toggleAction with the new state).
enum class MvActionKind { Command, Toggle };

// Base of the plug-in's actions. Each action only names its text, description, kind and object
// name here; the behaviour goes into executeAction or toggleAction.
class MvAction : public DzAction
{
    Q_OBJECT
public:
    // description: the tool and status tip; empty means the same as text. objectName: the name
    // the host and the panes find the action by; null for an action found by its class only.
    MvAction(const QString& text, const QString& description, MvActionKind kind,
             const char* objectName, QObject* parent);
    ~MvAction() override;
};
