// The timelines kept with the scene: what is written, in which order and types; saving and
// opening equal; the stored scenes of earlier versions; and what a damaged or changed world
// does to reading.

#include "dzclassfactory.h"
#include "dzguid.h"
#include "dzinfile.h"
#include "dzoutfile.h"
#include "dzprompts.h"
#include "dzscenefile.h"
#include "dzsceneformat.h"
#include "mvfinder.h"
#include "mvfinderview.h"
#include "mvmissingclip.h"
#include "mvmixerserial.h"
#include "mvtimescale.h"
#include "panetestutil.h"
#include "sampletimelines.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace {

// Scene data that writes whatever a test gives it; its class identity is swapped for the
// timeline data's in the saved bytes, so the host reads those values as timelines.
class RawSection : public DzSceneData
{
    Q_OBJECT
public:
    RawSection() : DzSceneData(QStringLiteral("raw")) {}
    // This is static, so sceneWithSection can set it before it creates the item. It runs inside
    // save, so whatever it captures must live until the scene bytes have been made. An empty
    // function here would throw when called.
    static inline std::function<void(DzOutFile*)> write;
    void save(DzOutFile* out) override
    {
        // The section carries the timeline data's own id, because after the identity swap it is
        // the timeline reader that has to find it.
        out->startSection(MvMixerSerial::kSectionId);
        write(out);
        out->endSection();
    }
};

// Gives RawSection a GUID whose 16 bytes can be searched for in a saved scene. It is registered
// only while sceneWithSection saves, so loading never goes through it.
class RawSectionFactory : public DzClassFactory
{
public:
    RawSectionFactory()
        : DzClassFactory(
              &RawSection::staticMetaObject,
              DzGUID::fromString(QStringLiteral("{5C0F1A2B-3D4E-4F50-8A61-72839405A6B7}")))
    {
    }
    QObject* createInstance() override { return new RawSection; }
};

// The usual round trip here is to build timelines on master, keep their text table, save, restart,
// open and compare the tables. Each test has its own directory, so a scene or clip that one test
// damages cannot reach another.
class SceneTimelines : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        scenePath = dir.filePath(QStringLiteral("scene.dzs"));
    }
    void TearDown() override
    {
        // The registry is given a pointer to a member of this fixture, so the registration must
        // end before the fixture does. This also runs after tests that never registered the
        // factory or have already unregistered it.
        DzClassFactory::unregisterFactory(&rawFactory);
        PaneTest::TearDown();
    }

    // Reports the host's reason itself, so a caller's ASSERT_TRUE only has to stop the test. It
    // writes to scenePath and replaces an earlier save; a test that still needs that file saves
    // elsewhere through dzSaveScene.
    bool save()
    {
        QString error;
        const bool ok = dzSaveScene(scenePath, &error);
        EXPECT_TRUE(ok) << qPrintable(error);
        return ok;
    }
    // Reports nothing itself: the result and the reason go back to the caller. The reason is
    // copied out on success as well as on failure.
    bool open(const QString& path, QString* error = nullptr)
    {
        QString why;
        const bool ok = dzLoadScene(path, &why);
        if (error)
            *error = why;
        return ok;
    }
    // As a new session would: an empty scene and an engine that has read no clip yet.
    void restart()
    {
        // Without the engine reset, a clip read earlier in the test could still be at hand and
        // hide the fact that its file has since been removed or replaced.
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
    }

    // A scene file whose timeline section holds exactly what write writes, beside a figure.
    QByteArray sceneWithSection(std::function<void(DzOutFile*)> write)
    {
        // The raw class has to be registered while the scene is saved, since it is the factory's
        // GUID that is looked for in the bytes afterwards.
        DzClassFactory::registerFactory(&rawFactory);
        dzScene->clear();
        dzScene->addNode(dzCreateStandardFigure(1.0, QStringLiteral("Figure")));
        // Takes out the data items already there, so that the raw section is the only one that
        // ends up with the timeline identity. Going from the last to the first keeps the remaining
        // indexes valid as items are removed.
        for (int i = dzScene->getNumDataItems() - 1; i >= 0; --i)
            dzScene->removeDataItem(dzScene->getDataItem(i));
        RawSection::write = std::move(write);
        dzScene->addDataItem(new RawSection);
        // The write function runs during this call, while the figure is node 0 of the scene, so it
        // may point at the figure's nodes.
        QByteArray bytes = dzSceneFileBytes();
        DzClassFactory::unregisterFactory(&rawFactory);
        dzScene->clear();

        char from[16];
        char to[16];
        rawFactory.getGUID().toBytes(from);
        DzClassFactory::findFactory(QStringLiteral("MvMixerSerial"))->getGUID().toBytes(to);
        // Both identities are 16 bytes long, so the swap moves nothing and every offset and size
        // stored in the file stays right.
        const qsizetype at = bytes.indexOf(QByteArray(from, 16));
        EXPECT_GE(at, 0);
        bytes.replace(at, 16, QByteArray(to, 16));
        const qsizetype body = bytes.size() - dzscene::kHeaderSize;
        // The swap changed the body, so its checksum has to be made again. It covers everything
        // after the header and lies at byte 20 of the header. With the old sum the file would be
        // damaged in a way the tests do not intend.
        qToLittleEndian(dzscene::checksum(bytes.constData() + dzscene::kHeaderSize, body),
                        bytes.data() + 20);
        return bytes;
    }

    QTemporaryDir dir;
    QString scenePath;
    RawSectionFactory rawFactory;
};

