/*
 * Resolves a clip path, preferring an existing file under the content folder.
 */
#include "mvclippath.h"

#include "dzapp.h"
#include "dzcontentmgr.h"

#include <QDir>
#include <QFileInfo>

QString mvResolveClipPath(const QString& path)
{
    if (QFileInfo(path).isRelative() && dzApp && dzApp->getContentMgr()) {
        const QString inContent = dzApp->getContentMgr()->getAbsolutePath(path, false);
        if (!inContent.isEmpty() && QFileInfo(inContent).isFile())
            return inContent;
    }
    // Also reached when the content folder holds only a directory of that name.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
