/*
 * Plays the scene's current clip by letting a QAudioSink pull samples from a private QIODevice
 * laid over the WAV file. The clip's signals reach slots that start or stop the sink, or set its
 * volume. Each start builds a new source and sink from the clip's present position, so a jump is
 * simply a restart. The sink holds the source by raw pointer, so the source has to outlive it.
 */
#include "dzaudiooutput.h"

#include "dzaudioclip.h"
#include "dzscene.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The samples of a WAV file's data chunk from a frame on, as the sink reads them. 24-bit samples
// are widened to 32 bits on the way (the audio system takes no 24-bit format).
class WavSamples : public QIODevice
{
public:
    WavSamples(const QString& path, const DzWavInfo& info, qint64 firstFrame)
        : m_file(path), m_info(info)
    {
        // A byte offset into the data chunk, kept on a frame border: frame 100 with a blockAlign
        // of 4 gives 400.
        m_pos = std::clamp<qint64>(firstFrame, 0, info.frames()) * info.blockAlign;
    }

    // The file is placed past the header first; then this device is opened too, since QIODevice
    // refuses reads while closed.
    bool openSamples()
    {
        return m_file.open(QIODevice::ReadOnly) && m_file.seek(m_info.dataOffset + m_pos) &&
               open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // Counted in bytes as the sink gets them: 300 bytes left of 24-bit samples report 400.
    qint64 bytesAvailable() const override
    {
        return outBytes(m_info.dataSize - m_pos) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 left = m_info.dataSize - m_pos;
        // Bounded by the data chunk and not by the file's end, because other chunks may follow the
        // samples.
        if (left <= 0)
            return 0;
        if (m_info.bitsPerSample != 24) {
            const qint64 n = m_file.read(data, std::min(maxSize, left));
            if (n > 0)
                m_pos += n;
            return n;
        }
        // Three bytes in, four out.
        const qint64 samples = std::min(maxSize / 4, left / 3);
        // Only whole samples are converted: room for 10 bytes takes two samples, 6 bytes in and 8
        // out.
        if (samples <= 0)
            return 0;
        m_buffer.resize(size_t(samples * 3));
        const qint64 n = m_file.read(m_buffer.data(), samples * 3);
        if (n <= 0)
            return n;
        const qint64 whole = n / 3;
        // The zero goes into the lowest byte (little-endian), which keeps sign and loudness:
        // 0x123456 becomes 0x12345600.
        for (qint64 i = 0; i < whole; ++i) {
            data[i * 4] = 0;
            std::memcpy(data + i * 4 + 1, m_buffer.data() + i * 3, 3);
        }
        m_pos += whole * 3;
        return whole * 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 outBytes(qint64 in) const { return m_info.bitsPerSample == 24 ? in / 3 * 4 : in; }

    QFile m_file;
    DzWavInfo m_info;
    qint64 m_pos = 0;
    std::vector<char> m_buffer;
};

// Must agree with what readData delivers: 24-bit samples fall through to Int32 because they are
// widened there.
QAudioFormat formatOf(const DzWavInfo& info)
{
    QAudioFormat f;
    f.setSampleRate(info.sampleRate);
    f.setChannelCount(info.channels);
    if (info.encoding == DzWavInfo::Float)
        f.setSampleFormat(QAudioFormat::Float);
    else if (info.bitsPerSample == 8)
        f.setSampleFormat(QAudioFormat::UInt8);
    else if (info.bitsPerSample == 16)
        f.setSampleFormat(QAudioFormat::Int16);
    else
        f.setSampleFormat(QAudioFormat::Int32);
    return f;
}

} // namespace

DzAudioOutput::DzAudioOutput(QObject* parent) : QObject(parent)
{
    connect(dzScene.get(), &DzScene::audioChanged, this, &DzAudioOutput::followScene);
    // A clip set before the connection was made has sent its signal already, so it is picked up
    // here.
    followScene();
}

DzAudioOutput::~DzAudioOutput()
{
    // Members are destroyed in reverse order, which would free m_source while the sink still reads
    // from it.
    stopSink();
}

bool DzAudioOutput::hasOutputDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool DzAudioOutput::isSounding() const
{
    return m_sink && m_sink->state() == QAudio::ActiveState;
}

void DzAudioOutput::followScene()
{
    DzAudioClip* clip = dzScene->getAudio();
    if (clip == m_clip)
        return;
    stopSink();
    if (m_clip)
        disconnect(m_clip, nullptr, this, nullptr);
    m_clip = clip;
    if (!clip)
        return;
    connect(clip, &DzAudioClip::started, this, &DzAudioOutput::clipStarted);
    connect(clip, &DzAudioClip::stopped, this, &DzAudioOutput::clipStopped);
    connect(clip, &DzAudioClip::positioned, this, &DzAudioOutput::clipPositioned);
    connect(clip, &DzAudioClip::volumeChanged, this, &DzAudioOutput::clipVolumeChanged);
    // A clip that is already playing will not send started again for this new connection.
    if (clip->isPlaying())
        startSink();
}

void DzAudioOutput::clipStarted()
{
    startSink();
}

void DzAudioOutput::clipStopped()
{
    stopSink();
}

void DzAudioOutput::clipPositioned(DzTime)
{
    // A jump while sounding: start again from the new position.
    if (m_sink && m_clip && m_clip->isPlaying())
        startSink();
}

void DzAudioOutput::clipVolumeChanged(double volume)
{
    if (m_sink)
        m_sink->setVolume(float(volume));
}

void DzAudioOutput::startSink()
{
    // Comes before the checks, so a start that fails leaves silence and not the old sound.
    stopSink();
    if (!m_clip || !m_clip->hasSound())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    const DzWavInfo& info = m_clip->getWavInfo();
    auto source = std::make_unique<WavSamples>(m_clip->getFileName(), info,
                                               info.frameAt(m_clip->getPosition()));
    if (!source->openSamples())
        return;
    m_sink = std::make_unique<QAudioSink>(device, formatOf(info));
    m_sink->setVolume(float(m_clip->getVolume()));
    m_source = std::move(source);
    m_sink->start(m_source.get());
}

void DzAudioOutput::stopSink()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_source.reset();
}
