// A program saving a scene and a clip over and over is killed at random moments; every time, each
// target must be a whole file of one of the two versions it saves, never a mix or a stump.

#include "childprocess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

TEST(SaveKill, TargetsAreAlwaysAWholeOldOrNewFile)
{
    QTemporaryDir refDir;
    QTemporaryDir work;
    ASSERT_TRUE(refDir.isValid() && work.isValid());
    std::string printed;
    ASSERT_EQ(runProgram({SAVECHILD_PATH, "reference", refDir.path().toStdString()}, &printed), 0);
    const long long roundUs = std::stoll(printed);
    const QByteArray sceneA = readFile(refDir.filePath("sceneA.dzs"));
    const QByteArray sceneB = readFile(refDir.filePath("sceneB.dzs"));
    const QByteArray clipA = readFile(refDir.filePath("clipA.mva"));
    const QByteArray clipB = readFile(refDir.filePath("clipB.mva"));
    ASSERT_NE(sceneA, sceneB);
    ASSERT_NE(clipA, clipB);

    const QString scene = work.filePath("scene.dzs");
    const QString clip = work.filePath("clip.mva");
    ASSERT_TRUE(QFile::copy(refDir.filePath("sceneA.dzs"), scene));
    ASSERT_TRUE(QFile::copy(refDir.filePath("clipA.mva"), clip));

    // Kills land anywhere in the first two rounds of saves (each round saves both files twice).
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long long> delayUs(0, 2 * roundUs);
    constexpr int kKills = 200;
    int newScenes = 0;
    int newClips = 0;
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildProcess child;
        ASSERT_TRUE(child.start({SAVECHILD_PATH, "loop", work.path().toStdString()}));
        std::string line;
        ASSERT_TRUE(child.readLine(&line, 30000));
        ASSERT_EQ(line, "saving");
        const long long delay = delayUs(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ASSERT_TRUE(child.kill()) << "kill " << kill << ": the program ended by itself";

        const QByteArray s = readFile(scene);
        const QByteArray c = readFile(clip);
        ASSERT_TRUE(s == sceneA || s == sceneB)
            << "kill " << kill << " after " << delay << " us: the scene is " << s.size()
            << " bytes, neither version (" << sceneA.size() << ", " << sceneB.size() << ")";
        ASSERT_TRUE(c == clipA || c == clipB)
            << "kill " << kill << " after " << delay << " us: the clip is " << c.size()
            << " bytes, neither version (" << clipA.size() << ", " << clipB.size() << ")";
        newScenes += s == sceneB;
        newClips += c == clipB;
        // A write cut short leaves its temporary file; the next run must not mind it.
        for (const QString& name : QDir(work.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name != "scene.dzs" && name != "clip.mva") {
                ++leftovers;
                QFile::remove(work.filePath(name));
            }
        }
        // Next time from the old version again, so either outcome stays possible.
        QFile::remove(scene);
        QFile::remove(clip);
        ASSERT_TRUE(QFile::copy(refDir.filePath("sceneA.dzs"), scene));
        ASSERT_TRUE(QFile::copy(refDir.filePath("clipA.mva"), clip));
    }
    // The kills fell both before and after the new versions were in place.
    EXPECT_GT(newScenes, 0);
    EXPECT_LT(newScenes, kKills);
    EXPECT_GT(newClips, 0);
    EXPECT_LT(newClips, kKills);
    std::printf(
        "%d kills: new scene %d, new clip %d, writes cut short %d (round of saves %lld us)\n",
        kKills, newScenes, newClips, leftovers, roundUs);
}

} // namespace
