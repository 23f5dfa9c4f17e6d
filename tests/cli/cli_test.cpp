// Runs the vivclip program on clips built here and checks what it prints.

#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"
#include "nodetable.h"
#include "sampling.h"

#include "../engine/cliptestutil.h"
#include "vivcliprun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace vivengine;

namespace {

// Fixture for tests that run the program with an argument list and compare its exit status, stdout
// and stderr. A test starts with a small clip on disk. Where the right answer is a computation,
// the test repeats it in its own process on a freshly reset engine and compares the results.
// Status 2 stands for a call that is wrong in itself and leaves stdout empty; status 1 stands for
// a well-formed call that failed, which prints {"ok": false}.
class Vivclip : public EngineTest
{
protected:
    // The base set-up runs first because buildClip goes through the engine's clip handles and key
    // functions.
    void SetUp() override
    {
        EngineTest::SetUp();
        clip = buildClip(dir.file("walk"));
    }

    // Passes the scratch folder along with the arguments, so a test can name files there through
    // dir.file().
    ToolRun run(const std::vector<std::string>& args) { return runVivclip(args, dir); }

    // hip position (0, 99.24, 0) -> (10, 99.24, 0) over 100 ms, hip turned 90 degrees about y,
    // lHand turning about x from 30 to 60 degrees.
    static std::string buildClip(const std::string& path)
    {
        // Three tracks of two keys come out of this: hip position, hip rotation and lHand
        // rotation. The tests lean on the numbers: at 50 ms the hip is at x = 5, which is 327680
        // in 16.16, and lHand stands at 45 degrees.
        const int h = newClipHandle();
        addPositionKey(h, "hip", 0, 0, 99.24f, 0);
        addPositionKey(h, "hip", 100, 10, 99.24f, 0);
        addRotationKey(h, "hip", 0, 90, 0, 1, 0);
        addRotationKey(h, "hip", 100, 90, 0, 1, 0);
        addRotationKey(h, "lHand", 0, 30, 1, 0, 0);
        addRotationKey(h, "lHand", 100, 60, 1, 0, 0);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // function returns a string.
        EXPECT_TRUE(writeClipFile(h, path));
        // Gives back the path with the .mva extension, not the bare name passed in, so the result
        // can be handed to the program as it is.
        return clipFilePath(path);
    }