// Reads back every value of a section with its type, as a list like {"i8", "i2", "p1000", ...}.
QStringList storedValues(const QByteArray& block)
{
    DzInFile in;
    EXPECT_TRUE(in.setBlock(block, 0, -1, 1u << 20));
    // With no targets no pointer can resolve to an object, but its stored index is still read, and
    // the index is what the list shows.
    in.setPointerTargets({});
    QStringList values;
    EXPECT_EQ(in.getNumSections(), 1);
    in.beginSection(0, nullptr);
    while (!in.atSectionEnd()) {
        bool ok = false;
        int index = 0;
        // The types are tried in turn, which relies on a read of the wrong type failing and
        // leaving the value in place for the next try. The letter in front keeps equal numbers
        // apart: an integer 1 becomes i1, a float 1 becomes f1 and a true becomes b1.
        if (const int i = in.readInt(&ok); ok) {
            values << QStringLiteral("i%1").arg(i);
        } else if (const float f = in.readFloat(&ok); ok) {
            values << QStringLiteral("f%1").arg(double(f));
        } else if (const double d = in.readDouble(&ok); ok) {
            values << QStringLiteral("d%1").arg(d);
        } else if (const bool b = in.readBool(&ok); ok) {
            values << QStringLiteral("b%1").arg(b);
        } else if (const QString s = in.readString(&ok); ok) {
            values << QStringLiteral("s%1").arg(s);
        } else {
            in.readPointerObject(&index, &ok);
            EXPECT_TRUE(ok);
            // A value that no read accepts would never be passed, so the loop has to end here or
            // it would run forever.
            if (!ok)
                break;
            values << QStringLiteral("p%1").arg(index);
        }
    }
    in.endSection();
    return values;
}

