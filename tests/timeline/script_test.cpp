/*
 * Drives the timeline's script interface, master->script(), with clip files written on the spot,
 * and checks what it gives back: the return value, lastError(), the lengths and the maps in
 * blocks(). A test writes its clips with writeClip and then selects a figure, because insertClip
 * works on the selected figure's timeline and refuses without one. The files live in a temporary
 * folder that belongs to the single test.
 */
#include "panetestutil.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class ScriptEntry : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // Writes a clip file (the builders' clip) and gives its path.
    QString writeClip(const QString& fileName, MvBlock* clip)
    {
        const QString path = dir.filePath(fileName);
        // EXPECT rather than ASSERT, since ASSERT_TRUE returns void and does not compile in a
        // function that returns a QString. A failed write is reported and the path still handed
        // back.
        EXPECT_TRUE(writeClipFile(clip->mHandle, QFile::encodeName(path).toStdString()));
        return path;
    }

    // Removed with its contents when the fixture is destroyed. Google Test builds a new fixture
    // for each test, so the same file names can be written again.
    QTemporaryDir dir;
};

} // namespace

TEST_F(ScriptEntry, InsertClipPutsTheClipAtThePlayheadOfTheSelectedFigure)
{
    const QString walk = writeClip(QStringLiteral("Walk_Forward.mva"), walkClip("w"));
    const QString turn = writeClip(QStringLiteral("Turn_Left_90.mva"), turnClip("t", 90, 1200));
    selectFigure();
    ASSERT_TRUE(master->script()->insertClip(walk)) << qPrintable(master->script()->lastError());
    ASSERT_TRUE(master->script()->insertClip(turn));
    ASSERT_TRUE(master->script()->insertClip(walk));
    EXPECT_TRUE(master->script()->lastError().isEmpty());
    // 1000 + 1200 + 1000 ms. The playhead ends there too: an insert leaves it at the end of the
    // new block, so the next clip lands behind it.
    EXPECT_EQ(master->script()->totalLength(), 3200);
    EXPECT_EQ(master->position(), 3200);

    const QVariantList blocks = master->script()->blocks();
    ASSERT_EQ(blocks.size(), 3);
    const QVariantMap first = blocks[0].toMap();
    QStringList keys = first.keys();
    keys.sort();
    // The whole key set is compared, so a key added to the map or dropped from it fails here.
    EXPECT_EQ(keys, (QStringList{"begin", "blendIn", "cycleOffset", "facingOffset", "flags",
                                 "internalBlend", "length", "mirror", "name", "path", "placement",
                                 "posOffset", "slide", "speed", "start"}));
    EXPECT_EQ(first["name"].toString(), QStringLiteral("Walk_Forward"));
    EXPECT_EQ(first["path"].toString(), walk);
    // A file whose name holds "Walk" gets the shorter blends.
    EXPECT_EQ(first["blendIn"].toInt(), 150);
    EXPECT_EQ(first["internalBlend"].toInt(), 50);
    EXPECT_EQ(blocks[1].toMap()["blendIn"].toInt(), 300);
    EXPECT_EQ(first["flags"].toInt(), 13);
    EXPECT_EQ(first["speed"].toDouble(), 1.0);
    EXPECT_EQ(first["mirror"].toBool(), false);
    EXPECT_EQ(first["posOffset"].toList().size(), 3);
    EXPECT_EQ(first["cycleOffset"].toList().size(), 3);
    EXPECT_NEAR(first["cycleOffset"].toList()[2].toDouble(), 100, 1e-3);
    const QVariantMap third = blocks[2].toMap();
    EXPECT_EQ(third["begin"].toInt(), 2200);
    EXPECT_EQ(third["length"].toInt(), 1000);
    const QVariantList placement = third["placement"].toList();
    ASSERT_EQ(placement.size(), 7);
    // The third block starts where the two before it leave the figure: 100 along z from the first
    // walk, whose cycleOffset z is 100, and 90 degrees from the turn.
    EXPECT_NEAR(placement[2].toDouble(), 100, 1e-3);
    EXPECT_EQ(placement[3].toDouble(), 90);
}

TEST_F(ScriptEntry, BadCallsChangeNothingAndSayWhy)
{
    const QString walk = writeClip(QStringLiteral("Walk_Forward.mva"), walkClip("w"));
    QFile junk(dir.filePath(QStringLiteral("junk.mva")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a clip");
    junk.close();

    // No figure selected.
    EXPECT_FALSE(master->script()->insertClip(walk));
    EXPECT_EQ(master->script()->lastError(), QStringLiteral("No skeleton selected"));
    EXPECT_TRUE(master->script()->blocks().isEmpty());
    EXPECT_EQ(master->script()->totalLength(), 0);

    selectFigure();
    // Taken before the bad paths, so that a failed load which left an entry in the cache would
    // show.
    const int cached = clipCacheSize();
    for (const QString& bad :
         {junk.fileName(), dir.filePath(QStringLiteral("missing.mva")), dir.path(), QString()}) {
        EXPECT_FALSE(master->script()->insertClip(bad)) << qPrintable(bad);
        EXPECT_TRUE(
            master->script()->lastError().contains(QStringLiteral("is not a readable clip")))
            << qPrintable(master->script()->lastError());
    }
    EXPECT_TRUE(master->script()->blocks().isEmpty());
    EXPECT_EQ(master->position(), 0);
    EXPECT_EQ(clipCacheSize(), cached);
    // A good call clears the error.
    EXPECT_TRUE(master->script()->insertClip(walk));
    EXPECT_TRUE(master->script()->lastError().isEmpty());
}

TEST_F(ScriptEntry, TheTimelineFollowsTheSelectedFigure)
{
    const QString walk = writeClip(QStringLiteral("Walk_Forward.mva"), walkClip("w"));
    DzSkeleton* a = selectFigure(QStringLiteral("A"));
    ASSERT_TRUE(master->script()->insertClip(walk));
    DzSkeleton* b = selectFigure(QStringLiteral("B"));
    EXPECT_TRUE(master->script()->blocks().isEmpty());
    // Selecting a bone of a figure acts on that figure's timeline.
    dzScene->setPrimarySelection(bone(a, "lHand"));
    EXPECT_EQ(master->script()->blocks().size(), 1);
    EXPECT_EQ(master->script()->totalLength(), 1000);
    Q_UNUSED(b);
}
