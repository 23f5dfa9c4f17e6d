// The pad from host scripts: dzhost --no-window --script, as a user runs it.

#include "hostrun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every script starts with a figure and the pad's script object.
const char* const kPrologue =
    "App.addFigure();\n"
    "var pad = App.findObject('vivPadScript');\n"
    "function clip(p) { return pad.contentPath('vivBlocks/Vivanto/' + p); }\n";

} // namespace

// Each row is a complete script: the prologue gives it a figure, `pad` and `clip()`, and the row
// adds its own dots, layers and keys, so rows can be added, dropped or reordered freely. What a
// row checks is the text it prints, which ties together the pad's return values, its state read
// back and the captions on the undo stack.
TEST(PadScripts, ATableOfScriptsPrintWhatTheyShould)
{
    // Sample strokes are built so that the answer can be worked out by hand. In the Preview row x
    // runs from 0 to 120 in steps of 4 past dots at 0 and 100, so the nearest dot changes between
    // 48 and 52 and both clips are named; the 31 samples give 31 requests. In the recorded row x
    // runs to 210 past dots at 0, 100 and 200, so three clips are named.
    const struct
    {
        // Goes only into the failure messages, to tell which row of the table broke.
        const char* name;
        // Runs after kPrologue in the same script. The adjacent literals are joined with nothing
        // between them, so each script line must carry its own \n, and the text must stay within
        // Latin-1 because it is wrapped in QLatin1String.
        const char* source;
        // The exact output, last newline included. `print` puts a space between its arguments and
        // commas between array elements, so a rotation reads "0,40,0". Coordinates lose their
        // fraction towards zero: 80.9 comes back as 80 and -3.5 as -3, not -4. In the actions row
        // each group is result:layers:dots:keys:zoom, so "true:2:0:0:1.00" is the new, empty layer
        // being current, and "true:1:2:1:1.00" after Delete Layer shows the first layer back with
        // its two dots and its key.
        const char* out;
    } cases[] = {
        {"dots from library clips",
         "print(pad.addDot(clip('dance/Dance_Clap.mva'), 0, 0),"
         "      pad.addDot(clip('walk/Walk_Slow.mva'), 80.9, -3.5));\n"
         "var d = pad.dots();\n"
         "print(d.length, d[0].name, d[1].name, d[1].x, d[1].y, d[0].selected, d[1].selected);\n",
         "0 1\n2 Dance Clap Walk Slow 80 -3 false true\n"},
        {"a clip path relative to the content folder, as the timeline takes it",
         "print(pad.addDot('vivBlocks/Vivanto/dance/Dance_Clap.mva', 5, 6), pad.dots()[0].name);\n"
         "print(pad.dots()[0].path === clip('dance/Dance_Clap.mva'));\n",
         "0 Dance Clap\ntrue\n"},
        {"apply and capture",
         "App.setRotation('lForeArm', 0, 0, 40, 0);\n"
         "pad.addDot(clip('idle/Idle_Breathe.mva'), 0, 0);\n"
         "App.setRotation('lForeArm', 0, 0, -10, 0);\n"
         "pad.applyDot(0);\n"
         "print(App.rotation('lForeArm', 0), UndoStack.getUndoCaption());\n"
         "UndoStack.undo();\n"
         "print(App.rotation('lForeArm', 0));\n"
         "pad.captureDot(0);\n"
         "App.setRotation('lForeArm', 0, 0, 25, 0);\n"
         "pad.applyDot(0);\n"
         "print(App.rotation('lForeArm', 0));\n",
         "0,40,0 vivPad Apply Pose\n0,-10,0\n0,-10,0\n"},
        {"a stroke plays the nearest dot's clip on the figure",
         "pad.addDot(clip('dance/Dance_Arms_Wave.mva'), 0, 0);\n"
         "pad.addDot(clip('walk/Walk_Forward.mva'), 100, 0);\n"
         "print(pad.setMode(1), pad.mode());\n"
         "var s = [];\n"
         "for (var i = 0; i <= 30; i++) s.push([i * 4, 0, i * 33]);\n"
         "var r = pad.stroke(s);\n"
         "print(r.ok, r.clips, r.requests);\n"
         "var moved = App.rotation('lShldr', 0).some(function (v) { return Math.abs(v) > 1; });\n"
         "print(moved);\n",
         "true 1\ntrue Dance_Arms_Wave,Walk_Forward 31\ntrue\n"},
        {"layers and dots come back with the scene",
         "pad.addDot(clip('dance/Dance_Twist.mva'), 10, 20);\n"
         "pad.addLayer('Walks');\n"
         "pad.addDot(clip('walk/Turn_Left_90.mva'), -40, 5);\n"
         "pad.addDot(clip('walk/Turn_Right_90.mva'), 40, 5);\n"
         "if (!App.saveScene('pad.dzs')) throw new Error(App.lastError);\n"
         "App.newScene();\n"
         "print(pad.layerNames());\n"
         "App.openScene('pad.dzs');\n"
         "print(pad.layerNames(), pad.currentLayer());\n"
         "print(pad.dots().map(function (d) { return d.name + '@' + d.x; }));\n"
         "pad.selectLayer(0);\n"
         "print(pad.dots().map(function (d) { return d.name + '@' + d.y; }));\n",
         "Layer 1\nLayer 1,Walks 1\nTurn Left 90@-40,Turn Right 90@40\nDance Twist@20\n"},
        {"pointer keys undo and redo from the Edit menu",
         "pad.insertPointerKey(12, 30, 40);\n"
         "print(JSON.stringify(pad.pointerKeys()), UndoStack.getUndoCaption());\n"
         "App.triggerAction('EditUndo');\n"
         "print(pad.pointerKeys().length);\n"
         "App.triggerAction('EditRedo');\n"
         "print(JSON.stringify(pad.pointerKeys()));\n",
         "[{\"frame\":12,\"x\":30,\"y\":40}] vivPad Pointer Key\n0\n"
         "[{\"frame\":12,\"x\":30,\"y\":40}]\n"},
        {"a recorded stroke becomes keys and a clip, and one undo step",
         "pad.addDot(clip('dance/Dance_Arms_Wave.mva'), 0, 0);\n"
         "pad.addDot(clip('dance/Dance_Clap.mva'), 100, 0);\n"
         "pad.addDot(clip('dance/Dance_Twist.mva'), 200, 0);\n"
         "pad.setMode(2);\n"
         "var s = [];\n"
         "for (var i = 0; i <= 30; i++) s.push([i * 7, 0, i * 33]);\n"
         "Prompts.answer('take.mva');\n"
         "var r = pad.stroke(s);\n"
         "print(r.ok, r.clips, r.frames, UndoStack.getUndoCaption());\n"
         "print(App.keyFrames('hip').length, pad.pointerKeys().length,\n"
         "      Prompts.asked()[0].kind, Prompts.asked()[0].answer);\n"
         "App.triggerAction('EditUndo');\n"
         "print(App.keyFrames('hip').length, pad.pointerKeys().length);\n",
         "true Dance_Arms_Wave,Dance_Clap,Dance_Twist 30 vivPading\n"
         "28 29 saveFile take.mva\n"
         "0 0\n"},
        {"every pad action from a script",
         "var vivPad = App.findPane('MvPadPane');\n"
         "pad.addDot(clip('walk/Walk_Forward.mva'), 0, 0);\n"
         "pad.addDot(clip('walk/Walk_Slow.mva'), 120, 60);\n"
         "var names = ['MvPadFillFramesAction', 'MvPadExtendFramesAction',\n"
         "  'MvPadZoomToFitAction', 'MvPadCenterViewAction', 'MvPadResetViewAction',\n"
         "  'MvPadAddLayerAction', 'MvPadRenameLayerAction', 'MvPadDeleteLayerAction',\n"
         "  'MvPadUpdatePoseAction', 'MvPadDeletePoseAction',\n"
         "  'MvPadClearLayerAnimationAction', 'MvPadClearLayerAction'];\n"
         "print(names.map(function (n) { return App.findAction(n).text; }).join('|'));\n"
         "Prompts.answer('Two');\n"
         "Prompts.answer('Second');\n"
         "pad.insertPointerKey(3, 1, 1);\n"
         "var seen = names.map(function (n) {\n"
         "  var ok = App.triggerAction(n);\n"
         "  return ok + ':' + pad.layerNames().length + ':' + pad.dots().length + ':' +\n"
         "    pad.pointerKeys().length + ':' + pad.view().zoom.toFixed(2);\n"
         "});\n"
         "print(seen.join(' '));\n"
         "print(vivPad.fillFrames(), vivPad.extendFrames());\n",
         "Fill Skipped Frames|Extend Frames|Zoom to Fit|Center View|Reset View|Add Layer|"
         "Rename Layer|Delete Layer|Update Selected vivBlock|Delete Selected vivBlock|"
         "Clear Layer Animation|Clear Layer\n"
         "true:1:2:1:1.00 true:1:2:1:1.00 true:1:2:1:0.33 true:1:2:1:0.33 true:1:2:1:1.00 "
         "true:2:0:0:1.00 true:2:0:0:1.00 true:1:2:1:1.00 true:1:2:1:1.00 true:1:1:1:1.00 "
         "true:1:1:0:1.00 true:1:0:0:1.00\n"
         "false false\n"},
        {"what cannot be done says why",
         "print(pad.addDot('no such clip.mva', 0, 0), pad.lastError);\n"
         "pad.addDot(clip('idle/Idle_Breathe.mva'), 0, 0);\n"
         "pad.addDot(clip('idle/Idle_Look_Around.mva'), 50, 0);\n"
         "var r = pad.stroke([[0, 0, 0], [50, 0, 33]]);\n"
         "print(r.ok, r.error);\n"
         "print(pad.setMode(5), pad.mode());\n",
         "-1 \"no such clip.mva\" is no readable vivBlock.\n"
         "false Strokes steer playback in Preview or Record vivBlock, not in Edit.\n"
         "false 0\n"},
    };
    // The checks below are EXPECTs, so a failing row is reported and the remaining rows still run.
    for (const auto& c : cases) {
        // Made inside the loop so that it is removed before the next row starts; a row cannot pass
        // on files an earlier one left behind.
        QTemporaryDir dir;
        const HostRun r = runScript(dir, QLatin1String(kPrologue) + QLatin1String(c.source));
        // Zero is required even of the row about things that cannot be done: a refused pad call
        // answers through its return value, `lastError` or `r.error`, and does not end the script.
        // The error output is added to the message because the status alone does not say what went
        // wrong.
        EXPECT_EQ(r.status, 0) << c.name << "\n" << qPrintable(r.err);
        // The whole output is compared, so a stray extra line fails as surely as a missing one.
        // Both sides are std::string, which lets the test library show a multi-line mismatch as
        // readable text.
        EXPECT_EQ(r.out.toStdString(), std::string(c.out)) << c.name << "\n" << qPrintable(r.err);
    }
}
