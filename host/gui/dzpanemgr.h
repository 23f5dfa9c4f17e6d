#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DzPane;

// The panes of the main window. The manager does not own them: a pane belongs to the widget it is
// docked in. Panes are shown and hidden through their container (the dock), so a pane action can
// open a pane the user closed.
class DzPaneMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzPaneMgr(QObject* parent = nullptr);
    ~DzPaneMgr() override;

    // Adds the pane if it is not yet known; a destroyed pane leaves the list by itself.
    void addPane(DzPane* pane);
    void removePane(DzPane* pane);

    int getNumPanes() const;
    // Null for an index out of range.
    DzPane* getPane(int index) const;
    // The first pane whose class name (or, failing that, object name) is name; null when absent.
    DzPane* findPane(const QString& name) const;

    // Shows or hides the pane's container: its parent widget when that is a dock, else the pane.
    // Unknown names do nothing and give false.
    bool showPane(const QString& name, bool show);
    bool isPaneShown(const QString& name) const;
    // The window tells that a pane's container was shown or hidden (paneVisibilityChanged).
    void announceVisibility(const QString& className, bool shown)
    {
        emit paneVisibilityChanged(className, shown);
    }

signals:
    void paneAdded(DzPane* pane);
    // A pane's container was shown or hidden, by the user or through showPane.
    void paneVisibilityChanged(const QString& className, bool shown);

private:
    QList<QPointer<DzPane>> m_panes;
};
