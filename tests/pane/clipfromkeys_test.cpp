// A figure's keys turned into a clip file, and a figure's keys cleared: the questions, the file
// name rules, the sample times and what each sample holds.

#include "clipload.h"
#include "dzapp.h"
#include "dzbone.h"
#include "dzcontentmgr.h"
#include "dzprompts.h"
#include "dzundostack.h"
#include "keystestutil.h"
#include "mvfinder.h"
#include "mvfinderexplorer0.h"
#include "mvfinderview.h"
#include "mvmixerpane.h"
#include "nodetable.h"
#include "panetestutil.h"
#include "sampling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

// Radians per degree: the quaternions here are built from radians, while the angle read back from
// a sampled clip is turned from degrees with this factor.
constexpr double kDeg = 0.017453292519943295;

// Gives a test its own temporary folder and its own scripted answers, so the clip files and
// prompts of one test can't reach another.
class ClipFromKeys : public PaneTest
{
protected:
    // The base class is set up first. A folder that can't be made is a fatal failure, and
    // GoogleTest then skips the test body.
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // Asks with the answers given, over [start, end] ticks; the path written or empty.
    QString make(const QStringList& answers, DzTime start = 0, DzTime end = 4800)
    {
        // The record of prompts is emptied along with setting the answers, so afterwards
        // prompts.asked holds what this one call asked and asked[0] is its first prompt. An empty
        // answer list stands for a user who cancels.
        prompts.answers = answers;
        prompts.asked.clear();
        DzPromptsScope scope(&prompts);
        return pane->createVivBlockFromRange(start, end);
    }
    // Adds no extension: a test passes "walk" as the user would type it and looks for "walk.mva"
    // on its own.
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    DzScriptedPrompts prompts;
};

// The key times of a bone's track of a type in a clip file.
std::vector<int32_t> clipKeyTimes(const QString& path, const char* bone, uint32_t type)
{
    // Stays empty when the file can't be read or holds no such track, so a caller must assert the
    // size before it uses front() or an index.
    std::vector<int32_t> times;
    const std::unique_ptr<MvClipList> list = readClipFile(QFile::encodeName(path).toStdString());
    EXPECT_NE(list, nullptr) << qPrintable(path);
    if (!list)
        return times;
    for (const auto& chunk : list->chunks) {
        // A chunk carries the hash of its bone's name, not the name, so the wanted name is hashed
        // for the comparison.
        if (chunk->nodeHash != nameHash(bone) || chunk->chunkType != type)
            continue;
        // A key begins with its time as a little-endian 32-bit number. The stride is that of a
        // vector key, so this suits position tracks; keys of another size would be read out of
        // step.
        for (uint32_t k = 0; k < chunk->keyCount; ++k)
            times.push_back(readLe32(chunk->payload + k * kVectorKeySize));
    }
    return times;
}

// The clip's pose at a clip time (ms), as the host would see it: the hip position and the
// rotation of a bone with its axis turned back.
struct ClipPose
{
    float hip[3] = {0, 0, 0};
    DzQuat rotation;
    bool hasRotation = false;
};

// Reads the clip back through the engine's own loader and sampler rather than from its bytes, so
// the tests check what playback would produce.
ClipPose clipPose(const QString& path, int32_t ms, const char* bone)
{
    // A new handle for each call keeps the loaded clip apart from the ones that earlier calls
    // loaded.
    const int handle = newClipHandle();
    EXPECT_TRUE(loadClipList(QFile::encodeName(path).toStdString(), handle));
    const float none[7] = {0, 0, 0, 0, 0, 1, 0};
    const float loop[3] = {0, 0, 0};
    // The getters below take a bone name and no handle: they read results shared by all clips. The
    // flags are therefore cleared before sampling, and the getters come after it.
    clearNodePassFlags();
    sampleClip(handle, ms, none, loop, false);
    ClipPose pose;
    getNodePosition("hip", pose.hip);
    float angle = 0;
    float axis[3] = {0, 0, 0};
    pose.hasRotation = getNodeRotation(bone, &angle, axis);
    // Turning the axis round at the same angle gives the inverse rotation: 10 degrees about (0, 0,
    // -1) becomes 10 degrees about (0, 0, 1).
    pose.rotation = DzQuat(DzVec3(-axis[0], -axis[1], -axis[2]), angle * kDeg);
    return pose;
}

} // namespace

