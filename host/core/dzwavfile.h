#pragma once
// Reading the layout of a WAV file: its sample format and where its samples lie. The samples
// themselves are read by whoever plays them.

#include "dztime.h"

#include <QString>
#include <QtGlobal>

class QIODevice;

// The sound of a WAV file as the host plays it.
struct DzWavInfo
{
    enum Encoding { Pcm, Float };
    Encoding encoding = Pcm;
    // Frames a second, 1 .. 768000.
    int sampleRate = 0;
    // Channels in a frame, 1 .. 32.
    int channels = 0;
    // PCM: 8 (unsigned), 16, 24 or 32 (signed, little-endian); Float: 32.
    int bitsPerSample = 0;
    // Bytes of one frame: channels x bitsPerSample / 8.
    int blockAlign = 0;
    // Where the samples begin in the file, and how many bytes of whole frames follow (a data chunk
    // longer than the file is cut at the file's end).
    qint64 dataOffset = 0;
    qint64 dataSize = 0;

    qint64 frames() const { return blockAlign > 0 ? dataSize / blockAlign : 0; }
    // The sound's duration in ticks (frames x 4800 / sampleRate, truncated; at most the largest
    // DzTime).
    DzTime lengthTicks() const;
    // The frame sounding at a time in ticks: t x sampleRate / 4800, truncated (negative times
    // give 0, times past the end the frame count).
    qint64 frameAt(DzTime t) const;
};

// Reads the RIFF/WAVE chunks of device (opened for reading, random access) from its start: the
// "fmt " chunk (PCM, IEEE float, or the extensible form of either) and the "data" chunk; other
// chunks are skipped. Every size is checked against the device's size before it is trusted.
// False with *why set (a clause such as "it is not a WAV file", to follow the file's name) when the
// bytes are no WAV file, are damaged, hold no samples or use an encoding the host cannot play.
bool dzReadWavInfo(QIODevice* device, DzWavInfo* info, QString* why);
