#include "mvpadpane.h"

MvPadPane::MvPadPane(QWidget* parent) : DzPane(QStringLiteral("vivPad"), parent)
{
    setObjectName(QStringLiteral("vivPad"));
}

MvPadPane::~MvPadPane() = default;