// Changes the working directory for one scope. The destructor puts the old one back even when a
// failed assertion leaves the test early, so later tests do not resolve relative paths from the
// wrong place.
class ScopedCurrentDir
{
public:
    explicit ScopedCurrentDir(const QString& path) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~ScopedCurrentDir() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

TEST_F(SceneTimelines, WritesRecordsAndBlocksInStoredOrderAndTypes)
{
    const SampleClips clips = writeSampleClips(dir.path());
    DzSkeleton* figure = addFigure();
    MvBlock* walk = appendSampleBlock(master, figure, clips.walk, [](MvBlock&) {});
    appendSampleBlock(master, figure, clips.turn, [](MvBlock& b) {
        b.mMirror = true;
        b.mSlide = 250;
        b.mPosOffset[0] = 1.5f;
    });
    ASSERT_NE(walk, nullptr);
    MvMixerSerial serial;
    DzOutFile out;
    // Calls the timeline data directly, without a scene file around it, so the block holds one
    // section and its values can be compared one by one.
    serial.save(&out);
    const QStringList v = storedValues(out.takeBlock());

    const QString w = clips.walk;
    const QString t = clips.turn;
    const QStringList expected = {
        "i8", "i2",
        // record 0: no figure, heel, no offsets, one empty timeline
        "p1000", "f0", "i0", "i1", "i0",
        // record 1: the figure, two blocks of 14 values each
        "p1001", "f0", "i0", "i1", "i2",
        // name, path, speed, in, out, blend-in, flags, internal blend, facing, mirror, pos, slide
        "sWalk_Forward", "s" + w, "f1", "i0", "i1000", "i150", "i13", "i50", "f0", "b0", "f0", "f0",
        "f0", "i0", "sTurn_Left_90", "s" + t, "f1", "i0", "i1200", "i300", "i13", "i100", "f0",
        "b1", "f1.5", "f0", "f0", "i250"};
    // The whole list is compared, so a value that is added, dropped, moved or stored as another
    // type fails. It comes to 40 values: 2 at the head, 5 for each of the two records and 14 for
    // each of the two blocks.
    EXPECT_EQ(v, expected);
}

TEST_F(SceneTimelines, OlderLayoutsLeaveOutWhatTheirVersionLacks)
{
    const SampleClips clips = writeSampleClips(dir.path());
    DzSkeleton* figure = addFigure();
    appendSampleBlock(master, figure, clips.walk, [](MvBlock&) {});
    // One offset makes the figure's record longer than the empty one. In version 8 it has 10
    // values: pointer, heel, offset count, then bone pointer and four doubles, then timeline count
    // and block count.
    master->figureRecord(figure)
        ->rotOffsets[static_cast<DzNode*>(figure->findBone(QStringLiteral("hip")))] = DzQuat();
    struct Case
    {
        int version;
        int recordValues; // figure pointer up to the block count, for the figure's record
        int blockValues;
        const char* last; // the block's last stored value
    };
    // 1: speed..flags; 2: + internal blend; 3: + facing; 4: + mirror; 5: + position; 7: + slide;
    // 6 adds the heel angle to the record and 8 the offsets.
    const Case cases[] = {{1, 3, 7, "i13"}, {2, 3, 8, "i50"}, {3, 3, 9, "f0"},  {4, 3, 10, "b0"},
                          {5, 3, 13, "f0"}, {6, 4, 13, "f0"}, {7, 4, 14, "i0"}, {8, 10, 14, "i0"}};
    for (const Case& c : cases) {
        MvMixerSerial::setWriteVersion(c.version);
        MvMixerSerial serial;
        DzOutFile out;
        serial.save(&out);
        // The write version is shared by the whole program, so it goes back at once, before any
        // assertion can leave the test.
        MvMixerSerial::setWriteVersion(MvMixerSerial::kVersion);
        const QStringList v = storedValues(out.takeBlock());
        // The length of the record of no figure: pointer, timeline count and block count make 3,
        // the heel angle of version 6 makes 4, and the offset count of version 8, which is zero
        // here, makes 5.
        const int record0 = c.version >= 8 ? 5 : c.version >= 6 ? 4 : 3;
        // Version 1 gives 2 + 3 + 3 + 7 = 15 values and version 8 gives 2 + 5 + 10 + 14 = 31. The
        // size must hold before the indexes below are used.
        ASSERT_EQ(v.size(), 2 + record0 + c.recordValues + c.blockValues)
            << "version " << c.version << ": " << qPrintable(v.join(' '));
        EXPECT_EQ(v[0], QStringLiteral("i%1").arg(c.version));
        EXPECT_EQ(v[2 + record0], QStringLiteral("p1001"));
        EXPECT_EQ(v.last(), QLatin1String(c.last)) << "version " << c.version;
    }
}

TEST_F(SceneTimelines, ASavedSceneOpensWithEqualTimelines)
{
    const SampleClips clips = writeSampleClips(dir.path());
    const SampleScene s = buildSampleScene(master, clips);
    // After the looping walk, a block that starts where the walk's passes took the hip.
    appendSampleBlock(master, s.figure, clips.turn, [](MvBlock&) {});
    dzScene->setTime(1600);
    const QStringList before = timelineTable(master);
    // Guards against comparing two empty tables. The 6 stands for the blocks: three on the first
    // figure's timeline, two on the second's and the one appended above.
    ASSERT_EQ(before.size(), 3 + 3 + 6);
    ASSERT_TRUE(save());

    restart();
    EXPECT_EQ(master->figureCount(), 1);
    ASSERT_TRUE(open(scenePath));
    EXPECT_EQ(timelineTable(master), before);
    // The time the scene was saved at is where the panel stands.
    EXPECT_EQ(dzScene->getTime(), 1600);
    // At 4800 ticks a second, 1600 ticks are 333.3 ms, which the panel holds as 333. Going back
    // from 333 ms would give 1598.4 ticks, so the scene time checked above cannot have been worked
    // out from the panel's position.
    EXPECT_EQ(master->position(), 333);
    EXPECT_EQ(master->seekPosition(), 333);
    // Saved again, it writes the same timelines: only the newest timeline data is kept.
    ASSERT_TRUE(save());
    restart();
    ASSERT_TRUE(open(scenePath));
    EXPECT_EQ(timelineTable(master), before);
}

TEST_F(SceneTimelines, BlocksAfterALongSlideKeepTheirOrder)
{
    // Inserted at a playhead that moves on by each block's own length, the turn would land left
    // of the slid walk's centre, before it.
    const SampleClips clips = writeSampleClips(dir.path());
    DzSkeleton* figure = addFigure();
    // A slide is a gap in front of its block. The 1000 ms walk therefore runs from 5000 to 6000
    // with its centre at 5500, while a playhead moved on by the walk's length alone would stand at
    // 1000.
    appendSampleBlock(master, figure, clips.walk, [](MvBlock& b) { b.mSlide = 5000; });
    appendSampleBlock(master, figure, clips.turn, [](MvBlock&) {});
    master->goSeek(0, true, true);
    const QStringList before = timelineTable(master);
    ASSERT_TRUE(save());
    restart();
    ASSERT_TRUE(open(scenePath));
    EXPECT_EQ(timelineTable(master), before);
    ASSERT_EQ(master->layout(1)->blocks().size(), 2);
    EXPECT_EQ(master->layout(1)->blocks()[1]->block()->mName, "Turn_Left_90");
}

TEST_F(SceneTimelines, RecordsOfFiguresNoLongerInTheSceneAreLeftOutWithConsecutiveIds)
{
    const SampleClips clips = writeSampleClips(dir.path());
    DzSkeleton* a = addFigure(QStringLiteral("A"));
    DzSkeleton* b = addFigure(QStringLiteral("B"));
    DzSkeleton* c = addFigure(QStringLiteral("C"));
    for (DzSkeleton* f : {a, b, c})
        appendSampleBlock(master, f, clips.walk, [](MvBlock&) {});
    // Marks C's record, so the test can tell that the values moved together with C when the record
    // before it was left out.
    master->figureRecord(c)->heelAngle = 15;
    delete b; // leaves the scene; the panel keeps its record with no figure
    ASSERT_EQ(master->figureCount(), 4);

    MvMixerSerial serial;
    DzOutFile out;
    serial.save(&out);
    const QStringList v = storedValues(out.takeBlock());
    // Four records are held and three are written: the one of no figure, A and C. C goes from
    // place 3 to place 2 and is written as 1002, not 1003.
    EXPECT_EQ(v[1], QStringLiteral("i3"));
    EXPECT_EQ(v.filter(QRegularExpression(QStringLiteral("^p\\d+$"))),
              (QStringList{"p1000", "p1001", "p1002"}));

    ASSERT_TRUE(save());
    restart();
    ASSERT_TRUE(open(scenePath));
    ASSERT_EQ(master->figureCount(), 3);
    EXPECT_EQ(master->figureRecord(1)->figure->getName(), QStringLiteral("A"));
    EXPECT_EQ(master->figureRecord(2)->figure->getName(), QStringLiteral("C"));
    EXPECT_EQ(master->figureRecord(2)->heelAngle, 15.0f);
    EXPECT_EQ(master->layout(2)->blocks().size(), 1);
}

TEST_F(SceneTimelines, StoredScenesOfEarlierVersionsStillOpen)
{
    // Made by pane_fixture_writer from the sample scene; the clips lie beside them.
    const QString fixtures = QStringLiteral(VIVANTO_PANE_FIXTURES);
    // The stored scenes name their clips by relative paths such as clips/Turn_Left_90.mva, which
    // resolve only from the fixtures directory.
    ScopedCurrentDir here(fixtures);
    struct Expected
    {
        int version;
        float heel[2];
        int offsets[2];
        // the turn block (Figure's second): mirror, position offset x, slide
        bool mirror;
        float posX;
        int slide;
    };
    // What a version does not store must open as its neutral value. Version 4 keeps the mirror but
    // has no position, heel or slide, version 6 adds position and heel, and version 8 adds the
    // slide and one offset for each figure.
    const Expected cases[] = {
        {4, {0, 0}, {0, 0}, true, 0, 0},
        {6, {20, -10}, {0, 0}, true, 5, 0},
        {8, {20, -10}, {1, 1}, true, 5, 400},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.version);
        restart();
        QString error;
        ASSERT_TRUE(open(QStringLiteral("timelines-v%1.dzs").arg(e.version), &error))
            << qPrintable(error);
        ASSERT_EQ(master->figureCount(), 3);
        for (int i = 1; i <= 2; ++i) {
            const MvNode* r = master->figureRecord(i);
            ASSERT_NE(r->figure, nullptr);
            EXPECT_EQ(r->figure->getName(),
                      i == 1 ? QStringLiteral("Figure") : QStringLiteral("Tall"));
            EXPECT_EQ(r->heelAngle, e.heel[i - 1]);
            EXPECT_EQ(r->rotOffsets.size(), e.offsets[i - 1]);
        }
        const QList<MvMasterBlock*>& figureBlocks = master->layout(1)->blocks();
        ASSERT_EQ(figureBlocks.size(), 3);
        ASSERT_EQ(master->layout(2)->blocks().size(), 2);
        const MvBlock& turn = *figureBlocks[1]->block();
        EXPECT_EQ(turn.mName, "Turn_Left_90");
        EXPECT_EQ(turn.mPath, "clips/Turn_Left_90.mva");
        EXPECT_EQ(turn.mSpeed, 0.5f);
        // At half speed the 1200 ms clip takes 1200 / 0.5 = 2400 ms.
        EXPECT_EQ(turn.mLength, 2400);
        EXPECT_EQ(turn.mBlendIn, 250);
        EXPECT_EQ(turn.mFlags, 5u);
        EXPECT_EQ(turn.mInternalBlend, 80);
        EXPECT_EQ(turn.mFacingOffset, 30.0f);
        EXPECT_EQ(turn.mMirror, e.mirror);
        EXPECT_EQ(turn.mPosOffset[0], e.posX);
        EXPECT_EQ(turn.mSlide, e.slide);
        // Every version keeps the looping walk's crop.
        EXPECT_EQ(figureBlocks[2]->block()->mStart, 200);
        EXPECT_EQ(figureBlocks[2]->block()->mLength, 2500);
        EXPECT_EQ(dzScene->getTime(), 1600);
    }
}

