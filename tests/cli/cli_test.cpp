// Runs the vivclip program on clips built here and checks what it prints.

#include "clipfile.h"
#include "clipstore.h"
#include "nodetable.h"
#include "sampling.h"

#include "../engine/cliptestutil.h"
#include "vivcliprun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

class Vivclip : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        clip = buildClip(dir.file("walk"));
    }

    ToolRun run(const std::vector<std::string>& args) { return runVivclip(args, dir); }

    // hip position (0, 99.24, 0) -> (10, 99.24, 0) over 100 ms, hip turned 90 degrees about y,
    // lHand turning about x from 30 to 60 degrees.
    static std::string buildClip(const std::string& path)
    {
        const int h = newClipHandle();
        addPositionKey(h, "hip", 0, 0, 99.24f, 0);
        addPositionKey(h, "hip", 100, 10, 99.24f, 0);
        addRotationKey(h, "hip", 0, 90, 0, 1, 0);
        addRotationKey(h, "hip", 100, 90, 0, 1, 0);
        addRotationKey(h, "lHand", 0, 30, 1, 0, 0);
        addRotationKey(h, "lHand", 100, 60, 1, 0, 0);
        EXPECT_TRUE(writeClipFile(h, path));
        return clipFilePath(path);
    }

    // The line the sample command prints for the node table as it now stands.
    static std::string expectedSampleLine(int32_t t)
    {
        std::ostringstream s;
        s << "{\"time\": " << t << ", \"nodes\": [";
        bool first = true;
        for (int i = 0; i < nodeCount(); ++i) {
            const MvNodeEntry& e = *nodeEntry(i);
            if (!(e.flags & kNodeUpdated))
                continue;
            s << (first ? "" : ", ") << "{\"index\": " << i << ", \"name\": ";
            first = false;
            if (e.hasName)
                s << '"' << e.name << '"';
            else
                s << "null";
            s << ", \"hash\": " << e.nameHash << ", \"flags\": " << e.flags;
            if (e.flags & kNodeHasPosition)
                s << ", \"pos\": [" << e.pos[0] << ", " << e.pos[1] << ", " << e.pos[2] << "]";
            if (e.flags & kNodeHasRotation)
                s << ", \"rot\": [" << e.angle << ", " << e.axis[0] << ", " << e.axis[1] << ", "
                  << e.axis[2] << "]";
            s << "}";
        }
        s << "]}\n";
        return s.str();
    }

    ScratchDir dir;
    std::string clip;
};

TEST_F(Vivclip, HelpPrintsUsage)
{
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word :
         {"info FILE", "sample FILE", "pose FILE", "crop FILE", "import SOURCE OUT", "--check"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(Vivclip, WrongCallsExitWithTwoAndSayWhy)
{
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"frobnicate", clip},
        {"info"},
        {"info", clip, "extra"},
        {"sample", clip},
        {"sample", clip, "12x"},
        {"sample", clip, "99999999999"},
        {"sample", clip, "10", "--mirrored"},
        {"pose", clip},
        {"pose", clip, "10", "20"},
        {"pose", clip, "10", "--placement", "1,2,3"},
        {"pose", clip, "10", "--placement", "1,2,3,4,5,6,7,8"},
        {"pose", clip, "10", "--loop"},
        {"pose", clip, "10", "--loop", "1,,3"},
        {"pose", clip, "10", "--loop", "1,2,nan"},
        {"crop", clip, "0", "100"},
        {"crop", clip, "100", "0", dir.file("out")},
        {"crop", clip, "a", "100", dir.file("out")},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.empty() ? std::string("(none)") : call[0] + " " + call.back());
        const ToolRun r = run(call);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("vivclip: "), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mva")));
}

TEST_F(Vivclip, InfoListsDurationAndChunks)
{
    const ToolRun r = run({"info", clip});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"ok\": true, \"duration\": 100, \"chunks\": ["
                     "{\"nodeHash\": 193493830, \"type\": 1, \"keyCount\": 2}, "
                     "{\"nodeHash\": 193493830, \"type\": 3, \"keyCount\": 2}, "
                     "{\"nodeHash\": " +
                         std::to_string(nameHash("lHand")) + ", \"type\": 3, \"keyCount\": 2}]}\n");
}

TEST_F(Vivclip, UnreadableClipsPrintNotOk)
{
    writeBytes(dir.file("short.mva"), std::vector<uint8_t>(23, 0));
    const std::vector<std::vector<std::string>> calls = {
        {"info", dir.file("missing.mva")},
        {"info", dir.file("short.mva")},
        {"info", dir.path.string()},
        {"sample", dir.file("missing.mva"), "0"},
        {"pose", dir.file("short.mva"), "0"},
        {"crop", dir.file("missing.mva"), "0", "10", dir.file("out")},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call[0] + " " + call[1]);
        const ToolRun r = run(call);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "{\"ok\": false}\n");
        EXPECT_EQ(lineCount(r.err), 1);
    }
}

