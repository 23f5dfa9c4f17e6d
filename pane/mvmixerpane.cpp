#include "mvmixerpane.h"

MvMixerPane::MvMixerPane(QWidget* parent) : DzPane(QStringLiteral("vivTimeline"), parent) {}

MvMixerPane::~MvMixerPane() = default;
