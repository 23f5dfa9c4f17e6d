/*
 * Supplies the plug-in's description, translated anew at each call.
 */
#include "mvplugintext.h"

QString MvPluginText::pluginDescription()
{
    return tr("Vivanto allows you to compose animations from animation building blocks. <br>");
}
