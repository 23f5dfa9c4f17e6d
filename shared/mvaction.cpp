/*
 * Applies the settings every plug-in action shares: the description falls back to the text, and
 * toggles become checkable.
 */
#include "mvaction.h"

MvAction::MvAction(const QString& text, const QString& description, MvActionKind kind,
                   const char* objectName, QObject* parent)
    : DzAction(text, description.isEmpty() ? text : description, parent)
{
    if (objectName)
        setObjectName(QString::fromLatin1(objectName));
    setCheckable(kind == MvActionKind::Toggle);
}

MvAction::~MvAction() = default;
