/*
 * Splits, joins and crops blocks on a figure's timeline with mvSplitBlock, mvJoinBlocks and
 * mvCropBlock, then checks the timeline, the prompts shown, the clip files written and the
 * figure's pose. A test lays blocks, may change their fields and call relayout(), then selects,
 * places the playhead, scripts the answers to the prompts and runs the command. Recorded prompts
 * pile up in prompts->asked, so loops over cases clear them along with the blocks. New files are
 * read back through the vivclip program, in a process of its own, and compared with the clips in
 * memory. One second is 40 px, so one pixel is 25 ms.
 */
#include "clipbytes.h"
#include "everytrackclip.h"
#include "clipfile.h"
#include "clipload.h"
#include "dzprompts.h"
#include "mvblockcommands.h"
#include "mvmissingclip.h"
#include "mvfinder.h"
#include "mvfinderblock.h"
#include "mvfinderview.h"
#include "mvmasterplayhead.h"
#include "panetestutil.h"
#include "readonlyfolder.h"
#include "sampling.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr fixed F(double v)
{
    // 16.16 fixed point, cut toward zero: F(99.24) is 6503792.64 before the cast and 6503792 after
    // it.
    return static_cast<fixed>(v * 65536.0);
}

// The sample library's clips, copied into a folder of the test's own: a one-second walk (40 px
// on the track), a two-second clap (80 px) and a 1.2 s turn.
class SplitJoinCrop : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        prompts = std::make_unique<DzScriptedPrompts>();
        scope = std::make_unique<DzPromptsScope>(prompts.get());
        figure = selectFigure();
        QDir().mkpath(dir.filePath("lib"));
        // Copies, because tests here delete files from this folder, add clips to it and count what
        // it holds. QFile::copy does not overwrite, so it relies on the folder being new for each
        // test.
        for (const char* clip : {"walk/Walk_Forward", "dance/Dance_Clap", "walk/Turn_Left_90"}) {
            const QString from = QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/%1.mva")
                                     .arg(QLatin1String(clip));
            ASSERT_TRUE(QFile::copy(from, libFile(QFileInfo(from).fileName()))) << clip;
        }
    }
    void TearDown() override
    {
        // The scope was given the bare pointer of prompts, so it has to go while prompts still
        // exists. It also goes before the base class takes down what it set up.
        scope.reset();
        PaneTest::TearDown();
    }

    QString libFile(const QString& name) const { return dir.filePath("lib/" + name); }
    // Writes a clip made in the test into the library folder.
    void writeLibClip(const QString& name, const ClipBytes& b) const
    {
        QFile f(libFile(name));
        // A failed open leaves only this helper, not the test that called it, though the failure
        // is recorded. The file is flushed and closed when f goes out of scope, so it can be
        // loaded as soon as the call returns.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
    }
    MvBlock* clip(const char* name)
    {
        return findOrLoadClip(
            QFile::encodeName(libFile(QLatin1String(name) + ".mva")).toStdString());
    }
    // Appends the clips end to end (no key clearing) and leaves nothing active or selected.
    QList<MvMasterBlock*> lay(std::initializer_list<const char*> names)
    {
        // An x of 1 << 20, or 1048576 px, is about seven hours at 40 px a second, far behind the
        // last block, so each insert lands at the end. Blocks already there stay: a test that
        // wants a fresh timeline calls clearBlocks() first. A clip that cannot be loaded is
        // reported and left out, which shifts the indices of those after it.
        for (const char* n : names) {
            MvBlock* c = clip(n);
            EXPECT_NE(c, nullptr) << n;
            if (c)
                current()->insertBlock(1 << 20, MvMasterLayout::kBlockY, *c, true);
        }
        return current()->blocks();
    }
    // The timeline as "name@begin:start-length", and the selection as block indices.
    QString timeline() const
    {
        QStringList out;
        int64_t end = 0;
        for (const MvMasterBlock* b : current()->blocks()) {
            const MvBlock& m = *b->block();
            // mStart and mLength are the in and out points in clip time, so a block lasts mLength
            // - mStart, and mSlide is the pause before it. A piece 625-2000 that begins at 1625
            // ends at 1625 + 2000 - 625 = 3000. The sum uses the blocks' fields alone, so it shows
            // a changed field even before relayout().
            const int64_t begin = end + m.mSlide;
            out << QStringLiteral("%1@%2:%3-%4")
                       .arg(QString::fromStdString(m.mName))
                       .arg(begin)
                       .arg(m.mStart)
                       .arg(m.mLength);
            end = begin + m.mLength - m.mStart;
        }
        return out.join(' ');
    }
    QList<int> selected() const
    {
        QList<int> out;
        for (MvMasterBlock* b : current()->selection())
            out << int(current()->blocks().indexOf(b));
        return out;
    }
    // Gives -1 when no block is active, since indexOf finds no null pointer in the list.
    int active() const { return int(current()->blocks().indexOf(current()->activeBlock())); }
    // Clicks the blocks, the first plainly and the others with Shift; none clears.
    void select(const std::vector<int>& indices)
    {
        // Starts from nothing, so that the outcome depends on these clicks alone and not on what
        // an earlier command left active or selected.
        current()->setActiveBlock(nullptr);
        current()->clearSelection();
        bool first = true;
        for (int i : indices) {
            current()->blocks()[i]->release(!first);
            first = false;
        }
    }
    // The playhead's tip at a contents pixel.
    void playheadAt(int tipPx)
    {
        // The widget's left edge stands 4 px before its tip: a tip at 60 means x = 56.
        MvMasterPlayhead* p = current()->playhead();
        p->move(tipPx - 4, p->y());
    }
    QStringList messages(DzScriptedPrompts::Kind kind) const
    {
        QStringList out;
        for (const auto& p : prompts->ofKind(kind))
            out << p.text;
        return out;
    }
    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are listed too, so a temporary file left beside a saved clip would show.
        // Folders are left out, which is why the test's root counts as empty although lib lies in
        // it.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // vivclip's answer, one JSON object per line.
    static QList<QJsonObject> vivclip(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(VIVCLIP_PATH), args);
        // The output is complete only once the process has ended. After a failed start the list is
        // empty, and callers that take value(0) then get an empty object, whose duration reads as
        // 0 and fails their check instead of crashing.
        p.waitForFinished(30000);
        QList<QJsonObject> out;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        }
        return out;
    }
    // A bone's rotation as vivclip samples the file at t: angle x axis, degrees.
    static DzVec3 fileRotation(const QString& file, int t, const QString& bone)
    {
        const QList<QJsonObject> lines = vivclip({"sample", file, QString::number(t), "--units"});
        for (const QJsonValue& n : lines.value(0)["nodes"].toArray()) {
            const QJsonObject o = n.toObject();
            if (o["name"].toString() == bone) {
                const QJsonArray r = o["rotUnits"].toArray();
                const double a = r[0].toDouble();
                return DzVec3(a * r[1].toDouble(), a * r[2].toDouble(), a * r[3].toDouble());
            }
        }
        // A bone that is not found gives a value no real turn comes near. clipRotation uses the
        // opposite sign, so a bone missing on both sides still fails: the difference is 2e9, while
        // the tolerance for a vector that long is only about 5e6.
        return DzVec3(1e9, 1e9, 1e9);
    }
    // The same from a clip in the store.
    static DzVec3 clipRotation(const MvBlock* clip, int t, const char* bone)
    {
        // Sampling comes first: getNodeRotation takes no clip or time and reads what the last
        // sampling left. The values are copied out before the next call samples again.
        sampleClipList(clipListHead(clip->mHandle), t);
        float angle = 0;
        float axis[3] = {0, 0, 0};
        if (!getNodeRotation(bone, &angle, axis))
            return DzVec3(-1e9, -1e9, -1e9);
        return DzVec3(angle * axis[0], angle * axis[1], angle * axis[2]);
    }
    static void expectSameTurn(const DzVec3& a, const DzVec3& b, const std::string& what)
    {
        // Degrees. A rotation sampled from vectors takes its axis from a fixed-point reciprocal
        // of the vector's length, 2^32 / (angle x 65536), which rounds more as the angle grows
        // (1 part in 620 at 105 degrees).
        const double tolerance = 0.05 + 0.003 * b.length();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[c], b[c], tolerance) << what << " component " << c;
    }

    QTemporaryDir dir;
    std::unique_ptr<DzScriptedPrompts> prompts;
    std::unique_ptr<DzPromptsScope> scope;
    DzSkeleton* figure = nullptr;
};

