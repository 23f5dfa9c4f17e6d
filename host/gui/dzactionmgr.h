#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DzAction;
class QMenu;

// The actions of the main window. The manager owns the actions added to it.
class DzActionMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzActionMgr(QObject* parent = nullptr);
    ~DzActionMgr() override;

    // Takes ownership; an action already held is ignored.
    void addAction(DzAction* action);
    // Calls init() once on every action added since the last call, in the order they were added.
    void initActions();

    int getNumActions() const { return m_actions.size(); }
    // Null for an index out of range.
    DzAction* getAction(int index) const;
    const QList<DzAction*>& getActions() const { return m_actions; }

    // The first action whose object name is name, or failing that whose class name is name;
    // null when absent.
    DzAction* findAction(const QString& name) const;
    // The first action of the class className; null when absent.
    DzAction* findActionByClass(const QString& className) const;

    // Adds the action of the class (or object name) to menu; false, adding nothing, when there is
    // no such action or no menu.
    bool addActionToMenu(QMenu* menu, const QString& className) const;

signals:
    void actionAdded(DzAction* action);

private:
    QList<DzAction*> m_actions;
    int m_initialised = 0;
};
