#include "mvmixerserial.h"

MvMixerSerial::MvMixerSerial() : DzSceneData(QStringLiteral("MvMixer-data")) {}

MvMixerSerial::~MvMixerSerial() = default;
