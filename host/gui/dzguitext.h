#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the host's window side shows a user of its own (the choosers' entries), in one place
// and through Qt's translation (context "DzGuiText").
class DzGuiText
{
    Q_DECLARE_TR_FUNCTIONS(DzGuiText)
public:
    static QString none();
};