// Runs the user's possible paths through one scene and compares the whole list of prompts, so an
// extra question or a changed order fails as well as a missing one.
TEST_F(ClipFromKeys, AsksWhatItMustAndStopsWhereTheUserSays)
{
    struct Case
    {
        const char* what;
        bool select; // the figure (else nothing)
        bool prop;   // select a plain node instead
        QStringList answers;
        QStringList expect; // kind: text of each prompt, in order
        bool written;
    };
    const QString save = QStringLiteral("SaveFile: Choose save file");
    const QString over = QStringLiteral("Question: Save over existing?");
    const QString nonSkeletal = QStringLiteral(
        "Question: Non-skeletal objects are not supported yet.  Create an vivBlock anyway?");
    // The order matters: "a new file" writes walk.mva, and the two cases after it need that file
    // to exist to be asked about saving over it.
    const Case cases[] = {
        {"nothing selected",
         false,
         false,
         {},
         {QStringLiteral("Information: Nothing selected, can't extract keyframes.")},
         false},
        {"not a figure, declined", false, true, {QStringLiteral("No")}, {nonSkeletal}, false},
        {"not a figure, accepted",
         false,
         true,
         {QStringLiteral("Yes"), file("prop")},
         {nonSkeletal, save},
         true},
        {"cancelled file dialog", true, false, {}, {save}, false},
        {"a new file", true, false, {file("walk")}, {save}, true},
        {"an existing file, kept",
         true,
         false,
         {file("walk"), QStringLiteral("No")},
         {save, over},
         false},
        {"an existing file, replaced",
         true,
         false,
         {file("walk.mva"), QStringLiteral("Yes")},
         {save, over},
         true},
    };
    DzSkeleton* figure = addFigure();
    // A key at 4800 ticks, the end of the default range, gives the figure some motion to record.
    bone(figure, "hip")->setLocalPos(4800, DzVec3(0.0, 0.0, 50.0));
    auto* prop = new DzNode(QStringLiteral("Prop"));
    prop->getXPosControl()->setValue(4800, 3.0f);
    dzScene->addNode(prop);
    // Indexed by the kind of a prompt, so the order must match the enumeration in
    // DzScriptedPrompts.
    const char* kinds[] = {"Information", "Warning",   "Question", "OpenFile",
                           "SaveFile",    "Directory", "Text"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plain node wins over the figure; with both flags false the selection is emptied.
        dzScene->setPrimarySelection(c.prop ? prop : c.select ? figure : nullptr);
        const QString written = make(c.answers);
        QStringList asked;
        for (const DzScriptedPrompts::Prompt& p : prompts.asked) {
            EXPECT_EQ(p.caption, p.kind == DzScriptedPrompts::SaveFile
                                     ? QStringLiteral("Choose save file")
                                     : QStringLiteral("Vivanto"));
            // For a file dialog the caption is compared in place of the text, since its text is
            // the suggested path, which depends on where the browser stands.
            asked << QStringLiteral("%1: %2").arg(QLatin1String(kinds[p.kind]),
                                                  p.kind == DzScriptedPrompts::SaveFile ? p.caption
                                                                                        : p.text);
        }
        EXPECT_EQ(asked, c.expect);
        EXPECT_EQ(!written.isEmpty(), c.written) << qPrintable(written);
    }
    // The plain node was recorded as it is: its position relative to the start.
    EXPECT_EQ(clipKeyTimes(file("prop.mva"), "Prop", kPositionTrack).back(), 1000);
}

