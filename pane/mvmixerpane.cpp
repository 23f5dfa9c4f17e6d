#include "mvmixerpane.h"

MvMixerPane::MvMixerPane(QWidget* parent) : DzPane(QStringLiteral("vivTimeline"), parent)
{
    setMinimumSize(200, 150);
}

MvMixerPane::~MvMixerPane() = default;
