// The scene's audio: WAV files read for their layout (and refused with a reason), the clip
// playing along with the scene's playback, and the clip kept with the scene file by its path.

#include "dzaudioclip.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "dzwavfile.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Appends in little-endian order, as RIFF stores its numbers, whatever the byte order of the
// machine running the test.
void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Builds one RIFF chunk: a four-character id, a 32-bit length, the body, and padding where needed.
// A declared length of zero or more replaces the real one, so a case can claim more bytes than
// follow; the default of -1 writes the body's own size. It is 64 bits wide so that 0xFFFFFFFF can
// be passed and still be told from -1.
QByteArray chunk(const char* id, const QByteArray& body, qint64 declared = -1)
{
    QByteArray c(id, 4);
    put32(c, quint32(declared >= 0 ? declared : body.size()));
    c += body;
    // Chunks start at even offsets, so an odd body gets one pad byte that the length does not
    // count: a 7-byte LIST chunk takes 8 + 7 + 1 = 16 bytes. A reader that forgets the pad looks
    // for the next id one byte early.
    if (body.size() % 2)
        c += '\0';
    return c;
}

// The basic 16-byte format body: tag, channels, sample rate, bytes per second, bytes per frame,
// bits per sample. The frame size follows from channels and bits (2 x 24 / 8 = 6) unless
// blockAlign gives another, which the cases use to write a wrong one, or where the division would
// not give a usable size (12 / 8 truncates to 1).
QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    QByteArray f;
    const quint16 align = quint16(blockAlign >= 0 ? blockAlign : channels * bits / 8);
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * align);
    put16(f, align);
    put16(f, bits);
    return f;
}

QByteArray riff(const QByteArray& chunks, const char* form = "WAVE")
{
    QByteArray r("RIFF", 4);
    // The RIFF length counts the four bytes of the form and the chunks, but not the eight bytes of
    // "RIFF" and the length itself.
    put32(r, quint32(4 + chunks.size()));
    r += QByteArray(form, 4);
    r += chunks;
    return r;
}

// One second of silence of 8000 frames of the given format.
QByteArray wav(quint16 tag = 1, quint16 channels = 1, quint16 bits = 16)
{
    const int align = channels * bits / 8;
    return riff(chunk("fmt ", fmtBody(tag, channels, 8000, bits)) +
                chunk("data", QByteArray(8000 * align, '\0')));
}

// Reads the layout from memory, with no file involved. The reason may be null when the caller does
// not want it.
bool read(const QByteArray& bytes, DzWavInfo* info, QString* why)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return dzReadWavInfo(&buffer, info, why);
}

// The scene is one global object, so each test clears it before and after itself and leaves no
// clip behind for the next. The temporary folder goes away with the fixture, after TearDown.
class Audio : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }
    // Returns the full path of the new file. The QFile closes as the function returns, so the
    // bytes are on disk before a caller opens the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

