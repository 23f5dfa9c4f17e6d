#pragma once

#include "dzaction.h"

// A toggle that shows and hides the pane of one class. Unless given a text of its own it takes the
// pane's title; its on-state follows the pane's dock however it is opened or closed.
class DzPaneAction : public DzAction
{
    Q_OBJECT
public:
    explicit DzPaneAction(const QString& paneClassName, QObject* parent = nullptr);
    ~DzPaneAction() override;

    QString getPaneClass() const { return m_paneClass; }

    // Takes text and on-state from the pane and follows its visibility from then on. Without a
    // main window or without the pane, the action stays as it is.
    void init() override;

public slots:
    void toggleAction(bool on) override;

private slots:
    void paneVisibilityChanged(const QString& className, bool shown);

private:
    QString m_paneClass;
    bool m_connected = false;
};
