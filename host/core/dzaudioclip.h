#pragma once

#include "dzbase.h"
#include "dztime.h"
#include "dzwavfile.h"

// A sound track that plays along with the scene, kept with the scene by its file's path.
//
// The clip holds the playback state (position, volume, playing) and, when its file could be read,
// the layout of its samples (getWavInfo). Whatever sounds it (the host application's audio
// output, when the machine has an output device) follows the state through the signals, so
// without a device everything behaves the same, silently.
class DzAudioClip : public DzBase
{
    Q_OBJECT
public:
    // A clip that only keeps its state. length: duration in ticks (negative values count as 0).
    explicit DzAudioClip(const QString& fileName = QString(), DzTime length = 0);
    ~DzAudioClip() override;

    // A clip of a WAV file: null, with *why set (a clause to follow the file's name, such as "it
    // is not a WAV file"), when the file cannot be read or holds no sound the host can play.
    static DzAudioClip* fromWavFile(const QString& path, QString* why);

    QString getFileName() const { return m_fileName; }
    DzTime getLength() const { return m_length; }
    void setLength(DzTime length);
    // Whether the samples' layout is known (the clip was read from its file).
    bool hasSound() const { return m_hasSound; }
    const DzWavInfo& getWavInfo() const { return m_wav; }

    // Playback position in ticks, brought into [0, length]; emits positioned.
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
    // The position was set (by a start, a seek or a loop of the scene's playback).
    void positioned(DzTime t);
    void volumeChanged(double volume);

private:
    QString m_fileName;
    DzWavInfo m_wav;
    DzTime m_length = 0;
    DzTime m_position = 0;
    double m_volume = 1.0;
    bool m_playing = false;
    bool m_hasSound = false;
};