TEST_F(Vivclip, SamplePrintsTheUpdatedEntriesPerTimeInOrder)
{
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        std::vector<std::string> call = {"sample", clip, "50", "0", "150"};
        if (mirror)
            call.insert(call.begin() + 2, "--mirror");
        const ToolRun r = run(call);
        ASSERT_EQ(r.status, 0);

        // The same passes done here, on a table registered the same way.
        resetEngineForTests();
        registerStandardNodes();
        const int h = newClipHandle();
        ASSERT_TRUE(loadClipList(clip, h));
        std::string expected;
        for (int32_t t : {50, 0, 150}) {
            clearNodePassFlags();
            sampleClipList(clipListHead(h), t);
            if (mirror)
                mirrorPose();
            expected += expectedSampleLine(t);
        }
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(lineCount(r.out), 3);
    }
    // Halfway between x = 0 and x = 10 (fixed 655360); the hip is entry 1 with flags 9 | 10.
    const ToolRun r = run({"sample", clip, "50"});
    EXPECT_NE(r.out.find("{\"index\": 1, \"name\": \"hip\", \"hash\": 193493830, \"flags\": 11, "
                         "\"pos\": [327680, "),
              std::string::npos)
        << r.out;
    const ToolRun m = run({"sample", clip, "50", "--mirror"});
    EXPECT_NE(m.out.find("\"pos\": [-327680, "), std::string::npos) << m.out;
}

TEST_F(Vivclip, SampleShowsBonesOutsideTheTableWithoutAName)
{
    // A position track of a hash no standard bone has: it becomes entry 54 with no name.
    const ClipBytes f = ClipBytes().header(0xabcdef, kPositionTrack, 1, 0).vectorKey(0, 1, -2, 3);
    writeBytes(dir.file("odd.mva"), f.bytes);
    const ToolRun r = run({"sample", dir.file("odd.mva"), "10"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"time\": 10, \"nodes\": [{\"index\": 54, \"name\": null, \"hash\": "
                     "11259375, \"flags\": 9, \"pos\": [1, -2, 3]}]}\n");
}

TEST_F(Vivclip, PoseMatchesSampleClip)
{
    struct Case
    {
        std::vector<std::string> options;
        float placement[7];
        float loop[3];
        bool mirror;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0}, false},
        {{"--placement", "1,2,3,90,0,1,0"}, {1, 2, 3, 90, 0, 1, 0}, {0, 0, 0}, false},
        {{"--loop", "10,0,0.5", "--mirror"}, {0, 0, 0, 0, 0, 1, 0}, {10, 0, 0.5f}, true},
        {{"--mirror", "--placement", "0,0,0,-45,0,1,0", "--loop", "1,1,1"},
         {0, 0, 0, -45, 0, 1, 0},
         {1, 1, 1},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? std::string("plain") : c.options[0]);
        std::vector<std::string> call = {"pose", clip, "50"};
        call.insert(call.end(), c.options.begin(), c.options.end());
        const ToolRun r = run(call);
        ASSERT_EQ(r.status, 0);
        float x, y, z, heading;
        ASSERT_EQ(std::sscanf(r.out.c_str(), "{\"hip\": [%g, %g, %g], \"heading\": %g}", &x, &y, &z,
                              &heading),
                  4)
            << r.out;

        resetEngineForTests();
        registerStandardNodes();
        const int h = newClipHandle();
        ASSERT_TRUE(loadClipList(clip, h));
        const MvHipSample s = sampleClip(h, 50, c.placement, c.loop, c.mirror);
        EXPECT_EQ(x, s.pos[0]);
        EXPECT_EQ(y, s.pos[1]);
        EXPECT_EQ(z, s.pos[2]);
        EXPECT_EQ(heading, s.heading);
    }
    // Plain: halfway along x at the recorded height, facing +x.
    const ToolRun r = run({"pose", clip, "50"});
    float x, y, z, heading;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "{\"hip\": [%g, %g, %g], \"heading\": %g}", &x, &y, &z,
                          &heading),
              4);
    EXPECT_EQ(x, 5.0f);
    EXPECT_NEAR(y, 99.24f, 1e-4);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(heading, 90.0f);
}

TEST_F(Vivclip, CropSavesTheResampledRange)
{
    const std::string out = dir.file("cropped");
    const ToolRun r = run({"crop", clip, "20", "90", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"ok\": true, \"path\": \"" + out + ".mva\", \"duration\": 70}\n");

    auto list = readClipFile(out + ".mva");
    ASSERT_TRUE(list);
    const MvChunk* hip = list->head();
    ASSERT_EQ(hip->chunkType, kPositionTrack);
    ASSERT_EQ(hip->keyCount, 3u); // 70 / 33 = 2 steps, the last at 70
    const int32_t times[] = {0, 33, 70};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(readLe32(hip->payload + 16 * i), times[i]);
    EXPECT_EQ(readLe32(hip->payload + 4), 0); // moved to the horizontal origin

    // An OUT that already holds the extension is used as given.
    const ToolRun again = run({"crop", clip, "0", "100", dir.file("b.mva")});
    EXPECT_EQ(again.out,
              "{\"ok\": true, \"path\": \"" + dir.file("b.mva") + "\", \"duration\": 100}\n");
}

TEST_F(Vivclip, CropThatCannotWriteSaysSo)
{
    const ToolRun r = run({"crop", clip, "0", "100", dir.file("no/folder/x")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"ok\": false}\n");
    EXPECT_EQ(r.err, "vivclip: cannot write " + dir.file("no/folder/x.mva") +
                         ": No such file or directory\n");

    const ToolRun longPath = run({"crop", clip, "0", "100", dir.file(std::string(1100, 'x'))});
    EXPECT_EQ(longPath.status, 1);
    EXPECT_EQ(longPath.out, "{\"ok\": false}\n");
}

} // namespace
