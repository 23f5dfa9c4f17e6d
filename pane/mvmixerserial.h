#pragma once

#include "dzscenedata.h"

// The scene data "MvMixer-data" that carries the timelines in the scene file. For now it stores
// nothing of its own.
class MvMixerSerial : public DzSceneData
{
    Q_OBJECT
public:
    MvMixerSerial();
    ~MvMixerSerial() override;
};
