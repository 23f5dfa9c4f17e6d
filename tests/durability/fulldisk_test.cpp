// Saving onto a disk that fills up: each writer names the reason, and the file that was there
// stays. The disk is a small memory file system mounted in a private mount namespace, so the
// test needs no privileges of its own but does need namespaces; it is skipped where there are
// none.

#include "childprocess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs args with a 256 KiB memory file system mounted at mountPoint, holding a file that
// leaves `free` bytes of it unused.
int runOnSmallDisk(const std::string& mountPoint, long free, std::vector<std::string> args,
                   std::string* output)
{
    const std::string fill = std::to_string(256 * 1024 - free);
    std::vector<std::string> command = {"/usr/bin/unshare",
                                        "--user",
                                        "--map-root-user",
                                        "--mount",
                                        "/bin/sh",
                                        "-c",
                                        "mount -t tmpfs -o size=256k tmpfs \"$0\" || exit 99; "
                                        "head -c " +
                                            fill +
                                            " /dev/zero > \"$0/fill\" 2>/dev/null; exec \"$@\"",
                                        mountPoint};
    command.insert(command.end(), args.begin(), args.end());
    return runProgram(command, output);
}

class FullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.isValid() && other.isValid());
        std::string out;
        if (runOnSmallDisk(disk.path().toStdString(), 0, {"/bin/true"}, &out) != 0)
            GTEST_SKIP() << "no private mount namespace with a memory file system here";
    }
    QTemporaryDir disk;
    QTemporaryDir other;
};

TEST_F(FullDisk, SceneAndClipSavesSayTheDiskIsFull)
{
    // 16 KiB are left: both files start to be written and stop part way.
    std::string out;
    const std::string dir = disk.path().toStdString();
    EXPECT_EQ(runOnSmallDisk(dir, 16 * 1024, {SAVECHILD_PATH, "once", dir}, &out), 1);
    EXPECT_EQ(out, "Could not save the scene to \"" + dir +
                       "/scene.dzs\": No space left on device.\n"
                       "No space left on device\n");
}

TEST_F(FullDisk, VivclipCropSaysItCannotWriteAndWhy)
{
    std::string out;
    const std::string ref = other.path().toStdString();
    ASSERT_EQ(runProgram({SAVECHILD_PATH, "reference", ref}, &out), 0);
    const std::string dir = disk.path().toStdString();
    // vivclip reports on stderr; the shell puts that where the test reads.
    const int status = runOnSmallDisk(dir, 0,
                                      {"/bin/sh", "-c", "exec \"$0\" crop \"$1\" 0 500 \"$2\" 2>&1",
                                       VIVCLIP_PATH, ref + "/clipB.mva", dir + "/short"},
                                      &out);
    EXPECT_EQ(status, 1);
    // The two streams arrive in either order.
    EXPECT_NE(out.find("{\"ok\": false}\n"), std::string::npos) << out;
    EXPECT_NE(out.find("vivclip: cannot write " + dir + "/short.mva: No space left on device\n"),
              std::string::npos)
        << out;
}

TEST_F(FullDisk, ARenderSaysTheDiskIsFullAndAThousandFramesMustFitFirst)
{
    std::string out;
    const std::string ref = other.path().toStdString();
    ASSERT_EQ(runProgram({SAVECHILD_PATH, "long", ref}, &out), 0);
    const std::string dir = disk.path().toStdString();
    const std::string settings = ref + "/s.ini";
    // The render reports on stderr; the shell puts that where the test reads.
    auto render = [&](long free, const std::string& frames, const std::string& size) {
        std::string said;
        const int status = runOnSmallDisk(
            dir, free,
            {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", DZHOST_PATH, "--settings", settings,
             "--render", ref + "/long.dzs", "--out", dir + "/frames", "--frames", frames,
             "--size", size},
            &said);
        return std::make_pair(status, said);
    };
    // A disk that fills while the frames are written: the system's reason, not "Unknown error".
    const auto [filled, filledSaid] = render(48 * 1024, "0-99", "1280x720");
    EXPECT_EQ(filled, 1);
    EXPECT_NE(filledSaid.find("could not be written: No space left on device."),
              std::string::npos)
        << filledSaid;
    EXPECT_EQ(filledSaid.find("libpng"), std::string::npos) << filledSaid;
    // Two thousand frames that cannot fit: the render stops after the first, with a sentence.
    const auto [refused, refusedSaid] = render(128 * 1024, "0-1999", "320x180");
    EXPECT_EQ(refused, 1);
    EXPECT_NE(refusedSaid.find("The 2000 frames need about"), std::string::npos) << refusedSaid;
    EXPECT_NE(refusedSaid.find("the render stopped after the first frame."), std::string::npos)
        << refusedSaid;
}

} // namespace
