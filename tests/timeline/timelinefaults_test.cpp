#include "panetestutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class TimelineFaults : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        walk = dir.filePath(QStringLiteral("Walk_Forward.mva"));
        ASSERT_TRUE(writeClipFile(walkClip("w")->mHandle, QFile::encodeName(walk).toStdString()));
    }
    QTemporaryDir dir;
    QString walk;
};

} // namespace

TEST_F(TimelineFaults, AScriptSlideFallsOnThePointersPixelsAsADragWould)
{
    selectFigure();
    ASSERT_TRUE(master->insertClip(walk));
    ASSERT_TRUE(master->insertClip(walk));
    const struct
    {
        int asked, kept;
    } cases[] = {{512, 500}, {500, 500}, {524, 500}, {525, 525}, {-30, 0}, {10, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(master->setSlide(1, c.asked));
        EXPECT_EQ(master->blocks()[1].toMap()["slide"].toInt(), c.kept) << c.asked;
    }
}

TEST_F(TimelineFaults, ANewSceneStartsThePlayheadAtZero)
{
    selectFigure();
    ASSERT_TRUE(master->insertClip(walk));
    ASSERT_TRUE(master->insertClip(walk));
    master->goSeek(1500);
    tick();
    ASSERT_EQ(master->position(), 1500);

    dzScene->clear(); // File > New
    EXPECT_EQ(master->position(), 0);
    EXPECT_EQ(master->seekPosition(), 0);
    selectFigure(QStringLiteral("Other"));
    ASSERT_TRUE(master->insertClip(walk));
    EXPECT_EQ(master->blocks()[0].toMap()["begin"].toInt(), 0);
    EXPECT_EQ(master->totalLength(), 1000);
}

TEST_F(TimelineFaults, TheJoinButtonIsSpelledRight)
{
    EXPECT_EQ(master->joinButton()->toolTip(), QStringLiteral("Join Two vivBlocks"));
}