TEST_F(SceneTimelines, MissingOrDamagedClipsKeepTheirBlocksAndAreNamedOnce)
{
    // A clip that cannot be read once took its blocks off the timeline without a word, and the
    // next save lost them for good. They stay, play nothing, and save as they were read.
    const SampleClips clips = writeSampleClips(dir.path());
    buildSampleScene(master, clips);
    ASSERT_TRUE(save());
    QFile turn(clips.turn);
    ASSERT_TRUE(turn.open(QIODevice::ReadOnly));
    // The good bytes are kept in memory, because each pass below destroys the clip file and puts
    // it back before it ends.
    const QByteArray turnBytes = turn.readAll();
    turn.close();
    restart();
    ASSERT_TRUE(open(scenePath));
    const QStringList whole = timelineTable(master);
    // The second save needs a path of its own: scenePath must still hold the first save when the
    // next pass opens it.
    const QString again = dir.filePath(QStringLiteral("again.dzs"));
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        // The engine has to forget the clip before its file goes, or opening the scene could find
        // it without reading the file.
        restart();
        if (damaged) {
            ASSERT_TRUE(turn.open(QIODevice::WriteOnly | QIODevice::Truncate));
            turn.write("not a clip at all");
            turn.close();
        } else {
            ASSERT_TRUE(turn.remove());
        }
        DzScriptedPrompts prompts;
        DzPromptsScope scope(&prompts);
        ASSERT_TRUE(open(scenePath));
        // There is one message for the whole open. It names the bad clip once and leaves out the
        // walk, which is still readable.
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Vivanto"));
        EXPECT_EQ(prompts.asked[0].text.count(clips.turn), 1) << qPrintable(prompts.asked[0].text);
        EXPECT_FALSE(prompts.asked[0].text.contains(clips.walk));
        // Every block in its place; the turn's is hatched and names its path.
        const QList<MvMasterBlock*>& blocks = master->layout(1)->blocks();
        ASSERT_EQ(blocks.size(), 3);
        EXPECT_TRUE(mvIsMissingClip(*blocks[1]->block()));
        EXPECT_FALSE(mvIsMissingClip(*blocks[0]->block()));
        EXPECT_EQ(blocks[1]->block()->mName, "Turn_Left_90");
        EXPECT_EQ(blocks[1]->block()->mLength, 2400);
        EXPECT_TRUE(blocks[1]->toolTip().contains(clips.turn)) << qPrintable(blocks[1]->toolTip());
        EXPECT_EQ(blocks[2]->block()->mStart, 200);
        // The walk takes 1000 ms, the turn's slide 400 and the turn 2400, so the third block
        // starts at 3800 ms. It would move if the missing clip's block lost its stored length or
        // slide.
        EXPECT_EQ(blocks[2]->x(), mvMsToPx(1000 + 400 + 2400));
        EXPECT_EQ(master->layout(2)->blocks().size(), 2);
        // Played nothing: where the turn would play, the figure gets no keys; the walk before
        // it plays.
        DzFloatProperty* hipZ = bone(master->figureRecord(1)->figure, "hip")->getZPosControl();
        // The walk plays from 0 to 1000 ms and the turn from 1400 to 3800, so 500 falls in the one
        // and 2500 in the other. The key at 500 proves that this seek and tick do write keys,
        // which gives the missing key at 2500 its meaning.
        for (int ms : {500, 2500}) {
            master->goSeek(ms, true, true);
            tick();
        }
        EXPECT_TRUE(hipZ->hasKeyAt(mvMsToTicks(500)));
        EXPECT_FALSE(hipZ->hasKeyAt(mvMsToTicks(2500)));

        // Saved as read: with the clip back, the second save opens as the first did.
        QString error;
        ASSERT_TRUE(dzSaveScene(again, &error)) << qPrintable(error);
        ASSERT_TRUE(turn.open(QIODevice::WriteOnly | QIODevice::Truncate));
        turn.write(turnBytes);
        turn.close();
        restart();
        // A fresh set of prompts takes the messages from here on, so the one already counted above
        // does not mix with those of the second open.
        DzScriptedPrompts quiet;
        DzPromptsScope quietScope(&quiet);
        ASSERT_TRUE(open(again));
        EXPECT_TRUE(quiet.asked.isEmpty());
        EXPECT_EQ(timelineTable(master), whole);
    }
}

