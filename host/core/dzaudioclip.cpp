/*
 * Creates clips either bare or from a WAV file, and keeps length, position, volume and play state
 * consistent as they change. The setters clamp their input first, then store it, then signal, so a
 * listener reading the clip back sees the new state.
 */
#include "dzaudioclip.h"

#include "dzcoretext.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

DzAudioClip::DzAudioClip(const QString& fileName, DzTime length)
    : m_fileName(fileName), m_length(std::max<DzTime>(0, length))
{
    setObjectName(fileName);
}

DzAudioClip::~DzAudioClip() = default;

DzAudioClip* DzAudioClip::fromWavFile(const QString& path, QString* why)
{
    QFile file(path);
    // A folder passes exists() but fails isFile(), so it is reported as unreadable, not as
    // missing.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (why)
            *why =
                QFileInfo::exists(path) ? DzCoreText::cannotRead() : DzCoreText::thereNoSuchFile();
        return nullptr;
    }
    DzWavInfo info;
    if (!dzReadWavInfo(&file, &info, why))
        return nullptr;
    auto* clip = new DzAudioClip(QFileInfo(path).absoluteFilePath(), info.lengthTicks());
    clip->m_wav = info;
    clip->m_hasSound = true;
    return clip;
}

void DzAudioClip::setLength(DzTime length)
{
    m_length = std::max<DzTime>(0, length);
    // Shortening pulls the position back without emitting positioned.
    m_position = std::min(m_position, m_length);
}

void DzAudioClip::setPosition(DzTime t)
{
    m_position = std::clamp<DzTime>(t, 0, m_length);
    emit positioned(m_position);
}

void DzAudioClip::setVolume(double volume)
{
    const double v = std::clamp(volume, 0.0, 1.0);
    if (v != m_volume) {
        m_volume = v;
        emit volumeChanged(v);
    }
}

void DzAudioClip::start()
{
    // Repeated starts emit nothing; the position stays where it was.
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
