/*
 * Runs short scripts in the host and compares the exit status and the printed text with what is
 * expected. Two tests walk tables whose rows hold a script and its expected results, and give each
 * row a temporary folder of its own, so a scene or picture saved by one script cannot reach the
 * next. Runs whose script or scene file does not exist follow the error table. The last test saves
 * a scene in one run, reads it in a second, and checks that the second left the folder as it was.
 */
#include "hostrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ScriptRun : HostRun
{
    QString dir;
};

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// compares contents must first check that it got some.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Small scripts and what they print: the App calls, the globals, objects passed both ways.
TEST(Scripts, ATableOfScriptsPrintWhatTheyShould)
{
    // The world position row can be checked by hand. The shin starts at 10,56,22; the hip's 90
    // degree turn takes z 22 to x -22 and x 10 to z 10, and the hip's move adds 5 to x, which
    // gives -17,56,10. The shoulder is at 21,141,-3 with the hip back at 0 on frame 10. On frame 5
    // the hip stands at 45 degrees: x is (16 + 3) * 0.707 + 5, about 18, and z is (16 - 3) *
    // 0.707, about 9.
    const struct
    {
        const char* name;
        const char* source;
        // The whole output, compared exactly, so the last newline counts and a print() without
        // arguments adds an empty line. Numbers follow from the script: frame 12 at 160 ticks a
        // frame is time 1920, and halfway between hip keys 0,0,0 and 10,-4,2 lies 5,-2,1.
        const char* out;
    } cases[] = {
        {"print", "print('a', 1, [1, 2], true, null); print();", "a 1 1,2 true null\n\n"},
        {"figures",
         "print(App.addFigure(), App.addFigure(), App.addFigure('Dancer'));"
         "print(App.figures().join('|'));",
         "Figure Figure 2 Dancer\nFigure|Figure 2|Dancer\n"},
        {"rotation keys and undo",
         "App.addFigure();\n"
         "App.setRotation('Figure/lForeArm', 10, 0, 45, 0);\n"
         "print(App.rotation('lForeArm', 10), App.rotation('lForeArm', 0));\n"
         "print(UndoStack.getUndoCaption(), App.keyFrames('lForeArm'));\n"
         "UndoStack.undo();\n"
         "print(App.rotation('lForeArm', 10), UndoStack.canRedo());",
         "0,45,0 0,45,0\nChange lForeArm Rotation 10\n0,0,0 true\n"},
        {"positions between keys",
         "App.addFigure();\n"
         "App.setPosition('hip', 0, 0, 0, 0); App.setPosition('hip', 10, 10, -4, 2);\n"
         "print(App.position('hip', 5), App.position('Figure', 5));",
         "5,-2,1 0,0,0\n"},
        {"world positions follow the channels the host's way round",
         // X Rotate 30 swings the left leg forward; Y Rotate 90 on the hip turns the figure to
         // its right (+z to -x); the hip's own translation moves everything; between keys the
         // world position follows the interpolated channels.
         "App.addFigure();\n"
         "App.setRotation('lThigh', 0, 30, 0, 0);\n"
         "print(App.worldPosition('lShin', 0).map(Math.round));\n"
         "App.setRotation('hip', 0, 0, 90, 0); App.setPosition('hip', 0, 5, 0, 0);\n"
         "print(App.worldPosition('Figure/lShin', 0).map(Math.round));\n"
         "App.setRotation('hip', 10, 0, 0, 0);\n"
         "print(App.worldPosition('lShldr', 10).map(Math.round), "
         "App.worldPosition('lShldr', 5).map(Math.round));\n"
         "try { App.worldPosition('lShn', 0); } catch (e) { print(e.message); }",
         "10,56,22\n-17,56,10\n21,141,-3 18,141,9\n"
         "App.worldPosition: there is no node \"lShn\".\n"},
        {"names in the selected figure",
         "App.addFigure(); App.addFigure();\n"
         "App.setRotation('Figure 2/lHand', 0, 10, 0, 0);\n"
         "print(App.selectNode('Figure 2'), App.rotation('lHand', 0)[0]);\n"
         "print(App.selectNode('Figure/rFoot'), App.rotation('lHand', 0)[0]);\n"
         "print(App.selectNode('nobody'), Scene.getPrimarySelection().objectName);",
         "true 10\ntrue 0\nfalse rFoot\n"},
        {"time",
         "App.setFrame(12); print(App.frame(), Scene.getTime(), Scene.getTimeStep());\n"
         "App.setPlayRange(5, 40); var r = App.playRange(), a = App.animRange();\n"
         "print(r.first, r.last, a.first, a.last);",
         "12 1920 160\n5 40 0 40\n"},
        {"objects both ways",
         "App.addFigure(); var hand = App.node('Figure/lHand');\n"
         "Scene.setPrimarySelection(hand);\n"
         "print(Scene.getPrimarySelection().objectName, hand.getNodeParent().objectName,\n"
         "      hand.getSkeleton().objectName, Scene.findNode('lHand') === hand);\n"
         "print(App.findObject('SceneTree').chooseNode(App.node('head')),\n"
         "      Scene.getPrimarySelection().getLabel(), App.node('nobody'));",
         "lHand lForeArm Figure true\ntrue head null\n"},
        {"finding panes, actions and objects",
         "print(App.findPane('MvMixerPane') !== null, App.findPane('vivPad') !== null,\n"
         "      App.findPane('NoSuchPane'));\n"
         "print(App.findAction('MvMasterBake') !== null, App.findAction('FileNew').text,\n"
         "      App.findAction('NoSuchAction'));\n"
         "print(App.findObject('Viewport').view(), App.findObject('TimeBar') !== null,\n"
         "      App.findObject('Scene') === null, App.findObject('nothing here'));",
         "true true null\ntrue &New null\nperspective true false null\n"},
        {"scenes and prompts",
         "print(App.openScene('missing.dzs'), App.lastError.indexOf('missing.dzs') > 0);\n"
         "var a = Prompts.asked(); print(a.length, a[0].kind, a[0].caption);\n"
         "App.addFigure(); App.setRotation('lHand', 3, 1, 2, 3);\n"
         "Prompts.clear(); Prompts.answer('saved.dzs');\n"
         "App.findAction('FileSaveAs').trigger();\n"
         "print(Prompts.asked()[0].kind, Prompts.asked()[0].answer);\n"
         "App.newScene(); print(App.figures().length);\n"
         "print(App.openScene('saved.dzs'), App.rotation('Figure/lHand', 3));",
         "false true\n1 warning Open Scene\nsaveFile saved.dzs\n0\ntrue 1,2,3\n"},
        {"waiting lets playback run",
         "App.addFigure(); Scene.play(); App.wait(400); Scene.pause();\n"
         "print(App.frame() > 3, Scene.isPlaying());",
         "true false\n"},
        {"renders",
         "App.addFigure();\n"
         "print(App.renderFrame('still.png', 64, 48), App.renderAnimation('.', 'a', 0, 3, 32, "
         "24));\n"
         "print(App.renderFrame('no/such/folder/x.png'), App.lastError.length > 0);",
         "true 4\nfalse true\n"},
        {"quit ends the script with its status", "print(1); App.quit(0); print(2);", "1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the folder and what the script saved there are removed
        // before the next row starts.
        QTemporaryDir dir;
        const HostRun r = runScript(dir, QString::fromUtf8(c.source));
        // An expectation rather than an assertion: a failing row still has its output compared,
        // and the rows after it still run. The host's error text is shown because it usually
        // explains both failures.
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        EXPECT_EQ(r.out, QString::fromUtf8(c.out));
    }
}

// A script that goes wrong stops there, says where and why in one line, and exits 1.
TEST(Scripts, ErrorsNameTheFileAndLine)
{
    const struct
    {
        const char* name;
        const char* source;
        // What was printed before the script stopped. A syntax error leaves this empty even with a
        // print on the line above it, since the file is parsed as a whole before its first
        // statement runs; a thrown error keeps the earlier prints.
        const char* out;
        const char* err; // follows "script.js:"
        int status;
    } cases[] = {
        {"syntax error", "print(1);\nvar = ;\n", "", "2: SyntaxError", 1},
        {"thrown error", "print('before');\nthrow new Error('boom');\nprint('after');\n",
         "before\n", "2: Error: boom", 1},
        {"unknown name", "\n\nundefinedThing();\n", "", "3: ReferenceError: undefinedThing", 1},
        {"no such node", "App.rotation('nobody', 0);", "",
         "1: Error: App.rotation: there is no node \"nobody\".", 1},
        {"not a frame", "App.addFigure();\nApp.setRotation('lHand', 'soon', 1, 2, 3);", "",
         "2: TypeError: App.setRotation: a frame is a whole number, not \"soon\".", 1},
        {"quit with a status", "print(1); App.quit(3); print(2);", "1\n", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const HostRun r = runScript(dir, QString::fromUtf8(c.source));
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        EXPECT_EQ(r.out, QString::fromUtf8(c.out));
        // An empty text means the row expects no message; only the row that quits with status 3
        // has none, and its error output is left unchecked.
        if (*c.err) {
            // A search rather than a comparison, because text may stand before the file name. For
            // the thrown error the part looked for is "script.js:2: Error: boom".
            EXPECT_TRUE(r.err.contains(QStringLiteral("script.js:") + QString::fromUtf8(c.err)))
                << qPrintable(r.err);
            // Exactly one newline, so a stack trace or a second message after the right one fails
            // too.
            EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << qPrintable(r.err);
        }
    }

    // Shared by the two runs below; neither none.js nor none.dzs is ever created in it.
    QTemporaryDir dir;
    // Calls runHost with its arguments spelled out, because runScript takes the text of a script
    // and here the script file must not exist.
    const HostRun missing =
        runHost({QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                 QStringLiteral("--no-window"), QStringLiteral("--script"),
                 dir.filePath(QStringLiteral("none.js"))});
    EXPECT_EQ(missing.status, 1);
    // The fragment begins inside the message, at the end of the quoted path, so the temporary
    // folder's name does not matter.
    EXPECT_TRUE(missing.err.contains(QStringLiteral("none.js\" cannot be read")))
        << qPrintable(missing.err);

    // A scene that cannot be opened: the script is not run.
    const HostRun badScene =
        runScript(dir, QStringLiteral("print('ran');"), {dir.filePath(QStringLiteral("none.dzs"))});
    EXPECT_EQ(badScene.status, 1);
    EXPECT_TRUE(badScene.out.isEmpty());
    EXPECT_TRUE(badScene.err.contains(QStringLiteral("Could not open the scene")));
}

TEST(Scripts, AScriptThatOnlyReadsChangesNothing)
{
    QTemporaryDir dir;
    // Builds the scene for the second run: one figure, a single lHand key at frame 2 and a play
    // range that ends at 12, all of which the reading script prints again.
    const HostRun make =
        runScript(dir, QStringLiteral("App.addFigure(); App.setRotation('lHand', 2, 5, 6, 7);"
                                      "App.setPlayRange(0, 12); App.saveScene('scene.dzs');"));
    ASSERT_EQ(make.status, 0) << qPrintable(make.err);
    const QString scene = dir.filePath(QStringLiteral("scene.dzs"));
    const QByteArray before = readFile(scene);
    // Without this, two failed reads would give two equal empty arrays and the comparison after
    // the second run would pass for nothing.
    ASSERT_FALSE(before.isEmpty());
    const QFileInfo settings(dir.filePath(QStringLiteral("s.ini")));
    // Taken before the second run. QFileInfo may keep the answer it gave first, which is why the
    // check at the end builds a new one from the path instead of asking this one again.
    const bool hadSettings = settings.exists();

    const HostRun r = runScript(
        dir,
        QStringLiteral("print(App.frame(), App.rotation('Figure/lHand', 2), App.figures(),\n"
                       "      Scene.getNumNodes(), UndoStack.getNumUndoSteps(),\n"
                       "      App.playRange().last, App.keyFrames('Figure/lHand'),\n"
                       "      App.findObject('Parameters').channelValue('XRotate'));"),
        {scene});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    // In order: the scene opens at frame 0, lHand holds 5,6,7 at frame 2, there is one figure, 54
    // nodes and no undo step although a scene was just loaded, the play range ends at 12, the only
    // key is at 2, and the XRotate channel shows 0.
    EXPECT_EQ(r.out, QStringLiteral("0 5,6,7 Figure 54 0 12 2 0\n"));
    // Byte for byte, so saving the scene again with even a small difference would show.
    EXPECT_EQ(readFile(scene), before);
    // The window was never shown: its layout is not saved over the user's.
    EXPECT_EQ(QFileInfo(settings.filePath()).exists(), hadSettings);
    // Two files are the scene and the script; s.ini is the third if the first run left one.
    // Anything else the reading run wrote into the folder makes the count wrong.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), hadSettings ? 3 : 2);
}
