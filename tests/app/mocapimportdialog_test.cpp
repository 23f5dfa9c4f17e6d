// File > Import Motion Capture...: the dialog's summary, its Import button, the clip written into
// the library's folder and shown there as a tile, and a refusal that says why and writes nothing.

#include "bvhbuilder.h"
#include "clipfile.h"
#include "dzapp.h"
#include "dzcontentmgr.h"
#include "dzhostwindow.h"
#include "dzmocapimport.h"
#include "dzpluginloader.h"
#include "dzprompts.h"
#include "dzscene.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Name, parent and offset of thirteen joints, -1 marking the root. A parent is an index into this
// same list and stands before its children: LeftFoot names 2, LeftLeg, which names 1, LeftUpLeg,
// which hangs from Hips. motion() relies on this order and size, so a joint added or moved here
// needs a change there.
std::vector<BvhJoint> skeleton()
{
    return {{"Hips", -1, {0, 0, 0}},          {"LeftUpLeg", 0, {1.5, -1.5, 0}},
            {"LeftLeg", 1, {0, -7, 0}},       {"LeftFoot", 2, {0, -7, 0}},
            {"RightUpLeg", 0, {-1.5, -1.5, 0}}, {"RightLeg", 4, {0, -7, 0}},
            {"RightFoot", 5, {0, -7, 0}},     {"Spine", 0, {0, 2, 0}},
            {"Spine1", 7, {0, 2, 0}},         {"Neck", 8, {0, 3, 0}},
            {"Head", 9, {0, 1.5, 0}},         {"LeftArm", 8, {3, 2.5, 0}},
            {"RightArm", 8, {-3, 2.5, 0}}};
}

// Frames for skeleton(): the root slides 0.1 along x a frame at a height of 17, and joint 2,
// LeftLeg, turns by 2 more each frame while the others stay at zero. Frame 89 of 90 thus has the
// root at x 8.9 and the joint at 178.
std::vector<BvhFrame> motion(int count)
{
    std::vector<BvhFrame> frames(count);
    for (int f = 0; f < count; ++f) {
        frames[f].root = MvVec(0.1 * f, 17, 0);
        // One rotation for each of the 13 joints; the next line writes into entry 2, so the list
        // must have its size first.
        frames[f].zyx.assign(13, MvVec());
        frames[f].zyx[2] = MvVec(0, 0, 2.0 * f);
    }
    return frames;
}

// Hands back the path of the written file. The check is an EXPECT because a googletest ASSERT
// returns without a value and cannot stand in a function that returns one. The QFile closes as it
// goes out of scope, so the text is on the disk before a caller opens the path.
QString writeCapture(const QTemporaryDir& dir, const QString& name, const std::string& text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(text));
    return path;
}

TEST(MocapImportDialog, SummarisesTheClipAndWritesItWithImport)
{
    QTemporaryDir dir;
    const QString capture =
        writeCapture(dir, QStringLiteral("knee.bvh"), bvhText(skeleton(), 1.0 / 60, motion(90)));
    // The clip gets a folder apart from the capture, so the listing below can demand exactly one
    // file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("clips")));
    DzMocapImportDialog dialog;
    dialog.setFolder(dir.filePath(QStringLiteral("clips")));
    ASSERT_TRUE(dialog.setSource(capture)) << qPrintable(dialog.lastError());
    const QString summary = dialog.summaryText();
    // 90 frames have 89 steps between them, and 89 / 60 is 1.483, hence 1.48 s and not 1.5.
    EXPECT_TRUE(summary.contains(QStringLiteral("Take 0 \"Motion\": 90 frames at 60 a second "
                                                "(1.48 s), a key at each.")))
        << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("Bone map \"segments\"")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Up is y, as its rest pose stands.")));
    // No name was given, so the clip takes the capture's base name: knee.bvh becomes knee.mva in
    // the chosen folder.
    EXPECT_EQ(dialog.clipPath(), dir.filePath(QStringLiteral("clips/knee.mva")));
    ASSERT_TRUE(dialog.importButton()->isEnabled());

    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_NE(vivengine::readClipFile(dir.filePath(QStringLiteral("clips/knee.mva")).toStdString()),
              nullptr);
    // Only the clip: no temporary file stays beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("clips")))
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("knee.mva")});

    // A name with a folder in it, or none, cannot be imported.
    dialog.setClipName(QStringLiteral("a/b"));
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    dialog.setClipName(QString());
    EXPECT_FALSE(dialog.importButton()->isEnabled());
}

