/*
 * Copies help texts onto a widget or an action, telling the two apart by a run-time cast.
 */
#include "dzhelpmgr.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

DzHelpMgr::DzHelpMgr(QObject* parent) : QObject(parent) {}

void DzHelpMgr::setOnlineHelp(QObject* object, const QString& toolTip, const QString& whatsThis,
                              const QString& statusTip, const QString& helpPath)
{
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(toolTip);
        widget->setWhatsThis(whatsThis);
        // Null leaves the present status tip alone; an empty but non-null string clears it.
        if (!statusTip.isNull())
            widget->setStatusTip(statusTip);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(toolTip);
        action->setWhatsThis(whatsThis);
        if (!statusTip.isNull())
            action->setStatusTip(statusTip);
    } else {
        // A null object ends here too, since both casts give null for it.
        return;
    }
    if (!helpPath.isNull())
        object->setProperty("helpPath", helpPath);
}
