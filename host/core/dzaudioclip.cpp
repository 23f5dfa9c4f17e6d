#include "dzaudioclip.h"

#include <algorithm>

DzAudioClip::DzAudioClip(const QString& fileName, DzTime length)
    : m_fileName(fileName), m_length(std::max<DzTime>(0, length))
{
    setObjectName(fileName);
}

DzAudioClip::~DzAudioClip() = default;

void DzAudioClip::setLength(DzTime length)
{
    m_length = std::max<DzTime>(0, length);
    m_position = std::min(m_position, m_length);
}

void DzAudioClip::setPosition(DzTime t)
{
    m_position = std::clamp<DzTime>(t, 0, m_length);
}

void DzAudioClip::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
}

void DzAudioClip::start()
{
    if (!m_playing) {
        m_playing = true;
        emit started();
    }
}

void DzAudioClip::stop()
{
    if (m_playing) {
        m_playing = false;
        emit stopped();
    }
}