// The extension is matched with its case: "Step Two.mva" is kept as it is, but "Shout.MVA" becomes
// "Shout.MVA.mva". The clip's name is the file name less that one final ".mva".
TEST_F(ClipFromKeys, TheFileNameGetsItsExtensionOnceAndNamesTheClip)
{
    DzSkeleton* figure = selectFigure();
    bone(figure, "hip")->setLocalPos(4800, DzVec3(0.0, 0.0, 50.0));
    const struct
    {
        const char* answer;
        const char* file;
        const char* name;
    } cases[] = {
        {"Step", "Step.mva", "Step"},
        {"Step Two.mva", "Step Two.mva", "Step Two"},
        {"Shout.MVA", "Shout.MVA.mva", "Shout.MVA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString path = make({file(c.answer)});
        EXPECT_EQ(path, file(c.file));
        EXPECT_TRUE(QFileInfo::exists(file(c.file)));
        MvBlock* cached = findOrLoadClip(QFile::encodeName(path).toStdString());
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->mName, c.name);
        // The default range of 4800 ticks is one second, thus 1000 ms.
        EXPECT_EQ(cached->mDuration, 1000);
        EXPECT_EQ(cached->mLength, 1000);
    }
    // The browser shows the folder of the new clip.
    EXPECT_EQ(QDir(pane->finder()->view()->folder()), QDir(dir.path()));
}

TEST_F(ClipFromKeys, TheSaveDialogStartsInTheBrowsersFolder)
{
    selectFigure();
    make({});
    ASSERT_EQ(prompts.asked.size(), 1);
    // Without a host application there is no library folder either.
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("unnamed"));

    // With one: the user's own root (not the sample library that comes with the program), made
    // on first use, until the user chose a folder of their own, then that one.
    DzApp app(file("settings.ini"));
    app.getContentMgr()->setDefaultContentDirectoryPath(dir.path());
    const QString mine = MvFinder::userRootFolder();
    ASSERT_TRUE(mine.endsWith(QStringLiteral("/Vivanto/My vivBlocks")));
    QDir(mine).removeRecursively();
    make({});
    EXPECT_EQ(prompts.asked[0].text, mine + QStringLiteral("/unnamed"));
    EXPECT_TRUE(QFileInfo(mine).isDir());
    const QString sample = dir.path() + QStringLiteral("/vivBlocks/Vivanto");
    QDir().mkpath(sample + QStringLiteral("/dance"));
    pane->finder()->explorer()->addRootFolder(QDir(sample));
    make({});
    EXPECT_EQ(prompts.asked[0].text, mine + QStringLiteral("/unnamed"));
    const QString chosen = file("chosen");
    QDir().mkpath(chosen);
    pane->finder()->explorer()->addRootFolder(QDir(chosen));
    make({});
    EXPECT_EQ(prompts.asked[0].text, chosen + QStringLiteral("/unnamed"));
}

// Samples lie 160 ticks apart, a thirtieth of a second, counted from the range's start. The number
// is the length over 160, rounded up, plus one: 4810 ticks give 31 steps and 32 samples, the last
// at 4960 ticks or 1033 ms.
TEST_F(ClipFromKeys, SamplesThirtyTimesASecondToTheFirstSampleAtOrPastTheEnd)
{
    DzSkeleton* figure = selectFigure();
    DzNode* hip = bone(figure, "hip");
    hip->setLocalPos(0, DzVec3(0.0, 0.0, 0.0));
    // The motion runs on to 9600 so that a sample taken past the end of a range still falls within
    // the keyed stretch.
    hip->setLocalPos(9600, DzVec3(0.0, 0.0, 96.0));
    struct Case
    {
        DzTime start, end;
        int samples;
        int32_t last;
    };
    const Case cases[] = {
        {0, 4800, 31, 1000},   // 0, 160, ..., 4800
        {0, 4810, 32, 1033},   // the first sample past the end is taken
        {1600, 3200, 11, 333}, // clip times start at 0
        {0, 150, 2, 33},
    };
    // Numbers the files, so no case meets the one before it and is asked about saving over it.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const QString path =
            make({file(qPrintable(QStringLiteral("range%1").arg(n++)))}, c.start, c.end);
        const std::vector<int32_t> times = clipKeyTimes(path, "hip", kPositionTrack);
        // Fatal on a mismatch, because front(), back() and times[1] below need at least two
        // samples.
        ASSERT_EQ(int(times.size()), c.samples);
        EXPECT_EQ(times.front(), 0);
        EXPECT_EQ(times[1], 33);
        EXPECT_EQ(times.back(), c.last);
    }
    // A range of one instant holds nothing to play.
    EXPECT_TRUE(make({file("instant")}, 800, 800).isEmpty());
    EXPECT_EQ(prompts.asked.last().text,
              QStringLiteral("Unexpected Error:  No keyframes extracted."));
    EXPECT_FALSE(QFileInfo::exists(file("instant.mva")));
}

