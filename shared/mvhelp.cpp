/*
 * Passes help texts and messages on to the host, with a plain Qt tool tip as the fallback for
 * help.
 */
#include "mvhelp.h"

#include "dzapp.h"
#include "dzhelpmgr.h"
#include "dzmainwindow.h"
#include "dzprompts.h"

#include <QWidget>

void mvSetOnlineHelp(QObject* object, const QString& text)
{
    if (dzApp && dzApp->getHelpMgr()) {
        dzApp->getHelpMgr()->setOnlineHelp(object, text, text);
        return;
    }
    // An object that is no widget, such as an action, gets nothing here.
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setToolTip(text);
}

void mvInformation(const QString& text)
{
    dzPrompts()->information(QStringLiteral("Vivanto"), text);
}