TEST_F(SceneTimelines, AMissingClipComesBackWhenTheLibraryShowsItsFolder)
{
    // The clips get a folder of their own, so the wave can be moved out of the folder the finder
    // will show and still lie in the temporary directory.
    const SampleClips clips = writeSampleClips(dir.filePath(QStringLiteral("clips")));
    buildSampleScene(master, clips);
    ASSERT_TRUE(save());
    restart();
    ASSERT_TRUE(open(scenePath));
    const QStringList whole = timelineTable(master);
    const QString aside = dir.filePath(QStringLiteral("aside.mva"));
    ASSERT_TRUE(QFile::rename(clips.wave, aside));
    restart();
    {
        DzScriptedPrompts prompts;
        DzPromptsScope scope(&prompts);
        ASSERT_TRUE(open(scenePath));
        ASSERT_EQ(prompts.asked.size(), 1);
    }
    // Using value(0) gives null for an empty timeline, which the next line turns into a failed
    // assertion.
    MvMasterBlock* wave = master->layout(2)->blocks().value(0);
    ASSERT_TRUE(wave && mvIsMissingClip(*wave->block()));
    ASSERT_TRUE(QFile::rename(aside, clips.wave));
    // Showing the folder is the only step between the missing block and the found one. The scene
    // is not opened again, and the same wave pointer is checked afterwards, so the block must be
    // mended in place.
    pane->finder()->view()->setFolder(dir.filePath(QStringLiteral("clips")));
    EXPECT_FALSE(mvIsMissingClip(*wave->block()));
    EXPECT_FALSE(wave->toolTip().contains(QStringLiteral("missing")));
    EXPECT_EQ(wave->block()->mDuration, 1500);
    EXPECT_EQ(timelineTable(master), whole);
}