TEST_F(ClipFromKeys, ARangeLongerThanAClipHoldsIsRefusedBeforeAnythingIsAsked)
{
    // 6000 samples a bone fit: the last one lands at the range's end, nothing is cut.
    DzSkeleton* figure = selectFigure();
    DzNode* hip = bone(figure, "hip");
    const DzTime longest = 5999 * 160; // 199.97 s
    hip->setLocalPos(0, DzVec3(0.0, 0.0, 0.0));
    hip->setLocalPos(longest, DzVec3(0.0, 0.0, 500.0));
    const std::vector<int32_t> times =
        clipKeyTimes(make({file("longest")}, 0, longest), "hip", kPositionTrack);
    ASSERT_EQ(times.size(), 6000u);
    EXPECT_EQ(times.back(), 199966); // 959 840 ticks in whole ms

    // One tick more would need a 6001st: refused with the limit, before the file dialog.
    EXPECT_TRUE(make({file("too_long")}, 0, longest + 1).isEmpty());
    // The warning is the sole prompt, which shows that the file name given as an answer was not
    // asked for.
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, DzScriptedPrompts::Warning);
    EXPECT_EQ(prompts.asked[0].text,
              QStringLiteral("The range is too long for one vivBlock: a "
                             "vivBlock holds at most 199 seconds of motion."));
    EXPECT_FALSE(QFileInfo::exists(file("too_long.mva")));
}

