#pragma once

#include <QObject>
#include <QString>

// Online help: the short and long texts the host shows for a widget or an action.
class DzHelpMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzHelpMgr(QObject* parent = nullptr);

    // Gives a widget or an action its tool tip and what's-this text; a non-null statusTip also
    // becomes its status tip. helpPath names a page of the host's documentation, which this host
    // does not have; it is kept as the object's "helpPath" property. Null objects and objects
    // that are neither widgets nor actions are ignored.
    void setOnlineHelp(QObject* object, const QString& toolTip, const QString& whatsThis,
                       const QString& statusTip = QString(), const QString& helpPath = QString());
};
