/*
 * Supplies the "None" label, translated anew on each call.
 */
#include "dzguitext.h"

QString DzGuiText::none()
{
    return tr("None");
}
