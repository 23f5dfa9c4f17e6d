/*
 * Describes a plug-in as plain text: a header with its own details, then one line per class
 * factory. The factories are walked twice, first to find the longest class name and then to write
 * the lines, with dzClassKind naming each class by the first host base class it matches.
 */
#include "dzplugininfo.h"

#include "dzaction.h"
#include "dzapptext.h"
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
    if (!mo)
        return QStringLiteral("other");
    // Most derived host classes first: a pane action is also an action, scene data a DzBase.
    if (mo->inherits(&DzPane::staticMetaObject))
        return QStringLiteral("pane");
    if (mo->inherits(&DzPaneAction::staticMetaObject))
        return DzAppText::paneAction();
    if (mo->inherits(&DzAction::staticMetaObject))
        return QStringLiteral("action");
    if (mo->inherits(&DzElementData::staticMetaObject))
        return DzAppText::elementData();
    if (mo->inherits(&DzSceneData::staticMetaObject))
        return DzAppText::sceneData();
    if (mo->inherits(&DzBase::staticMetaObject))
        return DzAppText::hostObject();
    return QStringLiteral("other");
}

QString dzPluginInfoText(const DzPlugin& plugin)
{
    QString text;
    text += DzAppText::name().arg(plugin.getName());
    text += DzAppText::author().arg(plugin.getAuthor());
    text += DzAppText::version().arg(DzPluginLoader::versionText(plugin.getVersion()),
                                     plugin.getVersionString());
    text += DzAppText::description().arg(plugin.getDescription());
    text += DzAppText::classes().arg(plugin.getNumClassFactories());

    int nameWidth = 0;
    // This pass must finish before the first line is written, since every line is padded to the
    // width it finds.
    for (const DzClassFactory* f : plugin.getClassFactories())
        nameWidth = qMax(nameWidth, int(f->getClassName().size()));
    int position = 0;
    for (const DzClassFactory* f : plugin.getClassFactories()) {
        const QString kind = dzClassKind(f->getMetaObject());
        // A negative width pads on the right, so with a longest name of 10 a 6-letter class gets 4
        // spaces; the position is right-aligned in 2.
        text += DzAppText::text()
                    .arg(++position, 2)
                    .arg(f->getClassName(), -nameWidth)
                    .arg(kind, -12)
                    .arg(f->getGUID().toString());
    }
    return text;
}
