#pragma once

// A menu as the user reads it: the entries' texts in order, "-" for a separator.
#include <QAction>
#include <QMenu>
#include <QStringList>

inline QStringList entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}
