/*
 * Looks up the dialog button texts in the translation at each call.
 */
#include "mvsharedtext.h"

QString MvSharedText::cancel()
{
    return tr("Cancel");
}

QString MvSharedText::done()
{
    return tr("Done");
}
