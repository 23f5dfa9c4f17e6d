// File > Import Audio... in the host's window: a WAV file becomes the scene's audio clip as one
// undo step; what is no sound is refused with a warning and changes nothing; the audio output
// follows the clip without a device as with one.

#include "dzapp.h"
#include "dzaudioclip.h"
#include "dzaudiooutput.h"
#include "dzhostwindow.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A WAV file of frames frames of 16-bit mono silence at 8000 a second.
QByteArray silence(int frames)
{
    QByteArray b;
    // Appends the low n bytes of v, lowest first, as WAV headers need them. With n as 2, the value
    // 16 becomes the bytes 16 and 0.
    auto put = [&b](quint32 v, int n) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, n);
    };
    b += "RIFF";
    // The RIFF size counts all that follows it: 36 bytes of header plus two bytes a frame. For
    // 16000 frames that is 32036, with 32000 in the data chunk.
    put(36 + 2 * frames, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    // Bytes per second have to agree with the other fields: 8000 frames of 2 bytes make 16000.
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    b += "data";
    put(2 * frames, 4);
    b += QByteArray(2 * frames, '\0');
    return b;
}

// Sets up a host window with scripted prompts, so that a menu entry can be triggered without a
// person answering its dialogs.
class AudioImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene is global and outlives each test, so it is emptied both before and after.
        dzScene->clear();
        m_scope = std::make_unique<DzPromptsScope>(&m_prompts);
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
        m_window = std::make_unique<DzHostWindow>();
        m_app->setInterface(m_window.get());
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the window goes while the application
        // and the scripted prompts are still there.
        m_window->closeDiscarding();
        m_window.reset();
        m_app.reset();
        m_scope.reset();
        dzScene->clear();
    }
    // Writes the bytes and returns the full path; the file is closed when f goes out of scope. A
    // failed open is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Finds the entry by object name, so a change of its text does not break the search. Gives
    // null when the menu has no such entry.
    QAction* importEntry() const
    {
        for (QAction* a : m_window->getFileMenu()->actions()) {
            if (a->objectName() == QStringLiteral("FileImportAudio"))
                return a;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    // Declared before m_scope, which holds a pointer to it and is therefore destroyed first.
    DzScriptedPrompts m_prompts;
    std::unique_ptr<DzPromptsScope> m_scope;
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzHostWindow> m_window;
};

} // namespace

TEST_F(AudioImport, AWavFileBecomesTheScenesAudioAsOneUndoStep)
{
    QAction* entry = importEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Import &Audio..."));
    const QString first = file(QStringLiteral("first.wav"), silence(16000));
    const QString second = file(QStringLiteral("second.wav"), silence(4000));

    // Queues the path that the file question will be answered with. One recorded question
    // afterwards means that no warning followed.
    m_prompts.answers = QStringList{first};
    entry->trigger();
    ASSERT_EQ(m_prompts.asked.size(), 1);
    EXPECT_EQ(m_prompts.asked[0].kind, DzScriptedPrompts::OpenFile);
    EXPECT_EQ(m_prompts.asked[0].caption, QStringLiteral("Import Audio"));
    ASSERT_NE(dzScene->getAudio(), nullptr);
    EXPECT_EQ(dzScene->getAudio()->getFileName(), first);
    // 16000 frames at 8000 a second last two seconds, and the scene counts 4800 ticks a second,
    // which makes 9600.
    EXPECT_EQ(dzScene->getAudio()->getLength(), 9600) << "two seconds";
    EXPECT_TRUE(m_window->isSceneModified());
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Import Audio"));

    // Imports straight from a path, without the file question, and adds a second undo step.
    ASSERT_TRUE(m_window->importAudio(second));
    EXPECT_EQ(dzScene->getAudio()->getFileName(), second);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(dzScene->getAudio()->getFileName(), first) << "undo brings the old clip back";
    // The second undo takes back the first import, so the scene is left without a clip. Two redos
    // then bring both imports back in order.
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(dzScene->getAudio(), nullptr);
    ASSERT_TRUE(dzUndoStack->redo());
    ASSERT_TRUE(dzUndoStack->redo());
    EXPECT_EQ(dzScene->getAudio()->getFileName(), second);

    // A cancelled question does nothing.
    m_prompts.answers.clear();
    const int steps = dzUndoStack->getNumUndoSteps();
    entry->trigger();
    EXPECT_EQ(dzScene->getAudio()->getFileName(), second);
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps);
}

TEST_F(AudioImport, AFileThatIsNoSoundIsRefusedAndChangesNothing)
{
    const QString sound = file(QStringLiteral("song.wav"), silence(800));
    // A good clip goes in first, so that each refusal below can be shown to leave it in place.
    ASSERT_TRUE(m_window->importAudio(sound));
    // Three ways to fail: text that is no WAV file, a proper header with a data size of 0, and a
    // path where no file was written.
    const struct
    {
        QString path;
        const char* text;
    } cases[] = {
        {file(QStringLiteral("notes.txt"), "a shopping list"),
         "Could not import the audio \"notes.txt\": it is not a WAV file."},
        {file(QStringLiteral("empty.wav"), silence(0)),
         "Could not import the audio \"empty.wav\": it holds no sound (no samples)."},
        {m_dir.filePath(QStringLiteral("gone.wav")),
         "Could not import the audio \"gone.wav\": there is no such file."},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the indexes start afresh: entry 0 is the file question and
        // entry 1 the warning.
        m_prompts.asked.clear();
        const int steps = dzUndoStack->getNumUndoSteps();
        m_prompts.answers = QStringList{c.path};
        importEntry()->trigger();
        ASSERT_EQ(m_prompts.asked.size(), 2) << c.text;
        EXPECT_EQ(m_prompts.asked[1].kind, DzScriptedPrompts::Warning);
        EXPECT_EQ(m_prompts.asked[1].caption, QStringLiteral("Import Audio"));
        EXPECT_EQ(m_prompts.asked[1].text, QLatin1String(c.text));
        // The warning's text is also kept as the window's last error.
        EXPECT_EQ(m_window->lastError(), QLatin1String(c.text));
        EXPECT_EQ(dzScene->getAudio()->getFileName(), sound);
        EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps);
    }
}

// Playback and strokes drive the clip's state; the output follows it: silent without a device,
// sounding with one, and quiet again when the clip stops or goes.
TEST_F(AudioImport, TheOutputFollowsTheClip)
{
    // 80000 frames last ten seconds, or 48000 ticks, so the positions 2400 and 4800 used below lie
    // well inside the clip.
    ASSERT_TRUE(m_window->importAudio(file(QStringLiteral("song.wav"), silence(80000))));
    DzAudioOutput output;
    DzAudioClip* clip = dzScene->getAudio();
    clip->setPosition(2400);
    clip->start();
    // Whether there is a sound device depends on the machine, so silence while playing is asserted
    // just for the case without one.
    if (!DzAudioOutput::hasOutputDevice()) {
        EXPECT_FALSE(output.isSounding()) << "without a device only the state is kept";
    }
    // Moving the position during playback must not stop the clip, whether or not a device sounds
    // it.
    clip->setPosition(4800);
    EXPECT_TRUE(clip->isPlaying());
    clip->stop();
    EXPECT_FALSE(output.isSounding());
    clip->start();
    // Removes the clip while it plays; the output must fall silent without a stop. After this the
    // test asks the output alone and leaves the clip pointer be.
    dzScene->setAudio(nullptr);
    EXPECT_FALSE(output.isSounding());
}