// Recording has to undo what evaluation adds to a pose: the figure's scale, a bone's rotation
// offset and the heel correction. Each is set up with a known size, and the clip must hold the
// motion without it.
TEST_F(ClipFromKeys, SamplesHoldTheFiguresMotionInClipUnitsWithoutItsCorrections)
{
    // A tall figure walking from (10, 5, 20), its forearm bending, its left shoulder carrying an
    // offset, its feet and toes the heel correction; any bone selected records from the hip.
    DzSkeleton* figure = addFigure(QStringLiteral("Tall"), 1.15);
    master->activateNode(figure);
    MvNode* record = master->figureRecord(figure);
    record->figureScale = 1.15f;
    DzNode* hip = bone(figure, "hip");
    // Halfway, at 500 ms, the hip is at (20, 5, 50): it has travelled 10 and 30 units, which the
    // clip holds divided by 1.15, about 8.70 and 26.09.
    hip->setLocalPos(0, DzVec3(10.0, 5.0, 20.0));
    hip->setLocalPos(4800, DzVec3(30.0, 5.0, 80.0));
    DzNode* forearm = bone(figure, "lForeArm");
    forearm->setLocalRot(0, DzQuat(DzVec3(0.0, 0.0, 1.0), 10 * kDeg));
    forearm->setLocalRot(4800, DzQuat(DzVec3(0.0, 0.0, 1.0), 70 * kDeg));
    const DzQuat offset(DzVec3(1.0, 0.0, 0.0), 20 * kDeg);
    const DzQuat shoulder(DzVec3(0.0, 1.0, 0.0), 35 * kDeg);
    DzNode* lShldr = bone(figure, "lShldr");
    // The offset is the left factor of the product. Quaternion products don't commute, so it has
    // to be taken off on that side to leave the shoulder's 35 degrees.
    lShldr->setLocalRot(0, offset * shoulder);
    record->rotOffsets[lShldr] = offset;
    const DzQuat foot(DzVec3(1.0, 0.0, 0.0), 12 * kDeg);
    const DzQuat toe(DzVec3(1.0, 0.0, 0.0), 8 * kDeg);
    dzScene->setPrimarySelection(bone(figure, "rHand"));

    // The foot gains the heel angle, 12 + 30 = 42 and 12 - 10 = 2. The toe loses it at 30, 8 - 30
    // = -22, but stays at 8 for a negative heel, and at 70 it ends at -70 and not at -62. A plain
    // subtraction therefore can't replace the table.
    const struct
    {
        float heel;
        // what the clip must hold for lFoot and lToe
        DzQuat foot;
        DzQuat toe;
    } cases[] = {
        {0, foot, toe},
        {30, DzQuat(DzVec3(1.0, 0.0, 0.0), 42 * kDeg), DzQuat(DzVec3(1.0, 0.0, 0.0), -22 * kDeg)},
        {-10, DzQuat(DzVec3(1.0, 0.0, 0.0), 2 * kDeg), toe},
        {70, DzQuat(DzVec3(1.0, 0.0, 0.0), 82 * kDeg), DzQuat(DzVec3(1.0, 0.0, 0.0), -70 * kDeg)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heel);
        record->heelAngle = c.heel;
        // Both are keyed again in each pass, so every case starts from the same 12 and 8 degrees.
        bone(figure, "lFoot")->setLocalRot(0, foot);
        bone(figure, "lToe")->setLocalRot(0, toe);
        const QString path = make({file(qPrintable(QStringLiteral("tall%1").arg(n++)))});
        ASSERT_FALSE(path.isEmpty());

        // The hip starts at the horizontal origin and at the rest height; it travels by the
        // host's distance over the figure's scale.
        const ClipPose start = clipPose(path, 0, "lForeArm");
        EXPECT_NEAR(start.hip[0], 0, 1e-3);
        EXPECT_NEAR(start.hip[1], 5 / 1.15 + 99.24, 1e-3);
        EXPECT_NEAR(start.hip[2], 0, 1e-3);
        const ClipPose half = clipPose(path, 500, "lForeArm");
        EXPECT_NEAR(half.hip[0], 10 / 1.15, 2e-3);
        EXPECT_NEAR(half.hip[2], 30 / 1.15, 2e-3);
        EXPECT_TRUE(start.rotation.sameRotation(DzQuat(DzVec3(0.0, 0.0, 1.0), 10 * kDeg), 1e-4));
        EXPECT_TRUE(half.rotation.sameRotation(DzQuat(DzVec3(0.0, 0.0, 1.0), 40 * kDeg), 2e-3));
        EXPECT_TRUE(clipPose(path, 0, "lShldr").rotation.sameRotation(shoulder, 1e-4));
        EXPECT_TRUE(clipPose(path, 0, "lFoot").rotation.sameRotation(c.foot, 1e-4));
        EXPECT_TRUE(clipPose(path, 0, "lToe").rotation.sameRotation(c.toe, 1e-4));
        // A bone without keys is recorded at rest.
        EXPECT_TRUE(clipPose(path, 0, "neck").rotation.sameRotation(DzQuat(), 1e-6));
    }
}

