/*
 * Each row's script is appended to a common setup that adds a figure, finds the timeline and
 * defines a helper to insert clips; the two run as one script in a fresh folder. The rows cover
 * block layout, posing, previews, transport, failed calls, undo, and saving and reopening. They
 * compare printed values, so a script reads back what the timeline did to blocks, keys and frames.
 */
#include "hostrun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The vivTimeline driven by scripts in the host, as a user's script drives it: the panel is
// App.findObject("MvMaster"), the clips come from the sample library in the content folder.
TEST(TimelineScripts, ATableOfScriptsPrintWhatTheyShould)
{
    const char* const setup =
        "App.addFigure();\n"
        "var timeline = App.findObject('MvMaster');\n"
        "function put(clip) {\n"
        "    if (!timeline.insertClip('vivBlocks/Vivanto/' + clip + '.mva'))\n"
        "        throw new Error(timeline.lastError);\n"
        "}\n";
    // Times and frames are linked by the first row: three blocks of 1000 end at 3000 and the scene
    // stands at frame 90, so 1000 is 30 frames. One walk clip carries the hip about 93 along z,
    // hence 0, 47 and 93 at frames 0, 15 and 30. The preview of time 500 is the pose of frame 15,
    // z 46.7, shown while the scene stays at frame 0; after the longer wait z is 0.0 again and the
    // keys are still 0 and 30.
    const struct
    {
        const char* name;
        // App.wait stands where the script needs the host's delayed work to happen, such as a
        // preview appearing or the timeline posing the figure again. Reading straight after the
        // call could still see the state before it.
        const char* source;
        // In the undo row, removeBlock(0) shows up as "Remove vivBlock 1", since the caption
        // counts from 1. After one undo the caption is that of the insertion before it, which
        // shows the removal was a step of its own.
        const char* out;
    } cases[] = {
        {"blocks chain in time and space",
         "put('walk/Walk_Forward'); put('walk/Turn_Left_90'); put('walk/Walk_Forward');\n"
         "var b = timeline.blocks();\n"
         "print(timeline.totalLength(), App.frame(), b.length);\n"
         "print(b.map(function (x) { return x.begin + ':' + x.length; }).join(' '));\n"
         "print(b[1].name, b[1].blendIn, b[2].blendIn, b[2].placement[3], b[0].flags);\n"
         "print(b[0].cycleOffset.map(Math.round), b[0].posOffset, b[0].speed, b[0].mirror);",
         "3000 90 3\n0:1000 1000:1000 2000:1000\nTurn_Left_90 300 150 90 13\n0,0,93 0,0,0 1 "
         "false\n"},
        {"the figure is posed at every frame the time moves to",
         "put('walk/Walk_Forward'); put('walk/Turn_Left_90'); put('walk/Walk_Forward');\n"
         "var z = [];\n"
         "for (var f = 0; f <= 30; f += 15) { App.setFrame(f); "
         "z.push(Math.round(App.position('hip', "
         "f)[2])); }\n"
         "App.setFrame(90);\n"
         "print(z, App.position('hip', 90)[0] > 70, Math.abs(App.rotation('hip', 90)[1] + 90) < "
         "6);",
         "0,47,93 true true\n"},
        {"a preview is shown at the scene's frame and undone",
         "put('walk/Walk_Forward');\n"
         "timeline.goSeek(0);\n"
         "timeline.goSkim(500);\n"
         "App.wait(300);\n"
         "print(App.frame(), App.position('hip', 0)[2].toFixed(1));\n"
         "App.wait(1500);\n"
         "print(App.position('hip', 0)[2].toFixed(1), App.keyFrames('hip'));",
         "0 46.7\n0.0 0,30\n"},
        {"the transport",
         "put('walk/Walk_Forward');\n"
         "timeline.goBack(); print(App.frame());\n"
         "timeline.goForward(); print(App.frame());\n"
         "timeline.goBack(); timeline.goPlay(); App.wait(250);\n"
         "print(Scene.isPlaying(), App.frame() > 0);\n"
         "timeline.goPlay(); print(Scene.isPlaying());\n"
         "print(Scene.isLoopingPlayback()); timeline.goLoop(); print(Scene.isLoopingPlayback());",
         "0\n30\ntrue true\nfalse\ntrue\nfalse\n"},
        {"bad calls say why and change nothing",
         "print(timeline.insertClip('no such clip.mva'), timeline.lastError);\n"
         "print(timeline.insertClip('vivBlocks/Vivanto/walk'), timeline.blocks().length);\n"
         "Scene.setPrimarySelection(null);\n"
         "print(timeline.insertClip('vivBlocks/Vivanto/walk/Walk_Forward.mva'), "
         "timeline.lastError, timeline.totalLength());",
         "false \"no such clip.mva\" is not a readable clip.\nfalse 0\nfalse No skeleton "
         "selected 0\n"},
        // A mistaken removal is undone as itself, not as the figure's Add Figure; the figure
        // deleted and brought back by undo (and by redo of its Add Figure) keeps its timeline.
        {"timeline edits and the figure's own steps undo apart",
         "put('walk/Walk_Forward'); put('walk/Turn_Left_90'); App.wait(200);\n"
         "var before = JSON.stringify(timeline.blocks()), keys = App.keyFrames('hip').length;\n"
         "function same() {\n"
         "    return JSON.stringify(timeline.blocks()) == before && "
         "App.keyFrames('hip').length == keys;\n"
         "}\n"
         "timeline.removeBlock(0);\n"
         "print(UndoStack.getUndoCaption(), timeline.blocks().length);\n"
         "UndoStack.undo();\n"
         "print(same(), UndoStack.getUndoCaption());\n"
         "App.deleteNode('Figure');\n"
         "print(App.figures().length, timeline.blocks().length);\n"
         "UndoStack.undo(); App.wait(100);\n"
         "print(App.figures(), same());\n"
         "while (UndoStack.getUndoCaption() != 'Add Figure') UndoStack.undo();\n"
         "UndoStack.undo(); print(App.figures().length);\n"
         "while (UndoStack.getRedoCaption() != 'Delete Figure') UndoStack.redo();\n"
         "App.wait(100); print(App.figures(), same());",
         "Remove vivBlock 1\ntrue Insert vivBlock\n0 0\nFigure true\n0\nFigure true\n"},
        // The timeline poses the frame a scene opens at again: the same keys, no change.
        {"an opened scene is not changed by what the program does by itself",
         "put('walk/Walk_Forward'); put('walk/Turn_Left_90');\n"
         "App.setFrame(20); App.wait(300);\n"
         "App.saveScene('t.dzs'); App.newScene();\n"
         "App.openScene('t.dzs'); App.wait(2000);\n"
         "print(App.sceneModified(), App.frame(), timeline.totalLength());",
         "false 20 2000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The setup ends with a newline, so the row's source starts on a line of its own.
        const HostRun r =
            runScript(dir, QByteArray(setup) + c.source, {}, QStringLiteral("timeline.js"));
        // Calls that are refused return false and set lastError rather than throw, so the row with
        // bad calls ends with status 0 as well.
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        // The error text is added here too, because a script that stopped early shows up as
        // missing output.
        EXPECT_EQ(r.out.toStdString(), c.out) << qPrintable(r.err);
    }
}