TEST_F(SceneTimelines, AClipFileThatIsNowAnotherClipStillOpensAndPlays)
{
    const SampleClips clips = writeSampleClips(dir.path());
    const SampleScene s = buildSampleScene(master, clips);
    Q_UNUSED(s);
    ASSERT_TRUE(save());
    restart();
    // The wave is now a 200 ms clip: Tall's wave block starts and ends beyond it.
    MvBlock* shorter = buildClip("short", {{0, 0, 99.24f, 0}, {200, 0, 99.24f, 10}},
                                 {{"lShldr", 0, 40, 0, 0, 1}, {"lShldr", 200, 50, 0, 0, 1}});
    ASSERT_TRUE(writeClipFile(shorter->mHandle, QFile::encodeName(clips.wave).toStdString()));
    // The short clip was built in the engine, so a second restart is needed to make the scene read
    // it from the file.
    restart();
    ASSERT_TRUE(open(scenePath));
    MvMasterLayout* tall = master->layout(2);
    ASSERT_EQ(tall->blocks().size(), 2);
    EXPECT_EQ(tall->blocks()[0]->block()->mDuration, 200);
    // The block keeps the 1200 ms it was saved with, although the clip under it now lasts only
    // 200, so playing it asks for times past the clip's end.
    EXPECT_EQ(tall->blocks()[0]->block()->mLength, 1200);
    DzNode* figure = master->figureRecord(2)->figure;
    for (int ms : {1000, 1500, 2199, 2500}) {
        master->goSeek(ms, true, true);
        tick();
        const DzVec3 hip = bone(figure, "hip")->getLocalPos(dzScene->getTime());
        const DzQuat shldr = bone(figure, "lShldr")->getLocalRot(dzScene->getTime());
        EXPECT_TRUE(std::isfinite(hip.x()) && std::isfinite(hip.y()) && std::isfinite(hip.z()));
        // A rotation blended from values outside the clip could lose its unit length or become
        // NaN. Both fail here, since no comparison with NaN holds.
        EXPECT_NEAR(shldr.length(), 1.0, 1e-6) << ms;
    }
}