// Serves as the starting timeline of the split cases and as the mark of no change. A merge of two
// halves must come back to it as well.
const QString kLaid = QStringLiteral("Walk_Forward@0:0-1000 Dance_Clap@1000:0-2000");

} // namespace

// What a refused split says when a piece would be too short.
const char* const kPiecesTooShort =
    "Playhead can't split vivBlock: each piece must be at least 0.625 s.";

// The limit is 25 px, which at 25 ms a pixel is the 0.625 s of the message. A tip at 65 lies 25 px
// into the clap and cuts at 625 ms. A tip at 95 cuts at 55 x 25 = 1375 ms and leaves exactly 625.
// A tip at 96 leaves 600 ms and is refused.
TEST_F(SplitJoinCrop, SplitCutsAtThePlayheadWhenBothPiecesKeep25Pixels)
{
    // The clap lies at 40 .. 120 px. Tip: where the playhead points, in contents pixels.
    const struct
    {
        const char* what;
        bool clapActive;
        const char* answer; // to the question asked when nothing is active
        int tipPx;
        const char* message;
        QString after;
    } cases[] = {
        {"20 px in", true, nullptr, 60, kPiecesTooShort, kLaid},
        {"25 px in", true, nullptr, 65, nullptr,
         "Walk_Forward@0:0-1000 Dance_Clap@1000:0-625 Dance_Clap@1625:625-2000"},
        {"25 px before the end", true, nullptr, 95, nullptr,
         "Walk_Forward@0:0-1000 Dance_Clap@1000:0-1375 Dance_Clap@2375:1375-2000"},
        {"24 px before the end", true, nullptr, 96, kPiecesTooShort, kLaid},
        {"nothing active, the user says No", false, "No", 80, nullptr, kLaid},
        {"nothing active, the block under the playhead", false, "Yes", 80, nullptr,
         "Walk_Forward@0:0-1000 Dance_Clap@1000:0-1000 Dance_Clap@2000:1000-2000"},
        {"nothing under the playhead", false, "Yes", 140, "Playhead can't split vivBlock.", kLaid},
        // The playhead widget stands 4 px left of its tip, so at a block's start it lies in the
        // block before, too near that block's end.
        {"at the clap's start", false, "Yes", 40, kPiecesTooShort, kLaid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are cleared before a case and not after it, so the blocks and prompts of the last
        // case are still there below the loop.
        current()->clearBlocks();
        prompts->asked.clear();
        lay({"Walk_Forward", "Dance_Clap"});
        if (c.clapActive)
            select({1});
        if (c.answer)
            prompts->answers = {QLatin1String(c.answer)};
        playheadAt(c.tipPx);
        const MvCommandOutcome outcome = mvSplitBlock(*current());
        EXPECT_EQ(timeline(), c.after);
        // Taken from the expected timeline, so changed has to be true exactly when the blocks
        // differ from those laid.
        EXPECT_EQ(outcome.changed, c.after != kLaid);
        EXPECT_EQ(messages(DzScriptedPrompts::Information),
                  c.message ? QStringList{QLatin1String(c.message)} : QStringList());
        // With nothing active the question comes even when no block lies under the playhead, as at
        // 140 px: the user is asked first and told afterwards.
        EXPECT_EQ(messages(DzScriptedPrompts::Question).size(), c.clapActive ? 0 : 1);
        // Split from the active block: the first piece stays active and alone selected; without
        // one, nothing is active or selected afterwards, whatever came of it.
        EXPECT_EQ(active(), c.clapActive ? 1 : -1);
        EXPECT_EQ(selected(), c.clapActive ? QList<int>{1} : QList<int>{});
    }
    // These prompts belong to the last case, a tip at the clap's start, where nothing was active
    // and one question was put.
    ASSERT_EQ(prompts->ofKind(DzScriptedPrompts::Question).size(), 1);
    EXPECT_EQ(prompts->ofKind(DzScriptedPrompts::Question)[0].text,
              QStringLiteral("The vivBlock is split at the location of the playhead.  That "
                             "vivblock is not selected.\n   Continue? "));
}

TEST_F(SplitJoinCrop, TheSecondPieceKeepsEveryFieldOfTheFirstItsPauseToo)
{
    QList<MvMasterBlock*> blocks = lay({"Walk_Forward", "Dance_Clap"});
    MvBlock& clap = *blocks[1]->block();
    clap.mSlide = 500;
    clap.mMirror = true;
    clap.mSpeed = 1.0f;
    clap.mFlags = kBlockHor;
    // The fields were written straight into the block. The layout has to take up the new pause
    // before the playhead is placed, or the clap would still lie at 40 px and the tip would point
    // elsewhere in it.
    current()->relayout();
    select({1});
    playheadAt(60 + 40); // the clap lies at 60 .. 140 px: 1000 ms in
    ASSERT_TRUE(mvSplitBlock(*current()).changed);
    EXPECT_EQ(timeline(), "Walk_Forward@0:0-1000 Dance_Clap@1500:0-1000 Dance_Clap@3000:1000-2000");
    const MvBlock& second = *current()->blocks()[2]->block();
    // The pause is copied and so counts twice: the first piece runs from 1500 to 2500, the second
    // waits another 500 ms and begins at 3000. The total grows from 3500 to 4000.
    EXPECT_EQ(second.mSlide, 500);
    EXPECT_TRUE(second.mMirror);
    EXPECT_EQ(second.mFlags, kBlockHor);
    EXPECT_EQ(second.mHandle, clap.mHandle);
    // 3000 ms of motion and two pauses of 500 ms.
    EXPECT_EQ(current()->totalLength(), 4000);
}

TEST_F(SplitJoinCrop, JoinRefusalsAndCancelsLeaveTheTimelineAsItWas)
{
    const struct
    {
        const char* what;
        // Indices in the order of the clicks. One index means that block and the one after it, so
        // the last block alone has no partner. {1, 0} is still the pair 0 and 1.
        std::vector<int> selection;
        // Changes the laid blocks before the snapshot is taken; empty when the case needs them as
        // they are. A block loops when its out point passes its clip's duration by more than 50
        // ms: the one-second walk does at 1051 and does not at 1050.
        std::function<void(QList<MvMasterBlock*>&)> change;
        // With no answer left a file dialog counts as cancelled, which is how the cases that get
        // as far as the dialog end without a change.
        QStringList answers;
        const char* message;
        // The question compares the second block of the pair with the block that follows the pair.
        // Here that is block 1 against block 2, so the changes for it touch those two and leave
        // block 0 alone.
        const char* question;
        int fileDialogs;
    } cases[] = {
        {"none selected", {}, {}, {}, "No vivBlock Selected.", nullptr, 0},
        {"three selected",
         {0, 1, 2},
         {},
         {},
         "Please only select 2 vivBlocks to join.",
         nullptr,
         0},
        {"two apart", {0, 2}, {}, {}, "Please select 2 adjacent vivBlocks", nullptr, 0},
        {"the last one", {2}, {}, {}, "No vivBlock after Selected block.", nullptr, 0},
        {"the first loops by 51 ms",
         {0},
         [](QList<MvMasterBlock*>& b) { b[0]->block()->mLength = 1051; },
         {},
         "Combining looping blocks is not supported",
         nullptr,
         0},
        {"the second loops",
         {1, 0},
         [](QList<MvMasterBlock*>& b) { b[1]->block()->mLength = 2100; },
         {},
         "Combining looping blocks is not supported",
         nullptr,
         0},
        {"50 ms over one pass is no loop; the dialog cancelled",
         {0},
         [](QList<MvMasterBlock*>& b) { b[0]->block()->mLength = 1050; },
         {},
         nullptr,
         nullptr,
         1},
        {"a reoriented block before one that is not: No",
         {0},
         [](QList<MvMasterBlock*>& b) { b[2]->block()->mFlags = kBlockHor; },
         {"No"},
         nullptr,
         "You are combining with a reoriented block where the next following block, "
         "Turn_Left_90, is not reoriented.  This is not recommented.  Continue anyway?",
         0},
        {"the second not reoriented: no question",
         {0},
         [](QList<MvMasterBlock*>& b) {
             // Both blocks get flags without reorienting, so it is the second block that keeps the
             // question away, and the join goes on to the file dialog.
             b[1]->block()->mFlags = kBlockIHor;
             b[2]->block()->mFlags = 0;
         },
         {},
         nullptr,
         nullptr,
         1},
        {"two characters end the asking", {0}, {}, {"ab"}, nullptr, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        current()->clearBlocks();
        prompts->asked.clear();
        QList<MvMasterBlock*> blocks = lay({"Walk_Forward", "Dance_Clap", "Turn_Left_90"});
        if (c.change)
            c.change(blocks);
        current()->relayout();
        // Taken after the change and the relayout, so the comparison is with the altered blocks
        // and not with kLaid or any fixed text.
        const QString before = timeline();
        select(c.selection);
        const QList<int> selectionBefore = selected();
        prompts->answers = c.answers;
        const MvCommandOutcome outcome = mvJoinBlocks(*current());
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(timeline(), before);
        EXPECT_EQ(selected(), selectionBefore);
        EXPECT_EQ(messages(DzScriptedPrompts::Information),
                  c.message ? QStringList{QLatin1String(c.message)} : QStringList());
        EXPECT_EQ(messages(DzScriptedPrompts::Question),
                  c.question ? QStringList{QLatin1String(c.question)} : QStringList());
        EXPECT_EQ(messages(DzScriptedPrompts::SaveFile).size(), c.fileDialogs);
        if (c.message) {
            EXPECT_EQ(outcome.why, QLatin1String(c.message));
        }
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList());
    // Just the three copies made in SetUp: a refused or cancelled join leaves no file beside its
    // source clips either.
    EXPECT_EQ(filesIn(dir.filePath("lib")).size(), 3);
}

TEST_F(SplitJoinCrop, BlocksWhoseClipsCannotBeReadAreNeitherJoinedNorCropped)
{
    // Two clips that could not be read lie side by side: they are no two pieces of one clip,
    // and neither loops for want of a pass: the missing clip is what is said.
    QList<MvMasterBlock*> blocks = lay({"Walk_Forward", "Dance_Clap", "Turn_Left_90"});
    for (int i : {0, 1}) {
        MvBlock* m = blocks[i]->block();
        m->mHandle = mvMissingClip(m->mName, m->mPath).mHandle;
        // With a duration of 0, an out point of 1000 is more than 50 ms past the end and would
        // pass for a loop. The expected text therefore also fixes the order: the missing clip is
        // noticed before the loop test.
        m->mDuration = 0;
    }
    current()->relayout();
    const QString before = timeline();
    select({0});
    const MvCommandOutcome joined = mvJoinBlocks(*current());
    EXPECT_FALSE(joined.changed);
    EXPECT_EQ(joined.why, QStringLiteral("The clip of the vivBlock \"Walk_Forward\" is no longer "
                                         "loaded; it cannot be joined."));
    // Crop works on the active block, which is still block 0, as the refused join left it.
    const MvCommandOutcome cropped = mvCropBlock(*current());
    EXPECT_FALSE(cropped.changed);
    EXPECT_EQ(cropped.why, QStringLiteral("The clip of the vivBlock \"Walk_Forward\" is no "
                                          "longer loaded; it cannot be cropped."));
    EXPECT_EQ(timeline(), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

// The split at 80 px cuts the clap at (80 - 40) x 25 = 1000 ms into 0-1000 and 1000-2000. The
// pieces play the same clip and the out point of the first is the in point of the second, so a
// merge only has to restore 0-2000 and needs no new clip.
TEST_F(SplitJoinCrop, JoiningTheHalvesOfASplitBlockOnlyMergesThem)
{
    // Both halves selected, or the first alone: one block again, and no file asked for.
    for (const std::vector<int>& selection : {std::vector<int>{2, 1}, std::vector<int>{1}}) {
        SCOPED_TRACE(selection.size());
        current()->clearBlocks();
        lay({"Walk_Forward", "Dance_Clap"});
        select({1});
        playheadAt(80);
        ASSERT_TRUE(mvSplitBlock(*current()).changed);
        // {2, 1} clicks the later half first, which shows that the order of the clicks does not
        // matter.
        select(selection);
        ASSERT_TRUE(mvJoinBlocks(*current()).changed);
        EXPECT_EQ(timeline(), kLaid);
        EXPECT_EQ(active(), 1);
    }
    EXPECT_TRUE(prompts->ofKind(DzScriptedPrompts::SaveFile).isEmpty());
    EXPECT_EQ(filesIn(dir.path()), QStringList());

    // Pieces that no longer meet (100 ms cut out between them) are two clips to join.
    select({1});
    playheadAt(80);
    ASSERT_TRUE(mvSplitBlock(*current()).changed);
    // The second half becomes 1100-2000 and no longer starts where the first ends at 1000, so a
    // plain merge would bring back motion that had been cut out.
    current()->blocks()[2]->block()->mStart += 100;
    current()->relayout();
    select({1});
    ASSERT_FALSE(mvJoinBlocks(*current()).changed);
    // The list held no save dialog before this join, so the one counted here is its own. No answer
    // was scripted, hence the cancel and the unchanged timeline.
    EXPECT_EQ(prompts->ofKind(DzScriptedPrompts::SaveFile).size(), 1);
}

TEST_F(SplitJoinCrop, JoinWritesOneClipOfBothSpansThatVivclipReadsBack)
{
    // A folder of its own, so that the listing further down shows exactly what the join wrote.
    const QString file = dir.filePath("out/Walk_Then_Clap.mva");
    QDir().mkpath(dir.filePath("out"));
    lay({"Walk_Forward", "Dance_Clap", "Turn_Left_90"});
    select({0, 1});
    // An original is refused and the dialog comes back; ".mva" may be typed or not.
    prompts->answers = {dir.filePath("out/s_Walk_Forward"), file};
    // No file called s_Walk_Forward exists in the folder, so the refusal goes by the name and not
    // by what is on disk. The second answer is used up by the dialog that comes back.
    const MvCommandOutcome outcome = mvJoinBlocks(*current());
    ASSERT_TRUE(outcome.changed) << qPrintable(outcome.why);
    EXPECT_EQ(messages(DzScriptedPrompts::Information),
              QStringList{QStringLiteral("Don't save over originals")});
    const auto dialogs = prompts->ofKind(DzScriptedPrompts::SaveFile);
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Choose save file"));

    // The first block plays the new clip; the second is gone; the first is active and selected.
    EXPECT_EQ(timeline(), "Walk_Then_Clap@0:0-3000 Turn_Left_90@3000:0-1000");
    // The joined block takes 0-3000, the 1000 ms of the walk and the 2000 of the clap, so the
    // block after it still begins at 3000 and need not move.
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(selected(), QList<int>{0});
    const MvBlock& joined = *current()->blocks()[0]->block();
    EXPECT_EQ(QFile::decodeName(joined.mPath.c_str()), QFileInfo(file).absoluteFilePath());
    // One file and nothing else, hidden ones included: whatever the save used on its way is gone.
    EXPECT_EQ(filesIn(dir.filePath("out")), QStringList{"Walk_Then_Clap.mva"});

    const QList<QJsonObject> info = vivclip({"info", file});
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info[0]["ok"].toBool());
    EXPECT_EQ(info[0]["duration"].toInt(), 3000);
    // Every bone of both clips.
    QSet<QString> bones;
    for (const QJsonValue& c : info[0]["chunks"].toArray())
        bones << c.toObject()["bone"].toString();
    const QList<QJsonObject> walkInfo = vivclip({"info", libFile("Walk_Forward.mva")});
    for (const QJsonValue& c : walkInfo.value(0)["chunks"].toArray())
        EXPECT_TRUE(bones.contains(c.toObject()["bone"].toString()));
    // The walk's half is the walk; past the clap's 300 ms blend, its half is the clap (the
    // placement moves and turns the hip only).
    const MvBlock* walk = clip("Walk_Forward");
    const MvBlock* clap = clip("Dance_Clap");
    for (const char* bone : {"lShldr", "rThigh", "neck"}) {
        // 495 is 15 x 33 and 1485 is 45 x 33, multiples of the 33 ms step between written keys,
        // each counted from the start of its own clip. In the joined file the clap's time is
        // shifted by the walk's 1000 ms.
        expectSameTurn(fileRotation(file, 495, bone), clipRotation(walk, 495, bone), bone);
        expectSameTurn(fileRotation(file, 1000 + 1485, bone), clipRotation(clap, 1485, bone), bone);
    }
}

// The answer is "taken" and the file is taken.mva, so the suffix has to be added before the check
// for an existing file. After No the scripted answers are used up, and the join ends without a
// change.
TEST_F(SplitJoinCrop, SavingOverAnExistingFileIsAskedFirst)
{
    const QString file = dir.filePath("taken.mva");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a clip");
    f.close();
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        current()->clearBlocks();
        prompts->asked.clear();
        lay({"Walk_Forward", "Dance_Clap"});
        select({0});
        prompts->answers = {dir.filePath("taken"), QLatin1String(answer)};
        EXPECT_EQ(mvJoinBlocks(*current()).changed, QLatin1String(answer) == "Yes");
        EXPECT_EQ(messages(DzScriptedPrompts::Question),
                  QStringList{QStringLiteral("Save over existing?")});
    }
    // The file began as plain text that is no clip, so a readable duration of 1000 + 2000 ms
    // proves that Yes replaced it.
    EXPECT_EQ(vivclip({"info", file}).value(0)["duration"].toInt(), 3000);
}

TEST_F(SplitJoinCrop, CropTurnsTheInAndOutPointsIntoANewClip)
{
    const struct
    {
        const char* what;
        bool active;
        int length; // the clap's out-point
        const char* message;
    } refusals[] = {
        {"nothing active", false, 2000, "Cropping requires a selected vivBlock"},
        {"looping by 51 ms", true, 2051, "Cropping a looping vivBlock is not supported"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        current()->clearBlocks();
        prompts->asked.clear();
        lay({"Walk_Forward", "Dance_Clap"});
        // The clap's clip lasts 2000 ms, so an out point of 2051 is the first that counts as a
        // loop; 2000 is simply its end.
        current()->blocks()[1]->block()->mLength = c.length;
        current()->relayout();
        if (c.active)
            select({1});
        const QString before = timeline();
        EXPECT_FALSE(mvCropBlock(*current()).changed);
        EXPECT_EQ(timeline(), before);
        EXPECT_EQ(messages(DzScriptedPrompts::Information), QStringList{c.message});
        EXPECT_TRUE(prompts->ofKind(DzScriptedPrompts::SaveFile).isEmpty());
    }

    current()->clearBlocks();
    prompts->asked.clear();
    lay({"Walk_Forward", "Dance_Clap"});
    MvBlock& clap = *current()->blocks()[1]->block();
    // The block now plays 500 to 1500 of the clap. The new clip must hold just that second, with
    // its time 0 at the clap's 500, and the block must then play it whole, as 0-1000.
    clap.mStart = 500;
    clap.mLength = 1500;
    current()->relayout();
    select({1});
    const QString file = dir.filePath("Clap_Middle.mva");
    // A cancel changes nothing; an original is refused; then the crop.
    prompts->answers = {QString()};
    EXPECT_FALSE(mvCropBlock(*current()).changed);
    prompts->answers = {dir.filePath("s_Clap"), file};
    const MvCommandOutcome outcome = mvCropBlock(*current());
    ASSERT_TRUE(outcome.changed) << qPrintable(outcome.why);
    // The prompts were not cleared after the cancelled crop, so index 0 is the dialog of that
    // first attempt. The list of messages below spans both attempts too.
    EXPECT_EQ(prompts->ofKind(DzScriptedPrompts::SaveFile)[0].caption,
              QStringLiteral("Choose a file"));
    EXPECT_EQ(messages(DzScriptedPrompts::Information),
              QStringList{QStringLiteral("Don't save over originals")});
    EXPECT_EQ(timeline(), "Walk_Forward@0:0-1000 Clap_Middle@1000:0-1000");
    EXPECT_EQ(active(), 1);

    const QList<QJsonObject> info = vivclip({"info", file});
    EXPECT_EQ(info.value(0)["duration"].toInt(), 1000);
    const MvBlock* original = clip("Dance_Clap");
    // Times in the new clip; the original is read 500 ms later. The first four are multiples of
    // the 33 ms step, while 1000 is not and checks the very end of the crop. The hip is compared
    // here, unlike after a join, because a crop does not place one clip behind another.
    for (int t : {0, 330, 660, 990, 1000})
        for (const char* bone : {"lShldr", "rForeArm", "hip"})
            expectSameTurn(fileRotation(file, t, bone), clipRotation(original, 500 + t, bone),
                           std::string(bone) + " at " + std::to_string(t));
}

TEST_F(SplitJoinCrop, TheLibraryShowingTheNewClipsFolderShowsTheNewClip)
{
    MvFinderView* view = MvFinder::instance()->view();
    auto shown = [view] {
        QStringList names;
        for (const MvFinderBlock* tile : view->tiles())
            names << tile->label();
        return names.join(' ');
    };
    view->setFolder(dir.filePath("lib"));
    // The labels in tile order, kept as text, so a tile added, lost or moved would show.
    const QString before = shown();
    QDir().mkpath(dir.filePath("elsewhere"));

    // Into another folder: the library stays as it was.
    lay({"Walk_Forward", "Dance_Clap"});
    select({1});
    // The clap is cropped at its full length, 0-2000. That is allowed and still writes a new file,
    // which is all this step needs.
    prompts->answers = {dir.filePath("elsewhere/Clap_Copy")};
    ASSERT_TRUE(mvCropBlock(*current()).changed);
    EXPECT_EQ(view->folder(), dir.filePath("lib"));
    EXPECT_EQ(shown(), before);

    // Into the folder shown: its tile is there at once, beside the others.
    select({0});
    prompts->answers = {dir.filePath("lib/Walk_Then_Clap")};
    ASSERT_TRUE(mvJoinBlocks(*current()).changed);
    EXPECT_EQ(view->folder(), dir.filePath("lib"));
    EXPECT_TRUE(shown().contains("Walk Then Clap")) << qPrintable(shown());
    // The three copies from SetUp and the joined clip; Clap_Copy went to the other folder and is
    // not among them.
    EXPECT_EQ(view->tiles().size(), 4);
}

TEST_F(SplitJoinCrop, ResultsLongerThanANewClipHoldsAreRefusedBeforeAnythingIsAsked)
{
    // A 250 s clip of a walking hip and a turning neck.
    ClipBytes b;
    b.header(nameHash("hip"), kPositionTrack, 2, 56);
    // Two keys per bone are enough for 250 s, as sampling fills in the time between them. The clip
    // is longer than the limit so that the out point alone decides whether a case fits.
    b.vectorKey(0, 0, F(99.24), 0).vectorKey(250000, F(1000), F(99.24), 0);
    b.header(nameHash("neck"), kRotationVectorTrack, 2, 0);
    b.vectorKey(0, 0, F(10), 0).vectorKey(250000, 0, F(50), 0);
    writeLibClip("Long_Walk.mva", b);

    const QString message =
        QStringLiteral("The vivBlock \"Long_Walk\" is too long to %1: a new vivBlock holds at most "
                       "197 seconds of motion.");
    // 6000 keys a bone, one every 33 ms: 5999 steps fit, one more does not.
    const struct
    {
        const char* what;
        // Each clip's span is counted in 33 ms steps, a started step as a whole one. For the join
        // that fits, bStart is 1000 - 32934 - 1 = -31935, a span of 32935 ms: 998 steps and 1 ms,
        // so 999, and 5999 with the first block's 5000. In the refused one the span is 33000 ms,
        // 1000 steps, which makes 6000. A bStart of -1 marks a crop.
        int32_t aLength, bStart; // Long_Walk's out-point; the walk's in-point (join only)
        bool fits;
    } cases[] = {
        {"crop of 5999 steps", 5999 * 33, -1, true},
        {"crop of 6000 steps", 6000 * 33, -1, false},
        {"join of 5000 + 999 steps", 5000 * 33, 1000 - 998 * 33 - 1, true},
        {"join of 5000 + 1000 steps", 5000 * 33, 1000 - 1000 * 33, false},
    };
    // Numbers the output files, so that no case meets the file of an earlier one and gets the
    // question about saving over it.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool join = c.bStart != -1;
        current()->clearBlocks();
        prompts->asked.clear();
        lay({"Long_Walk", "Walk_Forward"});
        current()->blocks()[0]->block()->mLength = c.aLength;
        if (join) {
            // The walk (1 s) played from before its start: a longer span, not a loop.
            current()->blocks()[1]->block()->mStart = c.bStart;
        }
        current()->relayout();
        select({0});
        const QString before = timeline();
        const QString out = dir.filePath(QStringLiteral("long%1").arg(n++));
        prompts->answers = {out};
        const MvCommandOutcome outcome = join ? mvJoinBlocks(*current()) : mvCropBlock(*current());
        EXPECT_EQ(outcome.changed, c.fits) << qPrintable(outcome.why);
        if (c.fits) {
            // The first block starts at 0 and so lasts aLength; the walk lasts 1000 - bStart. For
            // the join that fits this is 165000 + 32935 = 197935 ms, the true length and not one
            // rounded up to whole steps.
            const int expected = join ? c.aLength + 1000 - c.bStart : c.aLength;
            EXPECT_EQ(vivclip({"info", out + ".mva"}).value(0)["duration"].toInt(), expected);
            continue;
        }
        EXPECT_EQ(outcome.why, message.arg(QLatin1String(join ? "join" : "crop")));
        EXPECT_EQ(messages(DzScriptedPrompts::Warning), QStringList{outcome.why});
        // The scripted file name was never asked for: the length is checked before the dialog, so
        // the user does not choose a name for nothing.
        EXPECT_TRUE(prompts->ofKind(DzScriptedPrompts::SaveFile).isEmpty());
        EXPECT_EQ(timeline(), before);
        EXPECT_FALSE(QFileInfo::exists(out + ".mva"));
    }
}

TEST_F(SplitJoinCrop, AFolderNobodyMayWriteIntoKeepsTheTimelineAndTheFolderAsTheyWere)
{
    const QString folder = dir.filePath("shut");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        const char* what;
        MvCommandOutcome (*command)(MvMasterLayout&);
        std::vector<int> selection;
    } cases[] = {
        {"join", mvJoinBlocks, {0, 1}},
        {"crop", mvCropBlock, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        current()->clearBlocks();
        prompts->asked.clear();
        lay({"Walk_Forward", "Dance_Clap"});
        select(c.selection);
        const QString before = timeline();
        // The timeline text shows names and times only. The handle tells whether the block still
        // plays the same clip, which matters if the save fails after the new clip was built.
        const int handle = current()->blocks()[1]->block()->mHandle;
        prompts->answers = {folder + "/new"};
        MvCommandOutcome outcome;
        {
            // The inner braces end the lock before the folder is listed, before the next case and
            // before the temporary folder is removed. outcome is declared outside them so that it
            // can be checked afterwards.
            ReadOnlyFolder shut(QFile::encodeName(folder).toStdString());
            if (!shut.works())
                GTEST_SKIP() << "this system lets the test write into a read-only folder";
            outcome = c.command(*current());
        }
        EXPECT_FALSE(outcome.changed);
        // The warning names the full path with the suffix that was added, not the name as typed,
        // and gives the system's own reason.
        const QString said = QStringLiteral("The vivBlock could not be saved as \"%1\": "
                                            "Permission denied.")
                                 .arg(QFileInfo(folder + "/new.mva").absoluteFilePath());
        EXPECT_EQ(messages(DzScriptedPrompts::Warning), QStringList{said});
        EXPECT_EQ(outcome.why, said);
        EXPECT_EQ(timeline(), before);
        EXPECT_EQ(current()->blocks()[1]->block()->mHandle, handle);
        EXPECT_EQ(filesIn(folder), QStringList());
    }
}

TEST_F(SplitJoinCrop, ClipsDeletedFromDiskStillJoinFromMemory)
{
    lay({"Walk_Forward", "Dance_Clap"});
    // Deleted only after lay() has loaded them. From here on the clips exist in memory alone, so a
    // join that read its sources from disk again would fail.
    for (const QString& f : filesIn(dir.filePath("lib")))
        ASSERT_TRUE(QFile::remove(dir.filePath("lib/" + f)));
    select({0});
    const QString file = dir.filePath("rescued.mva");
    prompts->answers = {file};
    ASSERT_TRUE(mvJoinBlocks(*current()).changed);
    EXPECT_EQ(vivclip({"info", file}).value(0)["duration"].toInt(), 3000);

    // A block whose clip is no longer in the store at all cannot be joined or cropped.
    lay({"Walk_Forward"}); // read again from the store's cache
    // This walk was appended behind the joined block and so has index 1. Emptying its list in the
    // store leaves a block whose handle leads to no motion.
    setClipList(current()->blocks()[1]->block()->mHandle, nullptr);
    const QString before = timeline();
    select({0});
    prompts->asked.clear();
    // Only block 0 is selected, and its own clip is fine. The join is refused because of the block
    // after it, and the warning names that one.
    EXPECT_FALSE(mvJoinBlocks(*current()).changed);
    select({1});
    EXPECT_FALSE(mvCropBlock(*current()).changed);
    EXPECT_EQ(timeline(), before);
    EXPECT_EQ(messages(DzScriptedPrompts::Warning),
              (QStringList{"The clip of the vivBlock \"Walk_Forward\" is no longer loaded; it "
                           "cannot be joined.",
                           "The clip of the vivBlock \"Walk_Forward\" is no longer loaded; it "
                           "cannot be cropped."}));
    EXPECT_TRUE(prompts->ofKind(DzScriptedPrompts::SaveFile).isEmpty());
}

TEST_F(SplitJoinCrop, ACroppedBlockPosesTheFigureAsBeforeWhateverItsTrackTypes)
{
    // One second of every track type: the hip walks (position), the neck turns about +y
    // (rotation vectors), the head about +x (axis-angle), the left hand about +z (packed).
    writeLibClip("Every_Track.mva", everyTrackTypeClip(F(99.24)));

    lay({"Every_Track"});
    MvBlock& every = *current()->blocks()[0]->block();
    // The cropped span is 200 to 900, 700 ms, so the times compared below stay inside it; 666 ms
    // on the timeline is 866 ms in the source clip.
    every.mStart = 200;
    every.mLength = 900;
    current()->relayout();
    // Reads the figure itself and not the clip, so the tick has to come between the seek and the
    // reading, or the bones could still stand as at the time before. The rotations come in the
    // order neck, head, left hand.
    const auto pose = [&](int ms) {
        master->goSeek(ms);
        tick();
        QList<DzQuat> rotations;
        for (const char* name : {"neck", "head", "lHand"})
            rotations << bone(figure, name)->getLocalRot();
        return rotations;
    };
    const int frames[] = {100, 300, 500, 666};
    QList<QList<DzQuat>> before;
    for (int ms : frames)
        before << pose(ms);
    // If the figure were not posed at all, the rotations before and after would agree and prove
    // nothing. before[2][1] is the head at 500 ms.
    ASSERT_FALSE(before[2][1].isIdentity()) << "the head turns";

    select({0});
    prompts->answers = {dir.filePath("every_cropped")};
    ASSERT_TRUE(mvCropBlock(*current()).changed);
    const QList<QJsonObject> info = vivclip({"info", dir.filePath("every_cropped.mva")});
    QStringList chunks;
    for (const QJsonValue& c : info.value(0)["chunks"].toArray())
        chunks << QStringLiteral("%1:%2")
                      .arg(c.toObject()["bone"].toString())
                      .arg(c.toObject()["type"].toInt());
    // The rotation tracks went in as three different types and all come out as type 3, in the
    // order of the source. The comparison of poses below therefore also covers the conversion.
    EXPECT_EQ(chunks, (QStringList{"hip:1", "neck:3", "head:3", "lHand:3"}));
    master->goSeek(0);
    tick();
    for (size_t i = 0; i < std::size(frames); ++i) {
        const QList<DzQuat> after = pose(frames[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(after[k].sameRotation(before[int(i)][k], 1e-7))
                << frames[i] << " ms, bone " << k;
    }
}

// The joined blocks are the two halves of one split clip, so the join is a plain merge and needs
// no file name. What counts here is the clearing of keys that goes with it and the keys that must
// stand again afterwards.
TEST_F(SplitJoinCrop, AfterAJoinThatClearedKeysTheFigureStandsPosedAtTheScenesFrame)
{
    lay({"Walk_Forward", "Dance_Clap"});
    select({1});
    playheadAt(80);
    ASSERT_TRUE(mvSplitBlock(*current()).changed);
    master->goSeek(2500); // frame 75
    tick();
    DzNode* hip = bone(figure, "hip");
    // DzTime counts 4800 ticks a second, which is 160 a frame at 30 frames a second. 2500 ms is
    // frame 75, or tick 12000.
    const DzTime frame75 = 75 * 160;
    // Makes sure the seek had set a key here, so that the same check after the join means
    // something.
    ASSERT_TRUE(hip->getXPosControl()->hasKeyAt(frame75));
    // The pointer previews another time (as it does on its way to the blocks), then the halves
    // are joined, which clears the figure's keys over the timeline.
    master->goSkim(1700);
    tick();
    select({1, 2});
    ASSERT_TRUE(mvJoinBlocks(*current()).changed);
    tick();
    master->idleTick(1000); // any preview runs out
    // The scene's frame has to win over the preview at 1700: the position is back at 2500, and the
    // keys are looked for at that frame, on the shoulder as well as the hip, as the clearing
    // covers the whole figure.
    EXPECT_EQ(master->position(), 2500);
    EXPECT_TRUE(hip->getXPosControl()->hasKeyAt(frame75));
    EXPECT_TRUE(bone(figure, "lShldr")->getZRotControl()->hasKeyAt(frame75));
}
