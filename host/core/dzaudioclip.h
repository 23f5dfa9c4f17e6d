#pragma once

#include "dzbase.h"
#include "dztime.h"

// A sound track that plays along with the scene. The host has no audio output; the clip keeps
// its playback state (position, volume, playing) so that callers behave as with a real device.
class DzAudioClip : public DzBase
{
    Q_OBJECT
public:
    // length: duration in ticks (negative values count as 0).
    explicit DzAudioClip(const QString& fileName = QString(), DzTime length = 0);
    ~DzAudioClip() override;

    QString getFileName() const { return m_fileName; }
    DzTime getLength() const { return m_length; }
    void setLength(DzTime length);

    // Playback position in ticks, brought into [0, length].
    DzTime getPosition() const { return m_position; }
    void setPosition(DzTime t);
    double getVolume() const { return m_volume; }
    // volume in [0, 1] (values outside are clamped).
    void setVolume(double volume);
    void start();
    void stop();
    bool isPlaying() const { return m_playing; }

signals:
    void started();
    void stopped();

private:
    QString m_fileName;
    DzTime m_length = 0;
    DzTime m_position = 0;
    double m_volume = 1.0;
    bool m_playing = false;
};