TEST_F(SceneTimelines, PointersThatDoNotResolveGiveNoFigureAndNoOffset)
{
    // Record 1 names the hip, which is not a figure, and its offset no bone.
    const QByteArray sound = sceneWithSection([](DzOutFile* out) {
        out->writeInt(8);
        out->writeInt(2);
        out->writePointer(nullptr, 1000);
        out->writeFloat(0);
        out->writeInt(0);
        out->writeInt(1);
        out->writeInt(0);
        // This pointer does resolve, but to a bone. The reader must check the kind of the object
        // as well as its presence.
        out->writePointer(dzScene->getNode(0)->getNodeChild(0), 1001); // the hip, not a figure
        out->writeFloat(5);
        out->writeInt(1);
        // The bone is null, yet its four rotation values follow. They must still be read, or the
        // timeline and block counts after them would be taken from the wrong place.
        out->writePointer(nullptr, 10);
        for (double c : {0.0, 0.0, 0.0, 1.0})
            out->writeDouble(c);
        out->writeInt(1);
        out->writeInt(0);
    });
    QString error;
    ASSERT_TRUE(dzLoadSceneBytes(sound, QStringLiteral("s.dzs"), &error)) << qPrintable(error);
    ASSERT_EQ(master->figureCount(), 2);
    EXPECT_EQ(master->figureRecord(1)->figure, nullptr);
    EXPECT_EQ(master->figureRecord(1)->heelAngle, 5.0f);
    EXPECT_TRUE(master->figureRecord(1)->rotOffsets.isEmpty());
}

