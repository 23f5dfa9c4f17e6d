/*
 * Tests the WAV layout reader on arbitrary bytes and builds well-formed files to start from. The
 * entry puts the bytes in a read-only buffer, asks for the layout and aborts if it contradicts the
 * byte count or its own format fields. Seeds are put together from the inside out: numbers,
 * chunks, the format body, then the RIFF file.
 */
#include "wavfuzz.h"

#include "dzwavfile.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "wav fuzz: %s\n", what);
    std::abort();
}

// Appends the low bytes first, at most four: 0xFFFE in two bytes becomes FE FF.
void put(QByteArray& b, quint32 v, int bytes)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, bytes);
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray c(id, 4);
    put(c, quint32(body.size()), 4);
    c += body;
    // RIFF chunks start at even offsets. The pad byte is not counted in the size: a 17-byte body
    // is stored with size 17 but takes 26 bytes in all.
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray format(quint16 tag, quint16 channels, quint32 rate, quint16 bits, bool extensible)
{
    QByteArray f;
    // Bytes per frame: two channels of 24 bits give 6, and at 44100 frames a second 264600 bytes.
    const quint16 align = quint16(channels * bits / 8);
    put(f, extensible ? 0xFFFE : tag, 2);
    put(f, channels, 2);
    put(f, rate, 4);
    put(f, rate * align, 4);
    put(f, align, 2);
    put(f, bits, 2);
    if (extensible) {
        // The extension's size: 2 for the valid bits, 4 for the channel mask and 16 for the GUID,
        // whose first two bytes are the real format tag.
        put(f, 22, 2);
        put(f, bits, 2);
        put(f, 3, 4);
        put(f, tag, 2);
        f += QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return f;
}

QByteArray wav(quint16 tag, quint16 channels, quint32 rate, quint16 bits, bool extensible,
               bool extraChunks)
{
    QByteArray samples;
    for (int i = 0; i < 64 * channels * bits / 8; ++i)
        samples += char(i * 37);
    QByteArray body("WAVE");
    // The 17 bytes include the literal's closing zero; the odd length brings in the pad byte.
    if (extraChunks)
        body += chunk("LIST", QByteArray("INFOISFT\x05\x00\x00\x00test", 17));
    body += chunk("fmt ", format(tag, channels, rate, bits, extensible));
    if (extraChunks)
        body += chunk("fact", QByteArray(4, '\x40'));
    body += chunk("data", samples);
    QByteArray file("RIFF");
    put(file, quint32(body.size()), 4);
    return file + body;
}

} // namespace

bool fuzzWavBytes(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DzWavInfo info;
    QString why;
    if (!dzReadWavInfo(&buffer, &info, &why)) {
        if (why.isEmpty())
            finding("refused without a reason");
        return false;
    }
    // RIFF, the size and WAVE take the first 12 bytes, so no samples can start earlier.
    if (info.dataOffset < 12 || info.dataSize <= 0 ||
        info.dataOffset + info.dataSize > bytes.size())
        finding("the samples lie outside the file");
    // The sign is tested first, so the remainder never divides by zero.
    if (info.blockAlign <= 0 || info.dataSize % info.blockAlign != 0)
        finding("the samples are no whole frames");
    if (info.channels < 1 || info.sampleRate < 1 ||
        info.blockAlign != info.channels * info.bitsPerSample / 8)
        finding("an accepted format the host cannot play");
    if (info.lengthTicks() < 0 || info.frameAt(info.lengthTicks()) > info.frames())
        finding("times outside the sound");
    return true;
}

std::vector<QByteArray> wavSeedCorpus()
{
    return {
        wav(1, 1, 8000, 16, false, false), wav(1, 2, 44100, 24, false, true),
        wav(1, 1, 22050, 8, false, false), wav(3, 2, 48000, 32, false, false),
        wav(1, 6, 96000, 32, true, true),  wav(3, 1, 8000, 32, true, false),
    };
}
