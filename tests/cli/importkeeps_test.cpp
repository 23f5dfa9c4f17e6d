// vivclip import keeping what a capture holds: every source frame, the calibration pose left
// out, the source stood up, the sample captures of the asset library's test models carried
// within a degree, and what cannot be a figure refused with its sentence.

#include "vivcliprun.h"

#include "bvhbuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string kModels = "/usr/share/assimp/models/";

QJsonObject json(const ToolRun& r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    return doc.object();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Hips with two legs, a spine, a head and two arms, named as CMU captures name them.
std::vector<BvhJoint> skeleton()
{
    return {{"Hips", -1, {0, 0, 0}},       {"LeftUpLeg", 0, {1.5, -1.5, 0}},
            {"LeftLeg", 1, {0, -7, 0}},    {"LeftFoot", 2, {0, -7, 0}},
            {"RightUpLeg", 0, {-1.5, -1.5, 0}}, {"RightLeg", 4, {0, -7, 0}},
            {"RightFoot", 5, {0, -7, 0}},  {"Spine", 0, {0, 2, 0}},
            {"Spine1", 7, {0, 2, 0}},      {"Neck", 8, {0, 3, 0}},
            {"Head", 9, {0, 1.5, 0}},      {"LeftArm", 8, {3, 2.5, 0}},
            {"LeftForeArm", 11, {4, 0, 0}}, {"RightArm", 8, {-3, 2.5, 0}},
            {"RightForeArm", 13, {-4, 0, 0}}};
}

// A knee bending, an arm rising and the hips travelling, each joint turning about one axis.
std::vector<BvhFrame> motion(int count)
{
    std::vector<BvhFrame> frames(count);
    for (int f = 0; f < count; ++f) {
        frames[f].root = MvVec(0.1 * f, 17, 0.05 * f);
        frames[f].zyx.assign(15, MvVec());
        frames[f].zyx[2] = MvVec(0, 0, 2.0 * f);  // LeftLeg about x
        frames[f].zyx[11] = MvVec(1.5 * f, 0, 0); // LeftArm about z
    }
    return frames;
}

// The same skeleton and motion stood along +z: every offset and the travel turned +90 degrees
// about x ((x, y, z) -> (x, -z, y)), so a turn about z becomes one about -y and one about y a
// turn about z.
std::vector<BvhJoint> standOnZ(std::vector<BvhJoint> joints)
{
    for (BvhJoint& j : joints)
        j.offset = MvVec(j.offset.x, -j.offset.z, j.offset.y);
    return joints;
}

std::vector<BvhFrame> standOnZ(std::vector<BvhFrame> frames)
{
    for (BvhFrame& f : frames) {
        f.root = MvVec(f.root.x, -f.root.z, f.root.y);
        for (MvVec& r : f.zyx)
            r = MvVec(r.y, -r.x, r.z); // (z, y, x) turns
    }
    return frames;
}

class ImportKeeps : public ::testing::Test
{
protected:
    ToolRun run(const std::vector<std::string>& args) { return runVivclip(args, dir); }
    ScratchDir dir;
};

TEST_F(ImportKeeps, ACmuCaptureWithNoOptionsKeepsEveryFrameAndLeavesTheTPoseOut)
{
    const std::string capture = kModels + "BVH/01_01.bvh";
    if (!std::filesystem::exists(capture))
        GTEST_SKIP() << capture << " is missing (Debian package assimp-testmodels)";
    const std::string clip = dir.file("jumps.mva");
    const ToolRun r = run({"import", capture, clip});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject o = json(r);
    EXPECT_EQ(o["keyTimes"].toString(), "source");
    EXPECT_TRUE(o["fps"].isNull());
    EXPECT_EQ(o["frames"].toInt(), 2751); // frames 1 to 2751, a key each
    EXPECT_EQ(o["sourceFrames"].toInt(), 2751);
    EXPECT_EQ(o["firstFrame"].toInt(), 1);
    EXPECT_EQ(o["duration"].toInt(), 22917);
    const QJsonObject rest = o["restFrame"].toObject();
    EXPECT_TRUE(rest["dropped"].toBool());
    EXPECT_GT(rest["jumpDeg"].toDouble(), 90) << r.out;
    EXPECT_EQ(o["up"].toString(), "y");
    EXPECT_EQ(o["upFrom"].toString(), "detected");

    const QJsonObject check = json(run({"import", "--check", capture, clip}));
    EXPECT_EQ(check["frames"].toInt(), 2751);
    EXPECT_LT(check["meanDeg"].toDouble(), 0.05);
    EXPECT_LT(check["maxDeg"].toDouble(), 1.0);

    // Kept when asked for, or when the frames are given.
    const QJsonObject kept = json(run({"import", capture, clip, "--keep-rest-frame"}));
    EXPECT_EQ(kept["frames"].toInt(), 2752);
    EXPECT_EQ(kept["firstFrame"].toInt(), 0);
    EXPECT_FALSE(kept["restFrame"].toObject()["dropped"].toBool());
    const QJsonObject given = json(run({"import", capture, clip, "--frames", "0-100"}));
    EXPECT_EQ(given["firstFrame"].toInt(), 0);
    EXPECT_EQ(given["frames"].toInt(), 101);
}

TEST_F(ImportKeeps, OnlyAJumpNoBodyMakesIsARestFrame)
{
    // Frame 0 has the arm raised 90 degrees, every later frame has it down.
    std::vector<BvhFrame> frames = motion(10);
    frames[0].zyx[11] = MvVec(90, 0, 0);
    struct Case
    {
        double frameTime;
        bool dropped;
    };
    for (const Case c : {Case{1.0 / 120, true}, Case{0.5, false}}) {
        SCOPED_TRACE(c.frameTime);
        writeText(dir.file("t.bvh"), bvhText(skeleton(), c.frameTime, frames));
        const QJsonObject o = json(run({"import", dir.file("t.bvh"), dir.file("t.mva")}));
        EXPECT_EQ(o["firstFrame"].toInt(), c.dropped ? 1 : 0);
        EXPECT_EQ(o["restFrame"].toObject()["dropped"].toBool(), c.dropped);
        if (c.dropped) {
            // Down to the 1.5 degrees of frame 1.
            EXPECT_NEAR(o["restFrame"].toObject()["jumpDeg"].toDouble(), 88.5, 0.1);
        }
    }
}

TEST_F(ImportKeeps, ASourceStandingOnZIsStoodUpAndAFigureLyingDownFailsTheCheck)
{
    writeText(dir.file("z.bvh"), bvhText(standOnZ(skeleton()), 1.0 / 30, standOnZ(motion(30))));
    const ToolRun r = run({"import", dir.file("z.bvh"), dir.file("z.mva")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json(r)["up"].toString(), "z");
    EXPECT_EQ(json(r)["upFrom"].toString(), "detected");
    const QJsonObject upright = json(run({"import", "--check", dir.file("z.bvh"), dir.file("z.mva")}));
    EXPECT_LT(upright["maxDeg"].toDouble(), 0.1);

    // Told it stands on y, the import lays the figure on the floor; the check, comparing in
    // the figure's world, sees it.
    const ToolRun lying = run({"import", dir.file("z.bvh"), dir.file("lying.mva"), "--up", "y"});
    ASSERT_EQ(lying.status, 0) << lying.err;
    EXPECT_EQ(json(lying)["upFrom"].toString(), "option");
    const QJsonObject check =
        json(run({"import", "--check", dir.file("z.bvh"), dir.file("lying.mva")}));
    EXPECT_GT(check["maxDeg"].toDouble(), 45) << check["worstSegment"].toString().toStdString();
    // The same clip checked as it was imported passes: --up decides the world compared in.
    const QJsonObject asImported = json(
        run({"import", "--check", dir.file("z.bvh"), dir.file("lying.mva"), "--up", "y"}));
    EXPECT_LT(asImported["maxDeg"].toDouble(), 0.1);

    const ToolRun wrong = run({"import", dir.file("z.bvh"), dir.file("w.mva"), "--up", "w"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--up takes an axis"), std::string::npos);
}

TEST_F(ImportKeeps, WhatCannotBeAFigureIsRefusedWithItsSentence)
{
    std::vector<BvhJoint> flat = skeleton();
    for (size_t j = 1; j < flat.size(); ++j)
        flat[j].parent = 0;
    writeText(dir.file("flat.bvh"), bvhText(flat, 1.0 / 30, motion(10)));

    std::vector<BvhJoint> noLegs = skeleton();
    for (int j : {2, 3, 5, 6})
        noLegs[j].offset = MvVec();
    noLegs[1].offset = MvVec(1.5, 0, 0);
    noLegs[4].offset = MvVec(-1.5, 0, 0);
    writeText(dir.file("nolegs.bvh"), bvhText(noLegs, 1.0 / 30, motion(10)));

    auto scaled = [](double s) {
        std::vector<BvhJoint> j = skeleton();
        for (BvhJoint& b : j)
            b.offset = b.offset * s;
        std::vector<BvhFrame> f = motion(10);
        for (BvhFrame& x : f)
            x.root = x.root * s;
        return bvhText(j, 1.0 / 30, f);
    };
    writeText(dir.file("tiny.bvh"), scaled(1e-4));
    writeText(dir.file("huge.bvh"), scaled(1e4));

    std::vector<BvhFrame> travel = motion(10);
    for (BvhFrame& f : travel)
        f.zyx.assign(15, MvVec());
    writeText(dir.file("still.bvh"), bvhText(skeleton(), 1.0 / 30, travel));

    struct Case
    {
        std::string file;
        std::string sentence;
    };
    std::vector<Case> cases = {
        {dir.file("flat.bvh"), "the take has no hierarchy: its 15 keyed nodes hang side by side "
                               "from Hips"},
        {dir.file("nolegs.bvh"), "the hip stands 0.15 units above the lowest point in the rest pose, next to nothing"},
        {dir.file("tiny.bvh"), "times smaller than the standard figure"},
        {dir.file("huge.bvh"), "times larger than the standard figure"},
        {dir.file("still.bvh"), "mapped bones never move while their parents do"},
    };
    // The marker cloud among the asset library's test models.
    const std::string markers = kModels + "CSM/ThomasFechten.csm";
    if (std::filesystem::exists(markers))
        cases.push_back({markers, "the take has no hierarchy: its 43 keyed nodes"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun r = run({"import", c.file, dir.file("out.mva")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "{\"ok\": false}\n");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.sentence), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mva")));
        // The check refuses the same take the same way.
        const ToolRun check = run({"import", "--check", c.file, dir.file("out.mva")});
        EXPECT_NE(check.err.find(c.sentence), std::string::npos) << check.err;
    }
}

TEST_F(ImportKeeps, NamesReachTheJsonAsUtf8WhateverTheirBytes)
{
    std::vector<BvhJoint> joints = skeleton();
    joints[11].name = "Linker\xfc"
                      "Arm"; // Latin-1, as older exporters write
    joints[13].name = "Rechter\xc3\xbc"
                      "Arm"; // already UTF-8
    writeText(dir.file("names.bvh"), bvhText(joints, 1.0 / 30, motion(5)));
    const ToolRun r = run({"import", "--list", dir.file("names.bvh")});
    ASSERT_EQ(r.status, 0) << r.err;
    QStringList names;
    for (const QJsonValue& j : json(r)["joints"].toArray())
        names << j.toObject()["name"].toString();
    EXPECT_TRUE(names.contains(QString::fromUtf8("Linker\xc3\xbc"
                                                 "Arm")))
        << r.out;
    EXPECT_TRUE(names.contains(QString::fromUtf8("Rechter\xc3\xbc"
                                                 "Arm")))
        << r.out;
    EXPECT_EQ(r.out.find("\xfc"
                         "Arm"),
              std::string::npos);
}

// Every humanoid skeletal animation among the asset library's test models, each take, with no
// map written by hand and no option: within 1 degree on average and 5 at worst at every
// source frame of the segments the map drives.
TEST_F(ImportKeeps, EveryHumanoidOfTheTestModelsFollowsItsSource)
{
    struct Case
    {
        std::string file;
        int take;
        std::string map;
    };
    const Case cases[] = {
        {"BVH/01_01.bvh", 0, "segments"},
        {"BVH/01_03.bvh", 0, "segments"},
        {"BVH/Boxing_Toes.bvh", 0, "joints"},
        {"ASE/MotionCaptureROM.ase", 0, "biped-de"},
        {"X/BCN_Epileptic.X", 0, "directx"},
        {"MDL/MDL (HL1)/man.mdl", 0, "halflife"},
        {"MDL/MDL (HL1)/man.mdl", 1, "halflife"},
        {"MDL/MDL (HL1)/man.mdl", 2, "halflife"},
        {"MDL/MDL (HL1)/man.mdl", 5, "halflife"},
    };
    int ran = 0;
    for (const Case& c : cases) {
        const std::string path = kModels + c.file;
        if (!std::filesystem::exists(path))
            continue;
        SCOPED_TRACE(c.file + " take " + std::to_string(c.take));
        const std::string take = std::to_string(c.take);
        const ToolRun r = run({"import", path, dir.file("c.mva"), "--take", take});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(json(r)["map"].toString().toStdString(), c.map);
        const ToolRun check = run({"import", "--check", path, dir.file("c.mva"), "--take", take});
        ASSERT_EQ(check.status, 0) << check.err;
        const QJsonObject o = json(check);
        EXPECT_LT(o["meanDeg"].toDouble(), 1.0) << check.out;
        EXPECT_LT(o["maxDeg"].toDouble(), 5.0) << check.out;
        EXPECT_GT(o["comparisons"].toInt(), 0);
        ++ran;
    }
    if (ran == 0)
        GTEST_SKIP() << "the test models are missing (Debian package assimp-testmodels)";
}

} // namespace