TEST(MocapImportDialog, AFileOfSeveralTakesStartsWithTheLongestAndOffersTheOthers)
{
    const QString man = QStringLiteral("/usr/share/assimp/models/MDL/MDL (HL1)/man.mdl");
    if (!QFile::exists(man))
        GTEST_SKIP() << "the test models are missing (Debian package assimp-testmodels)";
    QTemporaryDir dir;
    DzMocapImportDialog dialog;
    dialog.setFolder(dir.path());
    ASSERT_TRUE(dialog.setSource(man)) << qPrintable(dialog.lastError());
    EXPECT_EQ(dialog.takeCount(), 6);
    // Nothing has called setTake() yet, so setSource() itself picked take 1.
    EXPECT_EQ(dialog.take(), 1);
    EXPECT_TRUE(dialog.summaryText().startsWith(QStringLiteral("Take 1 \"walk\": 26 frames")))
        << qPrintable(dialog.summaryText());
    EXPECT_TRUE(dialog.summaryText().contains(QStringLiteral("Bone map \"halflife\"")));
    ASSERT_TRUE(dialog.setTake(0));
    EXPECT_TRUE(dialog.summaryText().startsWith(QStringLiteral("Take 0 \"reference\"")))
        << qPrintable(dialog.summaryText());
    ASSERT_TRUE(dialog.setTake(1));
    ASSERT_TRUE(dialog.importClip()) << qPrintable(dialog.lastError());
    // The clip is named after the source file, man.mdl, and not after the take "walk".
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("man.mva"))));
}

TEST(MocapImportDialog, ACaptureThatCannotBeAFigureSaysWhyAndCannotBeImported)
{
    QTemporaryDir dir;
    std::vector<BvhJoint> flat = skeleton();
    // Starts at 1 so the root keeps its -1; every other joint then hangs straight from Hips, which
    // leaves no chain that could be a leg. The joint count stays 13, so motion() still fits.
    for (size_t j = 1; j < flat.size(); ++j)
        flat[j].parent = 0;
    const QString capture =
        writeCapture(dir, QStringLiteral("flat.bvh"), bvhText(flat, 1.0 / 30, motion(10)));
    DzMocapImportDialog dialog;
    dialog.setFolder(dir.path());
    EXPECT_FALSE(dialog.setSource(capture));
    EXPECT_TRUE(dialog.summaryText().startsWith(QStringLiteral("Take 0: the take has no hierarchy")))
        << qPrintable(dialog.summaryText());
    EXPECT_EQ(dialog.lastError(), dialog.summaryText());
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    // Called directly, past the disabled button: the refusal must hold in importClip() too.
    EXPECT_FALSE(dialog.importClip());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("flat.mva"))));
}

// A host window with the plug-in installed, settings and content in a temporary folder, and
// prompts answered from a script instead of by a user.
class MocapImportWindow : public ::testing::Test
{
protected:
    // dzScene is global, so it is emptied here and again in TearDown(). The plug-in is installed
    // last, into a window the application already knows as its interface.
    void SetUp() override
    {
        dzScene->clear();
        ASSERT_TRUE(m_loader.load(QStringLiteral(VIVANTO_PLUGIN_PATH)))
            << qPrintable(m_loader.errorString());
        m_app = std::make_unique<DzApp>(m_dir.filePath(QStringLiteral("dzhost.ini")));
        m_app->getContentMgr()->setDefaultContentDirectoryPath(m_dir.filePath("content"));
        m_window = std::make_unique<DzHostWindow>();
        m_app->setInterface(m_window.get());
        m_window->installPlugin(m_loader.getPlugin());
    }
    void TearDown() override
    {
        m_window->close();
        m_window.reset();
        m_app->setInterface(nullptr);
        m_app.reset();
        dzScene->clear();
    }

