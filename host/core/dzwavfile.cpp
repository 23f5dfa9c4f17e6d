/*
 * Walks the chunk list of a RIFF/WAVE file, collecting raw format fields and the position of the
 * samples, and validates the fields once the walk is over. The result is built in a local
 * DzWavInfo and copied out only on success, so a failed read leaves the caller's info untouched.
 * DzWavInfo then converts between scene ticks and frames with integer arithmetic.
 */
#include "dzwavfile.h"

#include "dzcoretext.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr quint16 kTagPcm = 1;
constexpr quint16 kTagFloat = 3;
constexpr quint16 kTagExtensible = 0xFFFE;
constexpr int kMaxChannels = 32;
constexpr int kMaxSampleRate = 768000;
// Real files have a handful of chunks; a file of thousands of empty ones is not worth walking.
constexpr int kMaxChunks = 4096;

// A short read counts as failure, so on true all n bytes of out are filled.
bool readAt(QIODevice* device, qint64 pos, char* out, qint64 n)
{
    return device->seek(pos) && device->read(out, n) == n;
}

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

DzTime DzWavInfo::lengthTicks() const
{
    if (sampleRate <= 0)
        return 0;
    // Multiplying before dividing keeps fractions of a second: 66150 frames at 44100 give 7200
    // ticks, where dividing first would give 4800.
    const qint64 ticks = frames() * DZ_TICKS_PER_SECOND / sampleRate;
    return DzTime(std::min<qint64>(ticks, std::numeric_limits<DzTime>::max()));
}

qint64 DzWavInfo::frameAt(DzTime t) const
{
    if (t <= 0 || sampleRate <= 0)
        return 0;
    // Widened to 64 bits first, since the product soon exceeds 32: 2400 ticks at 44100 give frame
    // 22050.
    return std::min(frames(), qint64(t) * sampleRate / DZ_TICKS_PER_SECOND);
}

bool dzReadWavInfo(QIODevice* device, DzWavInfo* info, QString* why)
{
    if (!device || !device->isReadable() || device->isSequential())
        return fail(why, DzCoreText::cannotRead());
    const qint64 size = device->size();
    char head[12];
    if (size < 12 || !readAt(device, 0, head, 12) || memcmp(head, "RIFF", 4) != 0 ||
        memcmp(head + 8, "WAVE", 4) != 0)
        return fail(why, DzCoreText::notWAVFile());

    DzWavInfo w;
    bool haveFormat = false;
    bool haveData = false;
    quint16 tag = 0;
    qint64 pos = 12;
    // A chunk needs its full 8-byte header to be looked at. The two wanted chunks may come in
    // either order, and the walk stops once both are found.
    for (int chunks = 0; pos + 8 <= size && !(haveFormat && haveData); ++chunks) {
        if (chunks == kMaxChunks)
            return fail(why, DzCoreText::damagedTooManyChunks());
        char chunk[8];
        if (!readAt(device, pos, chunk, 8))
            return fail(why, DzCoreText::cannotRead());
        const qint64 body = pos + 8;
        // Held in 64 bits so that adding a length near 4 GiB to body cannot wrap around.
        const qint64 length = u32(chunk + 4);
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || body + length > size)
                return fail(why, DzCoreText::damagedFormatChunkBytes().arg(length));
            char f[40] = {};
            if (!readAt(device, body, f, std::min<qint64>(length, 40)))
                return fail(why, DzCoreText::cannotRead());
            tag = u16(f);
            // The extensible form names the real encoding in the first two bytes of its
            // sub-format.
            if (tag == kTagExtensible && length >= 40)
                tag = u16(f + 24);
            w.channels = u16(f + 2);
            // Capped one above the limit, so a huge unsigned rate fits an int without turning
            // negative and still fails the range check below.
            w.sampleRate = int(std::min<quint32>(u32(f + 4), quint32(kMaxSampleRate) + 1));
            w.blockAlign = u16(f + 12);
            w.bitsPerSample = u16(f + 14);
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            // A recorder that never came back to fill the length in leaves it too large.
            w.dataOffset = body;
            w.dataSize = std::min(length, size - body);
            haveData = true;
        }
        // Chunks are padded to an even length: a body of 5 bytes advances pos by 8 + 5 + 1 = 14. A
        // length running past the file's end simply ends the walk.
        pos = body + length + (length & 1);
    }

    if (!haveFormat)
        return fail(why, DzCoreText::damagedNoFormatChunk());
    if (tag == kTagPcm)
        w.encoding = DzWavInfo::Pcm;
    else if (tag == kTagFloat)
        w.encoding = DzWavInfo::Float;
    else
        return fail(why, DzCoreText::encodingNotSupportedFormat().arg(tag));
    if (w.channels < 1 || w.channels > kMaxChannels)
        return fail(why, DzCoreText::damagedChannels().arg(w.channels));
    if (w.sampleRate < 1 || w.sampleRate > kMaxSampleRate)
        return fail(why, DzCoreText::damagedSampleRate().arg(w.sampleRate));
    const bool sizeOk = w.encoding == DzWavInfo::Pcm
                            ? (w.bitsPerSample == 8 || w.bitsPerSample == 16 ||
                               w.bitsPerSample == 24 || w.bitsPerSample == 32)
                            : w.bitsPerSample == 32;
    if (!sizeOk)
        return fail(why, DzCoreText::sampleSizeNotSupported().arg(w.bitsPerSample));
    // 16-bit stereo must give 2 x 16 / 8 = 4. With the channel and sample size checks above, this
    // also guarantees a nonzero divisor for the remainder below.
    if (w.blockAlign != w.channels * w.bitsPerSample / 8)
        return fail(why, DzCoreText::damagedFramesBytes().arg(w.blockAlign));
    if (!haveData)
        return fail(why, DzCoreText::holdsNoSoundNo());
    // Drops a partial last frame: 1003 bytes in frames of 4 become 1000, or 250 frames.
    w.dataSize -= w.dataSize % w.blockAlign;
    if (w.dataSize <= 0)
        return fail(why, DzCoreText::holdsNoSoundNoSamples());
    if (info)
        *info = w;
    return true;
}
