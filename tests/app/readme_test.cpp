#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The README's command lines: every run of lines indented by four spaces outside ``` fences,
// one block per run (a here-document stays with the command that follows it).
QStringList readmeBlocks(const QString& text)
{
    QStringList blocks;
    QStringList current;
    bool fenced = false;
    const auto flush = [&] {
        while (!current.isEmpty() && current.back().isEmpty())
            current.removeLast();
        if (!current.isEmpty())
            blocks.append(current.join(QLatin1Char('\n')));
        current.clear();
    };
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            flush();
            fenced = !fenced;
            continue;
        }
        if (!fenced && line.startsWith(QLatin1String("    ")))
            current.append(line.mid(4));
        else if (!fenced && line.trimmed().isEmpty() && !current.isEmpty())
            current.append(QString());
        else
            flush();
    }
    flush();
    return blocks;
}

// Lines the suite cannot run from inside itself, and why: the two set-up commands (one starts
// the window, the other is this suite), the builds (of the build the suite runs on, and the fuzz
// build with clang in a folder of its own) and the fuzzers they make. Every other line runs.
const char* const kNotRunHere[] = {"scripts/run", "scripts/test",       "cmake ",
                                   "CC=clang ",   "mkdir seeds corpus", "build-fuzz/"};
constexpr int kLinesNotRunHere = 8;

} // namespace

// A newcomer reads the README and types its command lines in the order it shows them, in the top
// folder of a fresh clone: each must work. The clone is a folder of the test's own holding the
// tracked folders the commands read (content, docs, scripts) and the build; what the commands
// write goes there (or into the build, which no clone tracks).
TEST(Readme, EveryCommandLineWorksInTheOrderShown)
{
    QFile readme(QStringLiteral(VIVANTO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList blocks = readmeBlocks(QString::fromUtf8(readme.readAll()));

    QTemporaryDir clone;
    QTemporaryDir home;
    ASSERT_TRUE(clone.isValid() && home.isValid());
    for (const char* folder : {"content", "docs", "scripts"}) {
        ASSERT_TRUE(QFile::link(QStringLiteral(VIVANTO_SOURCE_DIR "/") + QLatin1String(folder),
                                clone.filePath(QLatin1String(folder))))
            << folder;
    }
    ASSERT_TRUE(QFile::link(QStringLiteral(VIVANTO_BUILD_DIR), clone.filePath("build")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A machine without a display, with settings and data folders of its own.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));

    int ran = 0;
    QStringList skipped;
    for (const QString& lines : blocks) {
        QStringList kept;
        for (const QString& line : lines.split(QLatin1Char('\n'))) {
            bool here = true;
            for (const char* prefix : kNotRunHere) {
                if (line.startsWith(QLatin1String(prefix)))
                    here = false;
            }
            if (here)
                kept.append(line);
            else
                skipped.append(line);
        }
        const QString block = kept.join(QLatin1Char('\n')).trimmed();
        if (block.isEmpty())
            continue;
        SCOPED_TRACE(block.toStdString());
        QProcess bash;
        bash.setProcessEnvironment(env);
        bash.setWorkingDirectory(clone.path());
        bash.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), block});
        ASSERT_TRUE(bash.waitForFinished(120000));
        EXPECT_EQ(bash.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        ++ran;
    }
    // Every block the suite leaves out is one it means to, each once; the rest all ran.
    EXPECT_EQ(skipped.size(), kLinesNotRunHere) << skipped.join(" | ").toStdString();
    EXPECT_GE(ran, 9);
    // The set-up commands left out are there to be run.
    for (const char* script : {"scripts/run", "scripts/test"})
        EXPECT_TRUE(QFileInfo(clone.filePath(QLatin1String(script))).isExecutable()) << script;
    // What the commands said they make is there.
    for (const char* made :
         {"wave.dzs", "frames/wave_0030.png", "walks.dzs", "walks-baked.dzs", "walks.glb",
          "walk.bvh", "short.mva", "jumps.mva", "walk.glb", "build/window.png"})
        EXPECT_TRUE(QFile::exists(clone.filePath(QLatin1String(made)))) << made;
}
