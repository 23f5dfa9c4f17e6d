#pragma once

#include <QAction>
#include <QString>

// A host action: a menu command or, when checkable, a toggle. When the user chooses it the host
// calls executeAction() for a command or toggleAction(on) with the new on-state for a toggle.
// Changing the on-state in code (setChecked) calls neither, so a pane can mirror its settings in
// its toggles without running them.
class DzAction : public QAction
{
    Q_OBJECT
public:
    // text is the menu entry, description the longer text the host shows as tool tip and status
    // tip.
    DzAction(const QString& text, const QString& description, QObject* parent = nullptr);
    ~DzAction() override;

    QString getDescription() const { return m_description; }
    void setDescription(const QString& description);

    // The menu the host files the action under; empty means the host's menu for plug-in actions.
    virtual QString getActionGroup() const;
    // The menu path the host puts the action at; empty means the host's default place.
    virtual QString getDefaultMenuPath() const;

    // Called once by the host after it has created every pane and action; the base does nothing.
    // A toggle overrides it to take its on-state from what it mirrors.
    virtual void init();

    // The host's entry when the user chooses the action: toggleAction(isChecked()) for a
    // checkable action, executeAction() otherwise. QAction::trigger() ends here too.
    void runAction();

public slots:
    // The command; the base does nothing.
    virtual void executeAction();
    // The toggle, with the new on-state; the base does nothing.
    virtual void toggleAction(bool on);

private:
    QString m_description;
};