TEST_F(SceneTimelines, DamagedSectionsRefuseTheFileAndTheOpenSceneStays)
{
    // Writes one version 8 record with one timeline. The number of blocks really written and the
    // number claimed are separate, so each case can make them disagree. A block here is the full
    // 14 values.
    auto records = [](DzOutFile* out, int blocks, int claimedBlocks) {
        out->writeInt(8);
        out->writeInt(1);
        out->writePointer(nullptr, 1000);
        out->writeFloat(0);
        out->writeInt(0);
        out->writeInt(1);
        out->writeInt(claimedBlocks);
        for (int b = 0; b < blocks; ++b) {
            out->writeString(QStringLiteral("x"));
            out->writeString(QStringLiteral("x.mva"));
            out->writeFloat(1);
            for (int i = 0; i < 4; ++i)
                out->writeInt(0);
            out->writeInt(100);
            out->writeFloat(0);
            out->writeBool(false);
            for (int i = 0; i < 3; ++i)
                out->writeFloat(0);
            out->writeInt(0);
        }
    };
    struct Case
    {
        const char* what;
        std::function<void(DzOutFile*)> write;
        const char* reason;
    };
    // The huge count is refused as cut short and not for the block limit, so it is the end of the
    // data that stops it. The limits are passed narrowly: 10001 blocks against 10000, and 3 x 1500
    // = 4500 timelines against 4096, where no single record is over.
    const Case cases[] = {
        {"cut short", [&](DzOutFile* o) { records(o, 1, 2); }, "record 0 is cut short"},
        {"negative count", [&](DzOutFile* o) { records(o, 0, -1); },
         "record 0 holds a negative block count"},
        {"a huge count", [&](DzOutFile* o) { records(o, 1, 0x7fffffff); }, "record 0 is cut short"},
        {"values left over", [&](DzOutFile* o) { records(o, 2, 1); },
         "values follow the last record"},
        {"a value of another type",
         [](DzOutFile* o) {
             o->writeInt(8);
             o->writeInt(1);
             o->writeInt(1000);
         },
         "record 0 holds a value of another type"},
        {"no version", [](DzOutFile*) {}, "the section is cut short"},
        {"version 0",
         [](DzOutFile* o) {
             o->writeInt(0);
             o->writeInt(1);
         },
         "version 0"},
        {"no records",
         [](DzOutFile* o) {
             o->writeInt(8);
             o->writeInt(0);
         },
         "no records"},
        // Each timeline and block read is widgets of kilobytes, for a few bytes each here.
        {"more blocks than a scene holds", [&](DzOutFile* o) { records(o, 10001, 10001); },
         "the scene holds more than 10000 blocks"},
        {"more timelines than a scene holds, over three records",
         [](DzOutFile* o) {
             o->writeInt(8);
             o->writeInt(3);
             for (int r = 0; r < 3; ++r) {
                 o->writePointer(nullptr, 1000 + r);
                 o->writeFloat(0);
                 o->writeInt(0);
                 o->writeInt(1500);
                 for (int l = 0; l < 1500; ++l)
                     o->writeInt(0);
             }
         },
         "the scene holds more than 4096 timelines"},
    };
    const SampleClips clips = writeSampleClips(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes come first because making them clears the scene. The sample timelines built
        // after it are what the failed load must leave alone.
        const QByteArray bytes = sceneWithSection(c.write);
        buildSampleScene(master, clips);
        const QStringList before = timelineTable(master);
        const int nodes = dzScene->getNumNodes();
        QString error;
        EXPECT_FALSE(dzLoadSceneBytes(bytes, QStringLiteral("damaged.dzs"), &error));
        EXPECT_EQ(error, QStringLiteral("Could not open the scene \"damaged.dzs\": it is damaged "
                                        "(MvMixerSerial: %1).")
                             .arg(QLatin1String(c.reason)));
        // The load may touch nothing before the whole section has been checked, even when the
        // fault lies in its last values. The table shows that the timelines are as they were and
        // the node count that the figures are.
        EXPECT_EQ(timelineTable(master), before);
        EXPECT_EQ(dzScene->getNumNodes(), nodes);
    }
}

TEST_F(SceneTimelines, ALaterVersionIsIgnoredWhole)
{
    const QByteArray bytes = sceneWithSection([](DzOutFile* out) {
        // Version 9 is one above the newest known layout, and a string stands where a record count
        // would be. The reader must stop at the version number, since reading on would find a
        // value of another type and refuse the file.
        out->writeInt(9);
        out->writeString(QStringLiteral("whatever version 9 keeps"));
        out->writeInt(-4);
    });
    const SampleClips clips = writeSampleClips(dir.path());
    buildSampleScene(master, clips);
    QString error;
    ASSERT_TRUE(dzLoadSceneBytes(bytes, QStringLiteral("later.dzs"), &error)) << qPrintable(error);
    // As the scene clear left them: the record of no figure only.
    EXPECT_EQ(master->figureCount(), 1);
    EXPECT_EQ(master->layout(0)->blocks().size(), 0);
}

#include "serial_test.moc"
