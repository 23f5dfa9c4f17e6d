#include "mvpadpane.h"

MvPadPane::MvPadPane(QWidget* parent) : DzPane(QStringLiteral("vivPad"), parent)
{
    setObjectName(QStringLiteral("vivPad"));
    setMinimumSize(235, 335);
}

MvPadPane::~MvPadPane() = default;
