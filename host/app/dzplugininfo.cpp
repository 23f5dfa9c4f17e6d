/*
 * Builds the plain-text description of a plug-in from what its factories and getters report,
 * keeping no state of its own. dzPluginInfoText writes the header lines, then lists the registered
 * classes, asking dzClassKind to turn each factory's meta-object into a word for the kind column.
 * The class list is walked twice, because the name column can't be padded until the longest name
 * is known.
 */
#include "dzplugininfo.h"

#include "dzaction.h"
#include "dzbase.h"
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzpane.h"
#include "dzpaneaction.h"
#include "dzplugin.h"
#include "dzpluginloader.h"
#include "dzscenedata.h"

#include <QStringList>

QString dzClassKind(const QMetaObject* mo)
{
    // A null meta-object gets the same answer as a class outside the host's hierarchy.
    if (!mo)
        return QStringLiteral("other");
    // Most derived host classes first: a pane action is also an action, scene data a DzBase.
    if (mo->inherits(&DzPane::staticMetaObject))
        return QStringLiteral("pane");
    // inherits() is also true for the class itself, so DzPaneAction gets this answer and not just
    // classes derived from it. Testing DzAction first would report it as "action".
    if (mo->inherits(&DzPaneAction::staticMetaObject))
        return QStringLiteral("pane action");
    if (mo->inherits(&DzAction::staticMetaObject))
        return QStringLiteral("action");
    if (mo->inherits(&DzElementData::staticMetaObject))
        return QStringLiteral("element data");
    if (mo->inherits(&DzSceneData::staticMetaObject))
        return QStringLiteral("scene data");
    if (mo->inherits(&DzBase::staticMetaObject))
        return QStringLiteral("host object");
    return QStringLiteral("other");
}

QString dzPluginInfoText(const DzPlugin& plugin)
{
    QString text;
    text += QStringLiteral("Name:        %1\n").arg(plugin.getName());
    text += QStringLiteral("Author:      %1\n").arg(plugin.getAuthor());
    text += QStringLiteral("Version:     %1 (%2)\n")
                .arg(DzPluginLoader::versionText(plugin.getVersion()), plugin.getVersionString());
    text += QStringLiteral("Description: %1\n").arg(plugin.getDescription());
    text += QStringLiteral("Classes:     %1\n").arg(plugin.getNumClassFactories());

    int nameWidth = 0;
    for (const DzClassFactory* f : plugin.getClassFactories())
        nameWidth = qMax(nameWidth, int(f->getClassName().size()));
    // Numbered from 1 by the pre-increment below, in the order the plug-in returns its factories.
    int position = 0;
    for (const DzClassFactory* f : plugin.getClassFactories()) {
        const QString kind = dzClassKind(f->getMetaObject());
        // A negative width pads on the right, a positive one on the left. 12 is the length of
        // "element data", the longest kind, so a new longer kind needs a wider column.
        text += QStringLiteral("%1  %2  %3  %4\n")
                    .arg(++position, 2)
                    .arg(f->getClassName(), -nameWidth)
                    .arg(kind, -12)
                    .arg(f->getGUID().toString());
    }
    return text;
}