    // The line the sample command prints for the node table as it now stands.
    static std::string expectedSampleLine(int32_t t)
    {
        // Reads the node table of the test's own process, so the caller must have cleared the pass
        // flags and sampled the same clip at t just before. Positions and angles go out as the raw
        // fixed-point integers of the table, without conversion.
        std::ostringstream s;
        s << "{\"time\": " << t << ", \"nodes\": [";
        bool first = true;
        for (int i = 0; i < nodeCount(); ++i) {
            const MvNodeEntry& e = *nodeEntry(i);
            // Entries the last sampling did not touch are skipped without leaving a comma, which
            // is why the separator hangs on `first` and not on i.
            if (!(e.flags & kNodeUpdated))
                continue;
            s << (first ? "" : ", ") << "{\"index\": " << i << ", \"name\": ";
            first = false;
            if (e.hasName)
                s << '"' << e.name << '"';
            else
                s << "null";
            s << ", \"hash\": " << e.nameHash << ", \"flags\": " << e.flags;
            // Position and rotation are printed independently: a bone with only a rotation track
            // has no "pos" at all, not one of zeros.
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
    // Full path of the clip built in SetUp. Tests that crop over it change the file, but the next
    // test builds its own.
    std::string clip;
};

TEST_F(Vivclip, HelpPrintsUsage)
{
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Each word is looked for on its own, so the layout and order of the help text may change
    // freely as long as these calls stay in it.
    for (const char* word :
         {"info FILE", "sample FILE", "pose FILE", "crop FILE", "import SOURCE OUT", "--check"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(Vivclip, WrongCallsExitWithTwoAndSayWhy)
{
    // The rows cover a missing command, an unknown one, too few and too many arguments, and values
    // that do not parse. "--mirrored" and "--unit" come close to real options and must still be
    // refused. A placement takes exactly seven numbers, so three and eight both fail; a loop
    // offset takes three finite ones, so an empty field and nan fail. 99999999999 does not fit a
    // 32-bit time, and a crop from 100 to 0 runs backwards.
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
        {"crop", clip, "0", "100", dir.file("out"), "--overwrite"},
        {"sample", clip, "10", "--unit"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.empty() ? std::string("(none)") : call[0] + " " + call.back());
        const ToolRun r = run(call);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("vivclip: "), std::string::npos);
    }
    // Several of the refused crops named this output; a wrong call must be turned down before
    // anything is written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mva")));
}

TEST_F(Vivclip, InfoListsDurationAndChunks)
{
    const ToolRun r = run({"info", clip});
    EXPECT_EQ(r.status, 0);
    // The hip's hash is spelled out as a number, so a change in the hash function shows up here,
    // while lHand's is computed. The duration of 100 is the time of the last key in the leading
    // position track.
    EXPECT_EQ(r.out, "{\"ok\": true, \"duration\": 100, \"chunks\": ["
                     "{\"nodeHash\": 193493830, \"type\": 1, \"keyCount\": 2, \"bone\": \"hip\", "
                     "\"typeName\": \"position\"}, "
                     "{\"nodeHash\": 193493830, \"type\": 3, \"keyCount\": 2, \"bone\": \"hip\", "
                     "\"typeName\": \"rotationVector\"}, "
                     "{\"nodeHash\": " +
                         std::to_string(nameHash("lHand")) +
                         ", \"type\": 3, \"keyCount\": 2, \"bone\": \"lHand\", \"typeName\": "
                         "\"rotationVector\"}]}\n");
}

TEST_F(Vivclip, InfoNamesTrackKindsRecordsAndWhyThereIsNoDuration)
{
    // [packed lHand: an absolute and a delta record][axis-angle rHand][type 7 of a foreign bone]
    ClipBytes f;
    // The last argument of header() is the byte offset of the next chunk, 0 for the last one.
    // After the 24-byte header come a size word and five zero words (24 bytes), an absolute record
    // of 14 and a delta record of 10, together 48, so the next chunk starts at 72.
    f.header(nameHash("lHand"), kPackedRotationTrack, 0, 24 + 48);
    f.u32(kPackedStateSize + 14 + 10);
    for (int i = 0; i < 5; ++i)
        f.u32(0);
    absoluteRecord(f, 0, 30 << 16, 0, 65536, 0);
    deltaRecord(f, 33, 30 << 16, 1, -1, 0);
    // Starts at byte 72 and holds one 36-byte key, which puts the following chunk at 72 + 24 + 36
    // = 132.
    f.header(nameHash("rHand"), kAxisAngleTrack, 1, 72 + 24 + 36);
    f.axisAngleKey(0, 30 << 16, 0, 65536, 0);
    f.header(0xabcdef, 7, 0, 0);
    writeBytes(dir.file("odd.mva"), f.bytes);
    const ToolRun r = run({"info", dir.file("odd.mva")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The packed track shows keyCount 0, as its header says, and its two records are counted
    // separately. The unknown hash 0xabcdef is 11259375 in decimal and gets a null bone; its type
    // 7 is reported as "other" without making the file invalid.
    EXPECT_EQ(r.out,
              "{\"ok\": true, \"duration\": -1, \"chunks\": [{\"nodeHash\": " +
                  std::to_string(nameHash("lHand")) +
                  ", \"type\": 5, \"keyCount\": 0, \"bone\": \"lHand\", \"typeName\": "
                  "\"packedRotation\", \"records\": 2}, {\"nodeHash\": " +
                  std::to_string(nameHash("rHand")) +
                  ", \"type\": 2, \"keyCount\": 1, \"bone\": \"rHand\", \"typeName\": "
                  "\"axisAngle\"}, {\"nodeHash\": 11259375, \"type\": 7, \"keyCount\": 0, "
                  "\"bone\": null, \"typeName\": \"other\"}], \"durationReason\": \"the first "
                  "chunk is a packedRotation track (lHand); a clip's duration is the last key "
                  "time of a position track that comes first\"}\n");

    // A leading position track without keys gives 0, and says so.
    writeBytes(dir.file("nokeys.mva"),
               ClipBytes().header(nameHash("hip"), kPositionTrack, 0, 0).bytes);
    // Duration 0 and duration -1 mean different things: 0 is a leading position track with nothing
    // in it, -1 a clip that does not begin with a position track.
    const ToolRun empty = run({"info", dir.file("nokeys.mva")});
    EXPECT_NE(empty.out.find("\"duration\": 0, "), std::string::npos) << empty.out;
    EXPECT_NE(empty.out.find("\"durationReason\": \"the leading position track (hip) holds no "
                             "keys\""),
              std::string::npos)
        << empty.out;
}

TEST_F(Vivclip, UnreadableClipsPrintNotOkAndSayWhy)
{
    // One byte less than a chunk header, to hit the boundary of the length check.
    writeBytes(dir.file("short.mva"), std::vector<uint8_t>(23, 0));
    writeBytes(dir.file("empty.mva"), {});
    // At 40 bytes this is longer than a chunk header, so the message about a short file cannot be
    // what answers it.
    writeBytes(dir.file("capture.bvh"), std::vector<uint8_t>(40, 'H'));
    // The header promises three position keys, 48 bytes at 16 each, but only one key of 16 bytes
    // follows.
    ClipBytes pastEnd =
        ClipBytes().header(nameHash("hip"), kPositionTrack, 3, 0).vectorKey(0, 0, 0, 0);
    writeBytes(dir.file("cut.mva"), pastEnd.bytes);
    const std::string missing = dir.file("missing.mva");
    struct Case
    {
        std::vector<std::string> call;
        std::string message;
    };
    // Some rows give the whole message and others only the part that tells the reasons apart,
    // since the check below looks for a substring. Commands are mixed so that sample, pose and
    // crop are seen to report a bad input the way info does.
    const Case cases[] = {
        {{"info", missing}, "cannot read " + missing + ": there is no such file"},
        {{"info", dir.file("short.mva")},
         dir.file("short.mva") +
             " is not a valid clip file: it is shorter than one chunk header (23 of 24 bytes)"},
        {{"info", dir.path.string()}, "cannot read " + dir.path.string() + ": it is a folder"},
        {{"info", dir.file("empty.mva")},
         "cannot read " + dir.file("empty.mva") + ": the file is empty"},
        {{"sample", dir.file("cut.mva"), "0"},
         "is not a valid clip file: chunk 1 (at byte 0): its 3 position keys run past the end"},
        {{"sample", missing, "0"}, "there is no such file"},
        {{"pose", dir.file("short.mva"), "0"}, "shorter than one chunk header"},
        {{"crop", missing, "0", "10", dir.file("out")}, "there is no such file"},
        {{"info", dir.file("capture.bvh")},
         "(to make a clip of motion capture, use vivclip import)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call[0] + " " + c.call[1]);
        const ToolRun r = run(c.call);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "{\"ok\": false}\n");
        // One line only: a failure must not be reported once by the loader and again by the
        // command.
        EXPECT_EQ(lineCount(r.err), 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Vivclip, UnitsPrintClipUnitsAndDegreesBesideTheRawValues)
{
    const ToolRun r = run({"sample", clip, "50", "--units"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The hip halfway along x, turned 90 degrees about +y (an axis a hair short of 1: the
    // sampler normalises through the 16.16 reciprocal of the angle).
    EXPECT_NE(r.out.find("\"pos\": [327680, 6503792, 0], \"posUnits\": [5, 99.2399902, 0]"),
              std::string::npos)
        << r.out;
    // The axis is matched only up to "0.99", because its later digits depend on the rounding in
    // the sampler; the angle of 90 is exact.
    EXPECT_NE(r.out.find("\"rotUnits\": [90, 0, 0.99"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"name\": \"lHand\""), std::string::npos);
    EXPECT_NE(r.out.find("\"rotUnits\": [45, 0.99"), std::string::npos) << r.out;

    // The placement is three offsets, an angle and an axis. Here it only moves the hip by 1 along
    // x, from 5 to 6, which is 393216 in 16.16.
    const ToolRun p = run({"pose", clip, "50", "--units", "--placement", "1,0,0,0,0,1,0"});
    ASSERT_EQ(p.status, 0) << p.err;
    // Comparing find() with 0 demands that the output begins with this text, so the plain hip and
    // heading fields must come before the raw ones.
    EXPECT_EQ(p.out.find("{\"hip\": [6, 99.2399902, 0], \"heading\": 90, \"pos\": [393216, "
                         "6503792, 0], \"rot\": [5898240, 0, "),
              0u)
        << p.out;
    EXPECT_NE(p.out.find("\"rotUnits\": [90, 0, 0.99"), std::string::npos) << p.out;
    // Without --units the output stays as scripts know it.
    EXPECT_EQ(run({"pose", clip, "50"}).out, "{\"hip\": [5, 99.2399902, 0], \"heading\": 90}\n");
}

TEST_F(Vivclip, PlacementsAndLoopOffsetsBeyondTheRangeAreRefused)
{
    // Options that do not fit 16.16 at all are wrong calls.
    for (const auto& option :
         std::vector<std::vector<std::string>>{{"--placement", "40000,0,0,0,0,1,0"},
                                               {"--placement", "0,0,0,1e6,0,1,0"},
                                               {"--loop", "0,-32768,0"},
                                               {"--loop", "1e9,0,0"}}) {
        // The range applies to each number by itself, so the angle 1e6 is refused just like the
        // offset 40000. -32768 is refused too, although 16.16 could hold it.
        std::vector<std::string> call = {"pose", clip, "50"};
        call.insert(call.end(), option.begin(), option.end());
        const ToolRun r = run(call);
        EXPECT_EQ(r.status, 2) << option[1];
        EXPECT_NE(r.err.find("values must lie within the clip's 16.16 range"), std::string::npos);
    }
    // Values that fit but place the hip beyond the range: refused, not wrapped.
    struct Case
    {
        std::vector<std::string> options;
        std::string message;
    };
    // At 50 ms the hip is at x = 5, and the loop offset is added before the placement turns and
    // moves it. So 5 + 32765 = 32770 already fails, and 5 + 1000 + 32000 = 33005 fails only once
    // placed. In the last row both coordinates fit until the 45 degree turn brings them together:
    // (30005 + 30000) / sqrt(2) is about 42430.
    const Case cases[] = {
        {{"--loop", "32765,0,0"}, "the hip with the loop offset (32770, 99.24, 0) lies beyond"},
        {{"--placement", "32000,0,0,0,0,1,0", "--loop", "1000,0,0"},
         "the placed hip (33005, 99.24, 0) lies beyond the clip's 16.16 range"},
        {{"--placement", "0,0,32000,-90,0,1,0", "--loop", "1000,0,0"},
         "the placed hip (0, 99.24, 33005) lies beyond"}, // turned onto +z: 1005 more along it
        {{"--placement", "0,0,0,45,0,1,0", "--loop", "30000,0,30000"},
         "the hip with the loop offset (30005, 99.24, 30000), turned by the placement, lies"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> call = {"pose", clip, "50"};
        call.insert(call.end(), c.options.begin(), c.options.end());
        const ToolRun r = run(call);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.out, "{\"ok\": false}\n");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Near the edge but inside it the result is exact.
    const ToolRun near = run({"pose", clip, "50", "--loop", "32000,0,0"});
    EXPECT_EQ(near.out, "{\"hip\": [32005, 99.2399902, 0], \"heading\": 90}\n");
}

TEST_F(Vivclip, CropRefusesItsOwnInputAndNamelessFilesWithoutForce)
{
    const std::vector<uint8_t> before = readBytes(clip);
    // The input is named exactly as given, the simplest form of the clash; the dotted path below
    // shows that comparing the two strings would not be enough.
    const ToolRun self = run({"crop", clip, "0", "50", clip});
    EXPECT_EQ(self.status, 1);
    EXPECT_NE(self.err.find("crop would write over its own input " + clip + "; give --force"),
              std::string::npos)
        << self.err;
    // The same file under another spelling of its path.
    const ToolRun dotted = run({"crop", clip, "0", "50", dir.path.string() + "/./walk"});
    EXPECT_EQ(dotted.status, 1);
    // Both refused crops are covered by this one comparison: neither may have touched the input.
    EXPECT_EQ(readBytes(clip), before);

    // An empty OUT and one ending in a slash both leave nothing before the extension, so the
    // result would be a file called just ".mva".
    for (const std::string& nameless : {std::string(""), dir.path.string() + "/"}) {
        const ToolRun r = run({"crop", clip, "0", "50", nameless});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("gives the clip no name"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file(".mva")));

    // With --force both refusals are lifted. Writing over the input works only if the clip is read
    // in full before the output is opened; the duration of 50 below shows the result is a valid
    // clip.
    const ToolRun forced = run({"crop", clip, "0", "50", clip, "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(readBytes(clip), before);
    EXPECT_EQ(run({"info", clip}).out.find("{\"ok\": true, \"duration\": 50, "), 0u);
    EXPECT_EQ(run({"crop", clip, "0", "50", dir.path.string() + "/", "--force"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file(".mva")));
}

TEST_F(Vivclip, CropSaysWhichTracksItCannotCarryOver)
{
    // [hip position][axis-angle lHand][position of a bone no table knows]: the axis-angle track
    // comes over as rotation vectors, the unknown bone's track is left out.
    ClipBytes f;
    // Offsets again: two 16-byte keys after the first header put the second chunk at 24 + 32 = 56,
    // and one 36-byte key puts the third at 56 + 24 + 36 = 116.
    f.header(nameHash("hip"), kPositionTrack, 2, 24 + 32);
    f.vectorKey(0, 0, 99 << 16, 0).vectorKey(100, 10 << 16, 99 << 16, 0);
    f.header(nameHash("lHand"), kAxisAngleTrack, 1, 56 + 24 + 36);
    f.axisAngleKey(0, 30 << 16, 0, 65536, 0);
    f.header(0xabcdef, kPositionTrack, 1, 0);
    f.vectorKey(0, 1, 2, 3);
    writeBytes(dir.file("mixed.mva"), f.bytes);
    const ToolRun r = run({"crop", dir.file("mixed.mva"), "0", "100", dir.file("c")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A track left out does not make the crop fail. The status stays 0, and the loss is told
    // twice: in the JSON for scripts and on stderr for a person.
    EXPECT_NE(r.out.find("\"notCarried\": [{\"nodeHash\": 11259375, \"bone\": null, \"type\": 1, "
                         "\"typeName\": \"position\", \"reason\": \"no bone of that name is known "
                         "(hash 11259375)\"}]}"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "vivclip: crop left out 1 track: hash 11259375 position: no bone of that "
                     "name is known (hash 11259375)\n");
    const ToolRun info = run({"info", dir.file("c.mva")});
    // Type 3 is a rotation-vector track, where the source had axis-angle type 2; its single key
    // comes out as two.
    EXPECT_NE(info.out.find("\"type\": 3, \"keyCount\": 2, \"bone\": \"lHand\""), std::string::npos)
        << info.out;
}

TEST_F(Vivclip, SamplePrintsTheUpdatedEntriesPerTimeInOrder)
{
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        std::vector<std::string> call = {"sample", clip, "50", "0", "150"};
        // Puts the option between the file and the times, so it is also checked that options may
        // stand among the plain arguments.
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
        // The same order as in the call: the times go backwards once and 150 lies past the last
        // key at 100, so sorting the times or dropping the late one would show.
        for (int32_t t : {50, 0, 150}) {
            // Without this, entries marked in the pass before would still count as updated and be
            // printed again.
            clearNodePassFlags();
            sampleClipList(clipListHead(h), t);
            // Mirroring works on the sampled pose, so it comes after the sampling and before the
            // line is read from the table.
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
    // Mirrored, the hip's x changes sign: 327680 becomes -327680.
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
    // The standard nodes fill entries 0 to 53, so the new one is 54. The time 10 is past the only
    // key at 0, whose values hold; flags 9 instead of 11 show that there is no rotation.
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
    // Each row states the same settings twice, as command-line text and as numbers for sampleClip,
    // and the two must be kept in step. Options left out stand for a turn of 0 about y and no
    // offsets.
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
        // The four conversions are asserted because x, y, z and heading are uninitialised until
        // sscanf has filled them.
        ASSERT_EQ(std::sscanf(r.out.c_str(), "{\"hip\": [%g, %g, %g], \"heading\": %g}", &x, &y, &z,
                              &heading),
                  4)
            << r.out;

        resetEngineForTests();
        registerStandardNodes();
        const int h = newClipHandle();
        ASSERT_TRUE(loadClipList(clip, h));
        const MvHipSample s = sampleClip(h, 50, c.placement, c.loop, c.mirror);
        // Exact comparison of floats works because the program prints up to nine significant
        // digits, as in 99.2399902, enough to read back the same float.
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
    // Only the height needs a tolerance: 99.24 is stored as 6503792 / 65536 = 99.2399902, about
    // 0.00001 below.
    EXPECT_NEAR(y, 99.24f, 1e-4);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(heading, 90.0f);
}

TEST_F(Vivclip, PoseOfAClipWithoutHipPositionsIsOneSampling)
{
    // The hip's position track holds no keys; its rotation track turns it 45 degrees about y.
    // Sampling leaves the hip's position as it was, so one sampling places the start value
    // (0, 0, 0): the loop offset once, turned by the placement's quarter turn.
    ClipBytes f;
    // No keys means no payload, so the next chunk begins right after this header.
    f.header(nameHash("hip"), kPositionTrack, 0, kChunkHeaderSize);
    f.header(nameHash("hip"), kRotationVectorTrack, 1, 0).vectorKey(0, 0, 45 * 65536, 0);
    writeBytes(dir.file("still.mva"), f.bytes);
    const ToolRun r = run({"pose", dir.file("still.mva"), "0", "--loop", "10,0,0", "--placement",
                           "0,0,0,90,0,1,0"});
    ASSERT_EQ(r.status, 0) << r.err;
    float x, y, z, heading;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "{\"hip\": [%g, %g, %g], \"heading\": %g}", &x, &y, &z,
                          &heading),
              4)
        << r.out;
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_EQ(y, 0.0f);
    // A turn of +90 about y carries +x onto -z, so the offset (10, 0, 0) ends at z = -10. Applied
    // a second time it would give another place. x and z have a tolerance for the rounding of the
    // turn; the heading is 45 + 90 = 135.
    EXPECT_NEAR(z, -10, 1e-4);
    EXPECT_EQ(heading, 135.0f);

    resetEngineForTests();
    registerStandardNodes();
    const int h = newClipHandle();
    ASSERT_TRUE(loadClipList(dir.file("still.mva"), h));
    const float placement[7] = {0, 0, 0, 90, 0, 1, 0};
    const float loop[3] = {10, 0, 0};
    const MvHipSample s = sampleClip(h, 0, placement, loop, false);
    EXPECT_EQ(x, s.pos[0]);
    EXPECT_EQ(z, s.pos[2]);
}

TEST_F(Vivclip, CropSavesTheResampledRange)
{
    const std::string out = dir.file("cropped");
    const ToolRun r = run({"crop", clip, "20", "90", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"ok\": true, \"path\": \"" + out +
                         ".mva\", \"duration\": 70, \"notCarried\": []}\n");
    EXPECT_EQ(r.err, "");

    auto list = readClipFile(out + ".mva");
    ASSERT_TRUE(list);
    const MvChunk* hip = list->head();
    ASSERT_EQ(hip->chunkType, kPositionTrack);
    // Keys are laid every 33 ms from the start, and the last one sits on the end of the range, so
    // the final step is 37 ms here. Times are counted from the crop's start: 20 becomes 0 and 90
    // becomes 70.
    ASSERT_EQ(hip->keyCount, 3u); // 70 / 33 = 2 steps, the last at 70
    const int32_t times[] = {0, 33, 70};
    // A position key takes 16 bytes, its time first and x right after it.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(readLe32(hip->payload + 16 * i), times[i]);
    // At 20 ms the source hip stands at x = 2, so a zero here shows that the clip was shifted and
    // not merely copied.
    EXPECT_EQ(readLe32(hip->payload + 4), 0); // moved to the horizontal origin

    // An OUT that already holds the extension is used as given.
    const ToolRun again = run({"crop", clip, "0", "100", dir.file("b.mva")});
    EXPECT_EQ(again.out, "{\"ok\": true, \"path\": \"" + dir.file("b.mva") +
                             "\", \"duration\": 100, \"notCarried\": []}\n");
}

TEST_F(Vivclip, CropThatCannotWriteSaysSo)
{
    const ToolRun r = run({"crop", clip, "0", "100", dir.file("no/folder/x")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"ok\": false}\n");
    // The path in the message is the one with the extension added, the file the program tried to
    // open. Folders on the way are not created.
    EXPECT_EQ(r.err, "vivclip: cannot write " + dir.file("no/folder/x.mva") +
                         ": No such file or directory\n");

    // Only the status and stdout are pinned for a path this long, not the wording of the error.
    const ToolRun longPath = run({"crop", clip, "0", "100", dir.file(std::string(1100, 'x'))});
    EXPECT_EQ(longPath.status, 1);
    EXPECT_EQ(longPath.out, "{\"ok\": false}\n");
}

} // namespace

namespace {

TEST_F(Vivclip, CropOfMoreKeysThanANewClipHoldsIsRefusedAtOnce)
{
    // The whole 32-bit range once overflowed a signed sum, ran for over a minute and wrote a
    // wrong clip with status 0. A new clip holds 6000 keys a bone, one every 33 ms.
    const struct
    {
        const char* from;
        const char* to;
        bool written;
    } cases[] = {
        {"-2147483648", "2147483647", false},
        {"0", "198000", false}, // 6001 keys
        {"-100000", "100000", false},
        {"0", "197999", true}, // 6000 keys
        {"2147283648", "2147483647", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        const std::string out = dir.file("range");
        // The cases share one output name, so the file written by the accepted case would
        // otherwise make the next refusal look like a success.
        std::filesystem::remove(out + ".mva");
        const ToolRun r = run({"crop", clip, c.from, c.to, out});
        EXPECT_EQ(r.status, c.written ? 0 : 1) << r.err;
        EXPECT_EQ(std::filesystem::exists(out + ".mva"), c.written);
        if (!c.written) {
            EXPECT_EQ(r.out, "{\"ok\": false}\n");
            EXPECT_NE(r.err.find("keys a bone; a new clip holds 6000 (197999 ms at most)"),
                      std::string::npos)
                << r.err;
        }
    }
    // Times past the 32-bit range are a wrong call, said in a sentence.
    const ToolRun past = run({"crop", clip, "0", "2147483648", dir.file("x")});
    EXPECT_EQ(past.status, 2);
    EXPECT_NE(past.err.find("from -2147483648 to 2147483647"), std::string::npos) << past.err;
}

TEST_F(Vivclip, ANameTooLongForTheFileSystemIsSaidSoNotCalledMissing)
{
    // Common file systems allow 255 bytes for a single name, so 304 is refused by the system
    // itself.
    const std::string longName = dir.file(std::string(300, 'n') + ".mva");
    for (const char* command : {"info", "sample"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, longName};
        // sample needs a time, and without one the call would end with status 2 before the file is
        // looked at.
        if (std::string(command) == "sample")
            args.push_back("0");
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
    }
    // The same on the writing side: the input is fine here, and only the output name is too long.
    const ToolRun crop = run({"crop", clip, "0", "50", dir.file(std::string(300, 'n'))});
    EXPECT_EQ(crop.status, 1);
    EXPECT_NE(crop.err.find(": File name too long"), std::string::npos) << crop.err;
}

} // namespace
