#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the shared area (the dialog buttons) shows a user (labels, tooltips, help, messages,
// undo step names), in one place and through Qt's translation (context "MvSharedText"). Texts with
// place-holders (%1, ...) come back with them; the caller fills them in with arg().
class MvSharedText
{
    Q_DECLARE_TR_FUNCTIONS(MvSharedText)
public:
    static QString cancel();
    static QString done();
};
