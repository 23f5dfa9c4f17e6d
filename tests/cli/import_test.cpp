// vivclip import run as a user runs it: real capture in, a clip out, the fidelity measured, and
// every kind of bad input refused with one message and no file.

#include "vivcliprun.h"

#include "bvhbuilder.h"
#include "clipfile.h"
#include "figuretarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace vivengine;

namespace {

// The CMU capture the sample library imports; Debian's assimp-testmodels ships it.
const char kCapture[] = "/usr/share/assimp/models/BVH/01_01.bvh";
// Needed only for the contrast measurement at the end of the first test, which is left out when
// this file is not installed.
const char kOtherCapture[] = "/usr/share/assimp/models/BVH/01_03.bvh";

// The number after "key": in a JSON line (NAN when absent).
double jsonValue(const std::string& json, const std::string& key)
{
    // The quotes, colon and single space are part of the search, so "frames" cannot match inside
    // "sourceFrames", and a change in the tool's JSON spacing would make keys look absent. The
    // first match in the line wins, whatever object it sits in.
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return NAN;
    // The 4 covers the two quotes, the colon and the space: for "fps": 30 the key has 3
    // characters, so reading starts 7 past the match, on the 3. strtod stops at the first
    // character that is not part of a number. An absent key gives NAN instead, which fails
    // EXPECT_EQ, EXPECT_LT, EXPECT_GT and EXPECT_NEAR alike.
    return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

void writeText(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // tool can read the whole file straight away. Binary mode keeps the bytes as given on
    // platforms that translate newlines.
    std::ofstream(path, std::ios::binary) << text;
}

// Hips with two legs and a spine, named as the segment scheme names them.
std::vector<BvhJoint> segmentSkeleton()
{
    // Each entry is a name, the index of its parent in this list and the offset from that parent.
    // The order matters: kneeBends turns joints 2 and 11 by index, and the tests below rename
    // joints or hang new ones by index too.
    return {{"Hips", -1, {0, 0, 0}},
            {"LeftUpLeg", 0, {1.5, -1.5, 0}},
            {"LeftLeg", 1, {0, -7, 0}},
            {"LeftFoot", 2, {0, -7, 0}},
            {"RightUpLeg", 0, {-1.5, -1.5, 0}},
            {"RightLeg", 4, {0, -7, 0}},
            {"RightFoot", 5, {0, -7, 0}},
            {"Spine", 0, {0, 2, 0}},
            {"Spine1", 7, {0, 2, 0}},
            {"Neck", 8, {0, 3, 0}},
            {"Head", 9, {0, 1.5, 0}},
            {"LeftArm", 8, {3, 2.5, 0}},
            {"RightArm", 8, {-3, 2.5, 0}}};
}

// Motion for segmentSkeleton: the hips travel along x at height 17 while one knee and one arm turn
// at a steady rate about a single axis each. With 40 frames the last one, f = 39, has the knee at
// 117 degrees and the arm at 78.
std::vector<BvhFrame> kneeBends(int count)
{
    std::vector<BvhFrame> frames(count);
    for (int f = 0; f < count; ++f) {
        frames[f].root = MvVec(0.1 * f, 17, 0);
        // One zero turn for each of the 13 joints of segmentSkeleton; the count has to follow that
        // list if it grows.
        frames[f].zyx.assign(13, MvVec());
        frames[f].zyx[2] = MvVec(0, 0, 3.0 * f);  // LeftLeg
        frames[f].zyx[11] = MvVec(2.0 * f, 0, 0); // LeftArm
    }
    return frames;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own ScratchDir and
// file names may repeat between tests.
class VivclipImport : public ::testing::Test
{
protected:
    ToolRun run(const std::vector<std::string>& args) { return runVivclip(args, dir); }

    // Files in the scratch folder besides the inputs the test made (and stderr.txt).
    std::vector<std::string> strayFiles(const std::vector<std::string>& inputs) const
    {
        // Looks at the top level of the folder only, and compares names, not contents. An input
        // that was overwritten is not reported here and needs a check of its own.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
            const std::string name = e.path().filename().string();
            if (name != "stderr.txt" &&
                std::find(inputs.begin(), inputs.end(), name) == inputs.end())
                out.push_back(name);
        }
        return out;
    }

    ScratchDir dir;
};

TEST_F(VivclipImport, RealCaptureFollowsTheSourceWithinTheGoal)
{
    if (!std::filesystem::exists(kCapture))
        GTEST_SKIP() << kCapture << " is missing (Debian package assimp-testmodels)";
    // Frame 0 of the CMU files is the calibration T-pose, 8 ms before the capture proper.
    const std::string clip = dir.file("jumps.mva");
    // Frames 1 to 2751 span 2750 steps of 1/120 s, which is 22916.7 ms and rounds to the 22917
    // expected below. At 30 keys a second, 688 keys run from 0 to 22900 ms; the next would fall at
    // 22933, past the end, so the last key sits on the end itself and makes 689.
    const ToolRun r = run({"import", kCapture, clip, "--frames", "1-2751", "--fps", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Position 0 means the output must begin with this text, so the order of the first two keys is
    // tested as well.
    EXPECT_EQ(r.out.find("{\"ok\": true, \"path\": " + std::string("\"") + clip + "\""), 0u)
        << r.out;
    EXPECT_EQ(jsonValue(r.out, "frames"), 689); // 0, 33, ... 22900 and the end
    EXPECT_EQ(jsonValue(r.out, "duration"), 22917);
    EXPECT_EQ(jsonValue(r.out, "sourceFrames"), 2751);
    EXPECT_NEAR(jsonValue(r.out, "sourceFps"), 120, 0.01);
    EXPECT_NE(r.out.find("\"map\": \"segments\""), std::string::npos);
    EXPECT_NE(r.out.find("{\"joint\": \"LeftForeArm\", \"bone\": \"lForeArm\"}"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"unmapped\": [\"LowerBack\", \"Neck1\""), std::string::npos);
    EXPECT_NE(r.out.find("{\"joint\": \"LHipJoint\", \"bone\": \"lButtock\"}"),
              std::string::npos);
    EXPECT_GT(jsonValue(r.out, "scale"), 5);
    EXPECT_LT(jsonValue(r.out, "scale"), 6);

    // The check visits all 2751 source frames although the clip has only 689 keys, so poses
    // between keys count too. That is why the limits are wider than a clip with a key on each
    // source frame would need.
    const ToolRun check = run({"import", "--check", kCapture, clip, "--frames", "1-2751"});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_LT(jsonValue(check.out, "meanDeg"), 3.0) << check.out;
    EXPECT_LT(jsonValue(check.out, "maxDeg"), 10.0) << check.out;
    EXPECT_EQ(jsonValue(check.out, "frames"), 2751);
    EXPECT_NE(check.out.find("\"worstJoint\": \""), std::string::npos);

    // The measure can fail: the same clip against another capture is far off.
    if (std::filesystem::exists(kOtherCapture)) {
        // The status is still 0 for a bad match: --check reports the measurement and leaves the
        // verdict to the caller, so a script has to read maxDeg.
        const ToolRun other = run({"import", "--check", kOtherCapture, clip, "--frames", "1-2751"});
        ASSERT_EQ(other.status, 0) << other.err;
        EXPECT_GT(jsonValue(other.out, "maxDeg"), 30.0) << other.out;
    }
}

TEST_F(VivclipImport, TheSampleLibraryHoldsTheCapture)
{
    // VIVANTO_SOURCE_DIR must be defined as a string literal, since it is joined to the path by
    // literal concatenation.
    const std::string clip = VIVANTO_SOURCE_DIR "/content/vivBlocks/Vivanto/mocap/jumps.mva";
    // This part needs only the stored clip, so it runs before the skip and still guards the
    // duration where the capture is not installed.
    const ToolRun info = run({"info", clip});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(jsonValue(info.out, "duration"), 22917);
    if (!std::filesystem::exists(kCapture))
        GTEST_SKIP() << kCapture << " is missing (Debian package assimp-testmodels)";
    // Made by content/import-mocap; an importer that changes how it carries motion must make
    // it again.
    const ToolRun check = run({"import", "--check", kCapture, clip, "--frames", "1-2751"});
    ASSERT_EQ(check.status, 0) << check.err;
    // The same limits as for a fresh import at 30 keys a second, here applied to the stored clip.
    EXPECT_LT(jsonValue(check.out, "meanDeg"), 3.0) << check.out;
    EXPECT_LT(jsonValue(check.out, "maxDeg"), 10.0) << check.out;
}

TEST_F(VivclipImport, ListShowsTakesJointsAndTheirBones)
{
    const std::string bvh = dir.file("small.bvh");
    // Five frames 0.02 s apart span four steps, hence the 0.08 seconds expected in the listing.
    writeText(bvh, bvhText(segmentSkeleton(), 0.02, kneeBends(5)));
    const ToolRun r = run({"import", "--list", bvh});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("{\"ok\": true, \"map\": \"segments\", \"takes\": [{\"take\": 0, "
                         "\"name\": \"Motion\", \"frames\": 5, \"seconds\": 0.08}], \"joints\": "
                         "[{\"name\": \"Hips\", \"parent\": null, \"bone\": \"hip\"}, {\"name\": "
                         "\"LeftUpLeg\", \"parent\": \"Hips\", \"bone\": \"lThigh\"}"),
              0u)
        << r.out;
    // A map that does not fit this skeleton still lists it, with the bones it finds.
    const ToolRun other = run({"import", "--list", bvh, "--map", "joints"});
    // Only the listing is compared here, not the exit status: LeftLeg is a name the joints map
    // does not know, so its bone is null.
    EXPECT_NE(other.out.find("{\"name\": \"LeftLeg\", \"parent\": \"LeftUpLeg\", \"bone\": null}"),
              std::string::npos)
        << other.out;
}

TEST_F(VivclipImport, SmallSkeletonImportsAndChecksClean)
{
    const std::string bvh = dir.file("small.bvh");
    // 40 frames at 20 ms span 39 steps, 780 ms. Asking for 50 keys a second puts a key on each
    // source frame, so the check at the end compares no in-between poses and can demand 0.1
    // degrees.
    writeText(bvh, bvhText(segmentSkeleton(), 0.02, kneeBends(40)));
    // The output name has no extension on purpose; the path reported must have gained .mva.
    const ToolRun r = run({"import", bvh, dir.file("bend"), "--fps", "50"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"path\": \"" + dir.file("bend.mva") + "\""), std::string::npos);
    EXPECT_EQ(jsonValue(r.out, "frames"), 40);
    EXPECT_EQ(jsonValue(r.out, "duration"), 780);
    // The skeleton has no collar, forearm or hand joints, so these bones have nothing to follow
    // and are reported as staying at rest.
    EXPECT_NE(r.out.find("\"bonesAtRest\": [\"rCollar\", \"rForeArm\", \"rHand\", \"lCollar\""),
              std::string::npos)
        << r.out;
    // Reads the clip with the engine's own reader, so the file's validity does not rest on the
    // tool's word alone.
    ASSERT_TRUE(readClipFile(dir.file("bend.mva")));
    const ToolRun check = run({"import", "--check", bvh, dir.file("bend.mva")});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_LT(jsonValue(check.out, "maxDeg"), 0.1) << check.out;
}

TEST_F(VivclipImport, AMapFileDrivesASkeletonOfAnyNames)
{
    std::vector<BvhJoint> joints = segmentSkeleton();
    // Only the names change; parents and offsets stay, so kneeBends still fits and b2 is still the
    // left knee.
    for (size_t i = 0; i < joints.size(); ++i)
        joints[i].name = "b" + std::to_string(i);
    const std::string bvh = dir.file("odd.bvh");
    writeText(bvh, bvhText(joints, 0.02, kneeBends(10)));

    // Names nothing knows: the hierarchy's shape gives the map...
    const ToolRun shaped = run({"import", bvh, dir.file("shaped.mva")});
    ASSERT_EQ(shaped.status, 0) << shaped.err;
    EXPECT_NE(shaped.out.find("\"map\": \"shape\""), std::string::npos) << shaped.out;
    EXPECT_NE(shaped.out.find("{\"joint\": \"b2\", \"bone\": \"lShin\"}"), std::string::npos)
        << shaped.out;
    // No map is passed, so the check has to arrive at a map by shape again. If it failed, maxDeg
    // would be absent, read as NAN and fail the comparison.
    const ToolRun shapedCheck = run({"import", "--check", bvh, dir.file("shaped.mva")});
    EXPECT_LT(jsonValue(shapedCheck.out, "maxDeg"), 0.1) << shapedCheck.out;

    // ...unless it shows no figure (here the legs are no pair): then a map file is asked for.
    std::vector<BvhJoint> lopsided = joints;
    // Joint 6 is the right foot, so the right leg becomes a chain of four joints against three on
    // the left.
    lopsided.push_back({"b13", 6, {0, -1, 1}});
    const std::string odd = dir.file("lopsided.bvh");
    writeText(odd, bvhText(lopsided, 0.02, kneeBends(10)));
    const ToolRun none = run({"import", odd, dir.file("odd.mva")});
    EXPECT_EQ(none.status, 1);
    // The message names the joints because the user needs them to write the map file it asks for.
    EXPECT_NE(none.err.find("no built-in bone map fits " + odd + "; its joints are b0, b1, b2"),
              std::string::npos)
        << none.err;
    EXPECT_NE(none.err.find("--map FILE.json"), std::string::npos);

    // A partial map is enough: the right leg, neck, head and left arm are not mentioned, and null
    // is accepted as a value for b12.
    writeText(dir.file("odd.json"), "{\"b0\": \"hip\", \"b1\": \"lThigh\", \"b2\": \"lShin\", "
                                    "\"b3\": \"lFoot\", \"b7\": \"abdomen\", \"b12\": null}");
    const ToolRun r = run({"import", bvh, dir.file("odd.mva"), "--map", dir.file("odd.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"map\": \"" + dir.file("odd.json") + "\""), std::string::npos);
    EXPECT_NE(r.out.find("{\"joint\": \"b2\", \"bone\": \"lShin\"}"), std::string::npos);
    // The check is given the same map file, so it compares the joints the clip was made from;
    // without it, the map would be found by shape.
    const ToolRun check =
        run({"import", "--check", bvh, dir.file("odd.mva"), "--map", dir.file("odd.json")});
    EXPECT_LT(jsonValue(check.out, "maxDeg"), 0.1) << check.out;
}

TEST_F(VivclipImport, BadInputGivesOneMessageAndNoFile)
{
    // The valid base: the cases that test options or map files use it unchanged, so their refusal
    // can come only from the option or the map.
    const std::string good = bvhText(segmentSkeleton(), 0.02, kneeBends(4));
    writeText(dir.file("good.bvh"), good);
    writeText(dir.file("empty.bvh"), "");
    writeText(dir.file("notes.txt"), "nothing to see here\n");
    writeText(dir.file("cube.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    writeText(dir.file("one.bvh"), bvhText(segmentSkeleton(), 0.02, kneeBends(1)));
    // A frame time of 1e-6 s means a million frames a second; the zero below gives no rate at all,
    // and each has its own message.
    writeText(dir.file("fast.bvh"), bvhText(segmentSkeleton(), 1e-6, kneeBends(4)));
    writeText(dir.file("still.bvh"), bvhText(segmentSkeleton(), 0, kneeBends(4)));
    std::string nan = good;
    // Replaces the last character before the final newline. It belongs to the last joint of the
    // last frame, which is why the expected message names RightArm and frame 3 of frames 0 to 3.
    nan.replace(nan.size() - 2, 1, "nan");
    writeText(dir.file("nan.bvh"), nan);
    std::vector<BvhJoint> pelvis = segmentSkeleton();
    pelvis[0].name = "Pelvis";
    // Must be written before the extra toe is added below: this file is to fail only because the
    // segments map finds no joint for the hip.
    writeText(dir.file("pelvis.bvh"), bvhText(pelvis, 0.02, kneeBends(4)));
    // Names no map knows on legs of two shapes: nothing to match by shape either.
    pelvis.push_back({"RightToe", 6, {0, -1, 1}});
    writeText(dir.file("lopsided.bvh"), bvhText(pelvis, 0.02, kneeBends(4)));
    // A folder with a .bvh name, so the refusal has to come from what the path is, not from its
    // extension.
    std::filesystem::create_directory(dir.file("folder.bvh"));
    writeText(dir.file("unknown.json"), "{\"Hips\": \"hip\", \"LeftUpLeg\": \"leftThigh\"}");
    writeText(dir.file("broken.json"), "{\"Hips\": \"hip\",");
    writeText(dir.file("twice.json"), "{\"Hips\": \"hip\", \"Spine\": \"hip\"}");
    // An earlier clip under the output name survives a failed import.
    writeText(dir.file("out.mva"), "earlier");
    // A file written above has to be listed here too, or strayFiles reports it as left behind by
    // the tool. out.mva is listed because it exists before the first call.
    const std::vector<std::string> inputs = {
        "good.bvh",    "empty.bvh",  "notes.txt", "cube.obj",   "one.bvh",
        "fast.bvh",    "still.bvh",  "nan.bvh",   "folder.bvh", "unknown.json",
        "broken.json", "twice.json", "out.mva",   "pelvis.bvh", "lopsided.bvh"};

    const std::string out = dir.file("out.mva");
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // Arguments as they follow "import", with a fragment of the message expected. Most cases aim
    // at out.mva, so each of those could damage the earlier clip if the tool opened its output too
    // soon.
    const Case cases[] = {
        {{dir.file("missing.bvh"), out}, "there is no such file"},
        {{dir.file("folder.bvh"), out}, "it is a folder"},
        {{dir.file("empty.bvh"), out}, "the file is empty"},
        {{dir.file("notes.txt"), out}, "it cannot be read as animation"},
        {{dir.file("cube.obj"), out}, "the file holds no animation"},
        {{dir.file("one.bvh"), out}, "take 0: the take has only one frame"},
        {{dir.file("fast.bvh"), out}, "frames a second is not plausible"},
        {{dir.file("still.bvh"), out}, "no usable frame rate"},
        {{dir.file("nan.bvh"), out},
         "joint RightArm has a rotation that is not a finite number "
         "(frame 3)"},
        {{dir.file("good.bvh"), out, "--take", "1"}, "has 1 take (0)"},
        {{dir.file("good.bvh"), out, "--frames", "2-9"}, "the take has frames 0 to 3"},
        {{dir.file("good.bvh"), out, "--map", dir.file("unknown.json")},
         "unknown bone name \"leftThigh\"; the bones are hip, abdomen"},
        {{dir.file("good.bvh"), out, "--map", dir.file("broken.json")}, "is not JSON"},
        {{dir.file("good.bvh"), out, "--map", dir.file("twice.json")},
         "the bone hip is given to two joints"},
        {{dir.file("good.bvh"), out, "--map", dir.file("none.json")}, "cannot read the map"},
        {{dir.file("good.bvh"), out, "--map", "limbs"}, "there is no bone map limbs"},
        {{dir.file("pelvis.bvh"), out, "--map", "segments"}, "finds no joint for the hip"},
        {{dir.file("lopsided.bvh"), out}, "no built-in bone map fits"},
        {{dir.file("good.bvh"), dir.file("no/such/folder/x.mva")}, "cannot write"},
        {{"--check", dir.file("good.bvh"), dir.file("notes.txt")}, "is not a valid clip file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> call = {"import"};
        call.insert(call.end(), c.args.begin(), c.args.end());
        // Names the case in a failure report, since the same assertions run for the whole table.
        SCOPED_TRACE(c.message);
        const ToolRun r = run(call);
        // Status 1 is for input that cannot be used; a call that is itself wrong exits with 2, as
        // the next test shows.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "{\"ok\": false}\n");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(strayFiles(inputs), std::vector<std::string>());
        // The bytes are compared because strayFiles knows out.mva by name only and would miss a
        // truncated or replaced clip.
        EXPECT_EQ(readBytes(out), std::vector<uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    }
}

TEST_F(VivclipImport, WrongCallsExitWithTwo)
{
    const std::string bvh = dir.file("small.bvh");
    // A valid capture, so that what is refused below is the call and not the file.
    writeText(bvh, bvhText(segmentSkeleton(), 0.02, kneeBends(4)));
    const std::string out = dir.file("x.mva");
    // The fps values mark the accepted form: whole numbers, with 0 and 1001 both outside the
    // range. Frames need a first and a last in rising order. The last two entries show that
    // options of a plain import are refused where they do not apply: --frames with --list, --fps
    // with --check.
    const std::vector<std::vector<std::string>> calls = {
        {"import"},
        {"import", bvh},
        {"import", bvh, out, "extra"},
        {"import", "--list"},
        {"import", "--list", bvh, out},
        {"import", "--check", bvh},
        {"import", "--list", "--check", bvh, out},
        {"import", bvh, out, "--fps", "0"},
        {"import", bvh, out, "--fps", "1001"},
        {"import", bvh, out, "--fps", "29.97"},
        {"import", bvh, out, "--frames", "5-2"},
        {"import", bvh, out, "--frames", "5"},
        {"import", bvh, out, "--frames", "-1-3"},
        {"import", bvh, out, "--take", "-1"},
        {"import", bvh, out, "--map"},
        {"import", bvh, out, "--smooth"},
        {"import", "--list", bvh, "--frames", "0-2"},
        {"import", "--check", bvh, out, "--fps", "60"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.back());
        const ToolRun r = run(call);
        EXPECT_EQ(r.status, 2);
        // Unlike a failed import, a wrong call prints no JSON at all, not even {"ok": false}.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("vivclip: "), std::string::npos);
    }
    // One look after the loop is enough: nothing in the test creates or removes x.mva, so a file
    // here would come from one of the calls.
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