    // Finds the tiles by class name, as this test includes no header for their class. It asks
    // isHidden() and not isVisible(): the window is never shown, so isVisible() would be false for
    // each widget and the count 0.
    int tilesShown() const
    {
        int n = 0;
        for (QWidget* w : m_window->findChildren<QWidget*>())
            n += QLatin1String(w->metaObject()->className()) == QLatin1String("MvFinderBlock") &&
                 !w->isHidden();
        return n;
    }

    // Members are destroyed in reverse order, so the folder outlives the application and the
    // window, and so does the loader.
    QTemporaryDir m_dir;
    DzPluginLoader m_loader;
    DzScriptedPrompts m_prompts;
    // Holds a pointer to m_prompts and so has to be declared after it.
    DzPromptsScope m_promptsScope{&m_prompts};
    std::unique_ptr<DzApp> m_app;
    std::unique_ptr<DzHostWindow> m_window;
};

TEST_F(MocapImportWindow, TheClipGoesIntoTheLibraryFolderAndItsTileIsShown)
{
    const QString capture = writeCapture(m_dir, QStringLiteral("knee.bvh"),
                                         bvhText(skeleton(), 1.0 / 60, motion(30)));
    const QString folder = m_dir.filePath(QStringLiteral("library"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(m_window->importMotionCapture(capture, QStringLiteral("Knee Bend"), folder));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Knee Bend.mva"))));
    EXPECT_EQ(tilesShown(), 1);
    EXPECT_TRUE(m_window->statusBar()->currentMessage().startsWith(QStringLiteral("Imported ")));

    // From the menu: the file asked for, then made where the library is.
    bool found = false;
    m_prompts.answers = QStringList{capture};
    for (QAction* a : m_window->getFileMenu()->actions())
        if (a->text() == QStringLiteral("Import &Motion Capture...")) {
            found = true;
            a->trigger();
        }
    ASSERT_TRUE(found);
    // No folder of the user's chosen yet (the window was never shown): the user's own clip
    // folder, made for it, never the sample library that comes with the program.
    EXPECT_EQ(m_window->clipFolder(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                  .absoluteFilePath(QStringLiteral("Vivanto/My vivBlocks")));
    const QString made = QDir(m_window->clipFolder()).filePath(QStringLiteral("knee.mva"));
    EXPECT_TRUE(QFile::exists(made)) << qPrintable(made);
    // No warning so far, so the single one counted after the refusal below must come from it.
    EXPECT_TRUE(m_prompts.ofKind(DzScriptedPrompts::Warning).isEmpty());

    // A refusal is a warning and writes nothing.
    std::vector<BvhJoint> flat = skeleton();
    for (size_t j = 1; j < flat.size(); ++j)
        flat[j].parent = 0;
    const QString bad =
        writeCapture(m_dir, QStringLiteral("flat.bvh"), bvhText(flat, 1.0 / 30, motion(10)));
    EXPECT_FALSE(m_window->importMotionCapture(bad, QString(), folder));
    const QList<DzScriptedPrompts::Prompt> warnings = m_prompts.ofKind(DzScriptedPrompts::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.front().caption, QStringLiteral("Import Motion Capture"));
    EXPECT_TRUE(warnings.front().text.contains(QStringLiteral("no hierarchy")))
        << qPrintable(warnings.front().text);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("flat.mva"))));
}

} // namespace