// One table for both outcomes: a row without a reason must be read with the given layout, a row
// with one must be refused in exactly those words.
TEST(WavFile, LayoutsAreReadAndWhatIsNoSoundSaysWhy)
{
    // Extends the 16-byte body to the 40 bytes of the extensible format: the size of what follows
    // (2 + 4 + 2 + 14 = 22), the valid bits, the channel mask and the sub-format. The first two
    // bytes of the sub-format carry the real tag; the other 14 are filler here, and the row is
    // still expected to read.
    QByteArray extensible = fmtBody(0xFFFE, 2, 8000, 24);
    put16(extensible, 22);
    put16(extensible, 24);
    put32(extensible, 3);
    put16(extensible, 1); // sub-format: PCM
    extensible += QByteArray(14, '\x01');
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* why; // null: read
        int channels;
        int bits;
        // Whole frames only. The cut row has 10 bytes present at 4 bytes a frame, so 2 frames,
        // though 1000 bytes are declared; the streamed row has 40 bytes at 2 a frame, so 20.
        // Refused rows leave the three numbers at 0, and they are not compared.
        qint64 frames;
    } cases[] = {
        {"16-bit mono", wav(), nullptr, 1, 16, 8000},
        {"24-bit stereo", wav(1, 2, 24), nullptr, 2, 24, 8000},
        {"8-bit", wav(1, 1, 8), nullptr, 1, 8, 8000},
        {"float", wav(3, 2, 32), nullptr, 2, 32, 8000},
        {"the extensible form of PCM",
         riff(chunk("fmt ", extensible) + chunk("data", QByteArray(6 * 100, '\0'))), nullptr, 2, 24,
         100},
        {"other chunks first, one of odd length",
         riff(chunk("LIST", QByteArray(7, 'x')) + chunk("fmt ", fmtBody(1, 1, 8000, 16)) +
              chunk("fact", QByteArray(4, '\0')) + chunk("data", QByteArray(10, '\0'))),
         nullptr, 1, 16, 5},
        {"a data length past the file's end is cut there, to whole frames",
         riff(chunk("fmt ", fmtBody(1, 2, 8000, 16)) + chunk("data", QByteArray(10, '\0'), 1000)),
         nullptr, 2, 16, 2},
        {"streamed: the length never filled in",
         riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) +
              chunk("data", QByteArray(40, '\0'), 0xFFFFFFFFll)),
         nullptr, 1, 16, 20},
        {"text", QByteArray("just some notes\n"), "it is not a WAV file", 0, 0, 0},
        {"a few bytes", QByteArray("RIFF"), "it is not a WAV file", 0, 0, 0},
        {"another RIFF form", riff(chunk("avih", QByteArray(8, '\0')), "AVI "),
         "it is not a WAV file", 0, 0, 0},
        {"no format chunk", riff(chunk("data", QByteArray(8, '\0'))),
         "it is damaged (no format chunk)", 0, 0, 0},
        {"a short format chunk", riff(chunk("fmt ", QByteArray(14, '\0'))),
         "it is damaged (format chunk of 14 bytes)", 0, 0, 0},
        {"a format chunk past the end", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16), 400)),
         "it is damaged (format chunk of 400 bytes)", 0, 0, 0},
        {"compressed", riff(chunk("fmt ", fmtBody(2, 1, 8000, 4)) + chunk("data", "xx")),
         "its encoding is not supported (format 2)", 0, 0, 0},
        {"no channels", riff(chunk("fmt ", fmtBody(1, 0, 8000, 16, 2)) + chunk("data", "xx")),
         "it is damaged (0 channels)", 0, 0, 0},
        {"no sample rate", riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + chunk("data", "xx")),
         "it is damaged (sample rate 0)", 0, 0, 0},
        {"12-bit samples", riff(chunk("fmt ", fmtBody(1, 1, 8000, 12, 2)) + chunk("data", "xx")),
         "its sample size is not supported (12 bits)", 0, 0, 0},
        {"64-bit floats", riff(chunk("fmt ", fmtBody(3, 1, 8000, 64)) + chunk("data", "xx")),
         "its sample size is not supported (64 bits)", 0, 0, 0},
        {"a frame size that does not fit",
         riff(chunk("fmt ", fmtBody(1, 2, 8000, 16, 3)) + chunk("data", "xxxx")),
         "it is damaged (frames of 3 bytes)", 0, 0, 0},
        {"no data", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))),
         "it holds no sound (no data chunk)", 0, 0, 0},
        {"no samples", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", "")),
         "it holds no sound (no samples)", 0, 0, 0},
        {"thousands of empty chunks",
         [] {
             QByteArray c;
             // A valid format and data chunk follow the empty ones, so the refusal can only come
             // from the number of chunks, not from something that is absent.
             for (int i = 0; i < 5000; ++i)
                 c += chunk("junk", QByteArray());
             return riff(c + chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", "xx"));
         }(),
         "it is damaged (too many chunks)", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DzWavInfo info;
        QString why;
        const bool ok = read(c.bytes, &info, &why);
        if (!c.why) {
            // Stops the test here, since the layout means nothing after a failed read.
            ASSERT_TRUE(ok) << qPrintable(why);
            EXPECT_EQ(info.channels, c.channels);
            EXPECT_EQ(info.bitsPerSample, c.bits);
            EXPECT_EQ(info.frames(), c.frames);
            // The sound must lie inside the file even where the chunk declared more than is there.
            EXPECT_EQ(info.dataOffset + info.dataSize <= c.bytes.size(), true);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(why, QLatin1String(c.why));
        }
    }
}

TEST(WavFile, TimesAndFrames)
{
    DzWavInfo info;
    ASSERT_TRUE(read(wav(), &info, nullptr));
    EXPECT_EQ(info.sampleRate, 8000);
    // Scene time runs at 4800 ticks a second, so one second of sound is 4800 ticks whatever its
    // sample rate.
    EXPECT_EQ(info.lengthTicks(), 4800) << "8000 frames at 8000 a second";
    EXPECT_EQ(info.frameAt(2400), 4000);
    EXPECT_EQ(info.frameAt(1), 1) << "1 x 8000 / 4800, truncated";
    // Times outside the sound are held to its ends: before the start gives frame 0, and 96000
    // ticks, 20 seconds in, gives the frame count rather than 160000.
    EXPECT_EQ(info.frameAt(-5), 0);
    EXPECT_EQ(info.frameAt(96000), 8000);
}