TEST_F(ClipFromKeys, AFileThatCannotBeWrittenIsSaidAndWhatWasThereStays)
{
    DzSkeleton* figure = selectFigure();
    bone(figure, "hip")->setLocalPos(4800, DzVec3(0.0, 0.0, 50.0));
    QFile plain(file("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("a file, not a folder");
    plain.close();
    // Makes taken.mva itself a folder, and one with something in it, so the check at the end can
    // tell that its content survived.
    ASSERT_TRUE(QDir().mkpath(file("taken.mva/inside")));
    struct Case
    {
        const char* what;
        QStringList answers;
        QString path;
    };
    // A vector rather than an array, since the read-only case joins it only where the system
    // enforces the permission.
    std::vector<Case> cases = {
        {"in a folder that is a file",
         {file("plain") + QStringLiteral("/step")},
         file("plain") + QStringLiteral("/step.mva")},
        {"over a folder", {file("taken"), QStringLiteral("Yes")}, file("taken.mva")},
    };
    // A read-only folder refuses the file only to a user without the right to write anyway.
    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // Tries a real write instead of trusting the permission bits. The probe is removed again
    // because the folder must be empty at the end.
    if (QFile probe(locked + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        std::printf("not tried: a read-only folder (this user writes into it all the same)\n");
    } else {
        cases.push_back({"in a read-only folder",
                         {locked + QStringLiteral("/step")},
                         locked + QStringLiteral("/step.mva")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(make(c.answers).isEmpty());
        ASSERT_FALSE(prompts.asked.isEmpty());
        EXPECT_EQ(prompts.asked.last().kind, DzScriptedPrompts::Warning);
        // Only the beginning is compared: the reason after the colon is left open.
        EXPECT_TRUE(prompts.asked.last().text.startsWith(
            QStringLiteral("The vivBlock could not be saved as \"%1\": ").arg(c.path)))
            << qPrintable(prompts.asked.last().text);
    }
    EXPECT_TRUE(QFileInfo(file("taken.mva/inside")).isDir());
    EXPECT_TRUE(QFileInfo(file("plain")).isFile());
    // Holds whether or not the read-only case ran, and shows that no partly written file was left
    // in the folder.
    EXPECT_TRUE(QDir(locked).isEmpty());
    // Writable again, so the temporary folder can go.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ClipFromKeys, ClearingKeysTakesTheWholeFigureAfterAsking)
{
    DzSkeleton* figure = addFigure();
    DzSkeleton* other = addFigure(QStringLiteral("Other"));
    auto keyAll = [](DzNode* f) {
        forEachNode(f, [](DzNode* n) {
            for (DzTime t : {0, 1600, 3200, 6400})
                n->getXRotControl()->setValue(t, float(t) / 100);
        });
    };
    keyAll(figure);
    keyAll(other);
    const int all = keyCount(figure);
    struct Case
    {
        const char* what;
        DzNode* select;
        QStringList answers;
        DzTimeRange range;
        int left; // keys left on the figure
    };
    // Clearing starts at the hip: the figure node above it keeps its own four keys.
    const int bones = all / 4 - 1;
    const Case cases[] = {
        {"declined", bone(figure, "lHand"), {QStringLiteral("No")}, {0, 4800}, all},
        {"no answer", bone(figure, "lHand"), {}, {0, 4800}, all},
        {"a hand clears the whole figure",
         bone(figure, "lHand"),
         {QStringLiteral("Yes")},
         {1600, 3200},
         2 * bones + 4},
        {"ends included", figure, {QStringLiteral("Yes")}, {0, 6400}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dzScene->setPrimarySelection(c.select);
        prompts.answers = c.answers;
        prompts.asked.clear();
        DzPromptsScope scope(&prompts);
        pane->clearDSKeysInRange(c.range.getStart(), c.range.getEnd());
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].text,
                  QStringLiteral("Are you sure you want to delete all the keyframes on this "
                                 "skeleton?"));
        EXPECT_EQ(keyCount(figure), c.left);
    }
    EXPECT_EQ(keyCount(other), all);
    // One undo step brings them back.
    ASSERT_TRUE(dzUndoStack->canUndo());
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Clear Keys"));
    dzUndoStack->undo();
    EXPECT_EQ(keyCount(figure), 2 * bones + 4);

    dzScene->setPrimarySelection(nullptr);
    DzPromptsScope scope(&prompts);
    prompts.asked.clear();
    pane->clearDSKeys();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Nothing selected."));
}

// With no hip to start from, clearing begins at the top node. Its own key goes too, unlike the
// figure node's keys in the test above, so the count falls to zero although the arm was selected.
TEST_F(ClipFromKeys, ClearingAFigureWithoutAHipStartsAtItsTop)
{
    auto* top = new DzSkeleton(QStringLiteral("Rig"));
    auto* arm = new DzBone(QStringLiteral("arm"));
    top->addNodeChild(arm);
    dzScene->addNode(top);
    top->getXPosControl()->setValue(160, 1.0f);
    arm->getZRotControl()->setValue(160, 1.0f);
    dzScene->setPrimarySelection(arm);
    DzPromptsScope scope(&prompts);
    prompts.answers = {QStringLiteral("Yes")};
    pane->clearDSKeysInRange(0, 4800);
    EXPECT_EQ(keyCount(top), 0);
}
