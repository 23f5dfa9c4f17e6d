#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the plug-in definition (its description in the host's plug-in list) shows a user
// (labels, tooltips, help, messages, undo step names), in one place and through Qt's translation
// (context "MvPluginText"). Texts with place-holders (%1, ...) come back with them; the caller
// fills them in with arg().
class MvPluginText
{
    Q_DECLARE_TR_FUNCTIONS(MvPluginText)
public:
    static QString pluginDescription();
};