// A scene's playback plays its audio along: from the scene time shifted by the start frame, again
// from the start when it loops, and it stops with the playback.
TEST_F(Audio, PlaybackPlaysTheClipAlong)
{
    // The length is in ticks: 9600 is two seconds.
    auto* clip = new DzAudioClip(QStringLiteral("song.wav"), 9600);
    QSignalSpy changed(dzScene, &DzScene::audioChanged);
    dzScene->setAudio(clip, 3);
    EXPECT_EQ(changed.count(), 1);
    // A scene frame is 160 ticks here, so a start frame of 3 puts the clip 480 ticks ahead of the
    // scene time.
    EXPECT_EQ(dzScene->audioTimeAt(160), 160 + 3 * 160);
    dzScene->setPlayRange(DzTimeRange(0, 800));
    dzScene->loopPlayback(true);
    dzScene->setTime(320);
    QSignalSpy positioned(clip, &DzAudioClip::positioned);
    dzScene->play(false);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->getPosition(), 320 + 480);
    for (int i = 0; i < 4; ++i) // 480, 640, 800, then the loop back to 0
        dzScene->stepPlayback();
    EXPECT_EQ(dzScene->getTime(), 0);
    EXPECT_EQ(clip->getPosition(), 480) << "positioned again at the loop";
    // Once when playback began and once at the loop. The steps between do not position the clip,
    // which runs on by itself.
    EXPECT_EQ(positioned.count(), 2);
    dzScene->pause();
    EXPECT_FALSE(clip->isPlaying());

    // Starting where the sound has ended leaves it silent.
    dzScene->setAudioStartFrame(100);
    // The shift is now 100 x 160 = 16000 ticks, past the clip's 9600, so no scene time from 0 on
    // has any sound.
    dzScene->play(false);
    EXPECT_FALSE(clip->isPlaying());
    dzScene->pause();

    // Taking the clip hands it over, stopped; the scene no longer has audio.
    clip->start();
    // The clip was started directly, with the scene paused, so it is the taking that has to stop
    // it.
    DzAudioClip* taken = dzScene->takeAudio();
    EXPECT_EQ(taken, clip);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(dzScene->getAudio(), nullptr);
    // The scene has given up the clip, so the test must free it.
    delete taken;
}

// The clip travels with the scene file by its path; a file that went missing keeps its path, in
// silence; a scene without audio loads none.
TEST_F(Audio, TheClipIsKeptWithTheSceneByItsPath)
{
    const QString sound = write(QStringLiteral("song.wav"), wav());
    QString why;
    DzAudioClip* clip = DzAudioClip::fromWavFile(sound, &why);
    ASSERT_NE(clip, nullptr) << qPrintable(why);
    EXPECT_EQ(clip->getLength(), 4800);
    dzScene->setAudio(clip, 7);
    const QString scene = m_dir.filePath(QStringLiteral("with audio.dzs"));
    ASSERT_TRUE(dzSaveScene(scene));

    // Cleared first, so that the clip found after loading can only have come from the file.
    dzScene->clear();
    ASSERT_TRUE(dzLoadScene(scene));
    ASSERT_NE(dzScene->getAudio(), nullptr);
    EXPECT_EQ(dzScene->getAudio()->getFileName(), sound);
    EXPECT_TRUE(dzScene->getAudio()->hasSound());
    EXPECT_EQ(dzScene->getAudio()->getLength(), 4800);
    EXPECT_EQ(dzScene->getAudioStartFrame(), 7);

    ASSERT_TRUE(QFile::remove(sound));
    dzScene->clear();
    ASSERT_TRUE(dzLoadScene(scene));
    ASSERT_NE(dzScene->getAudio(), nullptr);
    EXPECT_EQ(dzScene->getAudio()->getFileName(), sound);
    // A missing sound does not fail the load: the clip is there with its path but has nothing to
    // play.
    EXPECT_FALSE(dzScene->getAudio()->hasSound());
    const QString again = m_dir.filePath(QStringLiteral("again.dzs"));
    ASSERT_TRUE(dzSaveScene(again));
    dzScene->clear();
    ASSERT_TRUE(dzLoadScene(again));
    EXPECT_EQ(dzScene->getAudio()->getFileName(), sound) << "saving again kept the path";

    dzScene->clear();
    const QString plain = m_dir.filePath(QStringLiteral("plain.dzs"));
    ASSERT_TRUE(dzSaveScene(plain));
    // Gives the scene a clip to lose: loading a scene without audio must remove the one already
    // set.
    dzScene->setAudio(new DzAudioClip(QStringLiteral("x.wav"), 10));
    ASSERT_TRUE(dzLoadScene(plain));
    EXPECT_EQ(dzScene->getAudio(), nullptr);
}

TEST_F(Audio, FilesThatAreNoSoundAreRefusedWithAReason)
{
    const struct
    {
        const char* name;
        // A function rather than a string, so that the file is written only when its row runs, in
        // the fixture's folder.
        std::function<QString()> path;
        const char* why;
    } cases[] = {
        {"text", [this] { return write(QStringLiteral("notes.txt"), "notes"); },
         "it is not a WAV file"},
        {"missing", [this] { return m_dir.filePath(QStringLiteral("gone.wav")); },
         "there is no such file"},
        {"a folder", [this] { return m_dir.path(); }, "it cannot be read"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_EQ(DzAudioClip::fromWavFile(c.path(), &why), nullptr) << c.name;
        // A folder exists but cannot be opened as a file, so its reason differs from that of a
        // missing path.
        EXPECT_EQ(why, QLatin1String(c.why)) << c.name;
    }
}
