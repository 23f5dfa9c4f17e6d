#pragma once

#include "dztime.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DzAudioClip;
class QAudioSink;
class QIODevice;

// Sounds the scene's audio clip on the machine's default audio output (Qt Multimedia), following
// the clip's playback state: a start plays from the clip's position, a new position while it plays
// jumps there, a stop stops, the volume follows. Without an output device (a machine without
// sound, tests, CI) nothing is sounded and the clip keeps only its state; the device is looked for
// only when a clip starts, so runs without audio never touch the sound system.
class DzAudioOutput : public QObject
{
    Q_OBJECT
public:
    explicit DzAudioOutput(QObject* parent = nullptr);
    ~DzAudioOutput() override;

    // Whether sound is going to a device now.
    bool isSounding() const;
    // Whether the machine has an audio output device (looked up on each call).
    static bool hasOutputDevice();

private slots:
    void followScene();
    void clipStarted();
    void clipStopped();
    void clipPositioned(DzTime t);
    void clipVolumeChanged(double volume);

private:
    void startSink();
    void stopSink();

    QPointer<DzAudioClip> m_clip;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QIODevice> m_source;
};
