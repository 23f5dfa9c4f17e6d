/*
 * Drives the timeline's editing tools by script, in the way a user would reach them: actions are
 * triggered by name, dialogs are worked by a callback while they are open, and questions take
 * their answers from a queue filled beforehand. A shared setup gives the table's scripts short
 * helpers that print the blocks and the recorded prompts. A separate test makes a dialog callback
 * throw and checks that the run ends instead of waiting on the open dialog.
 */
#include "hostrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The timeline's tools driven by scripts in the host: the offset tool takes up a bone posed in the
// Parameters dock, the high-heel dialog is worked while it is open, every timeline action is
// chosen by name, and split, join and crop answer their questions through the prompts.
TEST(TimelineToolScripts, ATableOfScriptsPrintWhatTheyShould)
{
    // Adds no figure, so that one row can run the commands without any; the other rows add their
    // own. show() prints a block as name@begin:start-length, where the last number is an end point
    // within the clip and not the time covered. The second half of a split clip is
    // Dance_Clap@1000:1000-2000: it covers 2000 - 1000 = 1000, and the next block begins at 2000.
    // said() cuts the path off because it depends on the machine.
    const char* const setup =
        "var timeline = App.findObject('MvMaster');\n"
        "function put(clip) {\n"
        "    if (!timeline.insertClip('vivBlocks/Vivanto/' + clip + '.mva'))\n"
        "        throw new Error(timeline.lastError);\n"
        "}\n"
        "function show() {\n"
        "    return timeline.blocks().map(function (b) {\n"
        "        return b.name + '@' + b.begin + ':' + b.start + '-' + b.length; }).join(' ');\n"
        "}\n"
        // The user's own root lies in the test program's data folder: shown as <mine>.
        "function said() {\n"
        "    return Prompts.asked().map(function (p) {\n"
        "        return p.kind + ':' + p.text.replace(/^.*\\/Vivanto\\/My vivBlocks\\//, "
        "'<mine>/');\n"
        "    });\n"
        "}\n";
    // In the offset row, time 500 is frame 15 and 900 is frame 27. The channel is raised by 25 at
    // frame 15, moving on to 900 switches the tool off, and the figure posed again at 500 shows
    // the full 25. At frame 27 the row asks only for more than 20, comparing the pose before and
    // after the offsets are cleared.
    const struct
    {
        // Shown with a failure through SCOPED_TRACE, as the rows share one pair of checks.
        const char* name;
        // Answers must be queued before the call that asks. With an empty queue the first
        // splitBlock() counts as cancelled and leaves the blocks alone. The two names queued for
        // the join are both used up: s_Dance is refused as an original, the question comes again
        // and takes "joined", which is why said() lists three prompts. Putting the pieces of one
        // clip back together asks nothing. App.onModal likewise has to come before the action that
        // opens the dialog.
        const char* source;
        // In the heel row an angle of 30 turns the foot by -30 and the toe by 30, while -10 turns
        // the foot by 10 and leaves the toe at 0; that second angle stays although the dialog was
        // rejected. In the row of actions, 31 keys are frames 0 to 30 of one 1000 long clip after
        // the bake. In the last row an out point of 5000 lies beyond the joined 3000, so the block
        // loops and cannot be cropped; at 2500 it can.
        const char* out;
    } cases[] = {
        {"the offset tool takes up a bone posed in the Parameters dock",
         "App.addFigure(); put('walk/Walk_Forward');\n"
         "timeline.goSeek(500); App.wait(100);\n"
         "App.triggerAction('MvMasterBoneOffsetTool');\n"
         "print(App.findAction('MvMasterBoneOffsetTool').checked, "
         "App.findObject('rotate').checked);\n"
         "App.selectNode('lForeArm');\n"
         "var params = App.findObject('Parameters');\n"
         "var before = params.channelValue('ZRotate');\n"
         "params.setChannel('ZRotate', before + 25);\n"
         "App.wait(150);\n"
         "print(Object.keys(timeline.rotOffsets()));\n"
         "timeline.goSeek(900); App.wait(100);\n"
         "print(App.findAction('MvMasterBoneOffsetTool').checked);\n"
         "var withOffset = App.rotation('lForeArm', 27)[2];\n"
         // Posed again at the tool's frame, the figure shows the hand-made pose.
         "timeline.goSeek(0); App.wait(50); timeline.goSeek(500); App.wait(50);\n"
         "print(Math.round(App.rotation('lForeArm', 15)[2] - before));\n"
         "App.triggerAction('MvMasterBoneOffsetClear');\n"
         "timeline.goSeek(0); App.wait(50); timeline.goSeek(900); App.wait(50);\n"
         "print(JSON.stringify(timeline.rotOffsets()), "
         "withOffset - App.rotation('lForeArm', 27)[2] > 20);",
         "true false\nlForeArm\nfalse\n25\n{} true\n"},
        {"the high-heel dialog, worked while it is open",
         "App.addFigure(); put('walk/Walk_Forward');\n"
         "timeline.goSeek(500); App.wait(100);\n"
         "var foot = App.rotation('lFoot', 15)[0];\n"
         "App.onModal(function (dialog) {\n"
         "    print(dialog.windowTitle, App.findObject('heel angle').value);\n"
         "    App.findObject('heel angle').value = 30; dialog.accept(); });\n"
         "App.triggerAction('MvMasterFootOffset');\n"
         "App.wait(100);\n"
         "print(timeline.heelAngle(), Math.round(App.rotation('lFoot', 15)[0] - foot), "
         "Math.round(App.rotation('lToe', 15)[0]));\n"
         "App.onModal(function (dialog) { App.findObject('heel angle').value = -10; "
         "dialog.reject(); });\n"
         "App.triggerAction('MvMasterFootOffset');\n"
         "App.wait(100);\n"
         "print(timeline.heelAngle(), Math.round(App.rotation('lFoot', 15)[0] - foot), "
         "Math.round(App.rotation('lToe', 15)[0]));",
         "High Heel Rotational Offset 0\n30 -30 30\n-10 10 0\n"},
        {"every timeline action runs when chosen by name",
         "App.addFigure(); put('walk/Walk_Forward');\n"
         "App.onModal(function (dialog) { dialog.accept(); });\n"
         "['MvMasterKeysToBlock', 'MvMasterClearKeys', 'MvMasterTrimTimeline', "
         "'MvMasterSkimming', 'MvMasterHor', 'MvMasterFacing', 'MvMasterIntHor', "
         "'MvMasterMaskFingers', 'MvMasterFootOffset', 'MvMasterBoneOffsetTool', "
         "'MvMasterBoneOffsetClear', 'MvMasterBoneOffsetNone', 'MvMasterBoneOffsetV4_V3', "
         "'MvMasterBoneOffsetV4_A3', 'MvMasterBake'].forEach(function (n) {\n"
         "    Prompts.clear();\n"
         "    var a = App.findAction(n);\n"
         "    var ran = App.triggerAction(n);\n"
         "    print(n, ran, a.checkable ? a.checked : '-', Prompts.asked().map(function (p) "
         "{ return p.kind; }));\n"
         "});\n"
         "print(Object.keys(timeline.rotOffsets()).length, App.keyFrames('hip').length);",
         "MvMasterKeysToBlock true - saveFile\n"
         "MvMasterClearKeys true - question\n"
         "MvMasterTrimTimeline true false \n"
         "MvMasterSkimming true false \n"
         "MvMasterHor true false \n"
         "MvMasterFacing true false \n"
         "MvMasterIntHor true false \n"
         "MvMasterMaskFingers true true \n"
         "MvMasterFootOffset true - \n"
         "MvMasterBoneOffsetTool true true \n"
         "MvMasterBoneOffsetClear true - \n"
         "MvMasterBoneOffsetNone true - \n"
         "MvMasterBoneOffsetV4_V3 true - \n"
         "MvMasterBoneOffsetV4_A3 true - \n"
         "MvMasterBake true - \n"
         "6 31\n"},
        {"without a figure the commands say so",
         "['MvMasterFootOffset', 'MvMasterBoneOffsetTool', 'MvMasterBoneOffsetClear', "
         "'MvMasterBoneOffsetV4_A3'].forEach(function (n) { App.triggerAction(n); });\n"
         "print(said());\n"
         "print(App.findAction('MvMasterBoneOffsetTool').checked, timeline.splitBlock(), "
         "timeline.lastError);",
         "information:No Skeleton Selected,information:No Skeleton Selected,information:No "
         "Skeleton Selected,information:No Skeleton Selected\nfalse false No skeleton "
         "selected\n"},
        {"split, join and crop with their questions and files",
         "App.addFigure(); put('dance/Dance_Clap'); put('walk/Walk_Forward');\n"
         "timeline.goSeek(1000);\n"
         "print(timeline.splitBlock(), timeline.lastError, show());\n"
         "Prompts.answer('Yes');\n"
         "print(timeline.splitBlock(), show());\n"
         "print(timeline.joinBlocks(), timeline.lastError);\n"
         "timeline.selectBlocks([0]);\n"
         "print(timeline.joinBlocks(), show());\n"
         "timeline.selectBlocks([0, 1]);\n"
         "Prompts.clear();\n"
         "Prompts.answer('s_Dance'); Prompts.answer('joined');\n"
         "print(timeline.joinBlocks(), show());\n"
         "print(said());\n"
         "timeline.setOutPoint(0, 5000);\n"
         "print(timeline.cropBlock(), timeline.lastError);\n"
         "timeline.setOutPoint(0, 2500);\n"
         "Prompts.answer('joined'); Prompts.answer('No');\n"
         "print(timeline.cropBlock(), timeline.lastError, show());\n"
         "Prompts.answer('cropped');\n"
         "print(timeline.cropBlock(), show());",
         "false Cancelled. Dance_Clap@0:0-2000 Walk_Forward@2000:0-1000\n"
         "true Dance_Clap@0:0-1000 Dance_Clap@1000:1000-2000 Walk_Forward@2000:0-1000\n"
         "false No vivBlock Selected.\n"
         "true Dance_Clap@0:0-2000 Walk_Forward@2000:0-1000\n"
         "true joined@0:0-3000\n"
         "saveFile:<mine>/unnamed,information:Don't save over originals,saveFile:<mine>/unnamed\n"
         "false Cropping a looping vivBlock is not supported\n"
         "false Cancelled. joined@0:0-2500\n"
         "true cropped@0:0-2500\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps files written by one script away from the next.
        QTemporaryDir dir;
        const HostRun r =
            runScript(dir, QByteArray(setup) + c.source, {}, QStringLiteral("tools.js"));
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        // Compares the whole output, so one extra prompt or a block in the wrong place fails the
        // row.
        EXPECT_EQ(r.out.toStdString(), c.out) << qPrintable(r.err);
    }
}

// A dialog callback that fails closes the dialog and ends the run with status 1.
TEST(TimelineToolScripts, AFailingDialogCallbackEndsTheRun)
{
    QTemporaryDir dir;
    // The callback throws before it calls accept() or reject(), so the script itself never closes
    // the dialog. Triggering the action can only return if the host closes it.
    const HostRun r = runScript(
        dir,
        QByteArray("App.addFigure();\n"
                   "App.onModal(function (dialog) { throw new Error('no such control'); });\n"
                   "App.triggerAction('MvMasterFootOffset');\n"
                   "print('not reached');\n"),
        {}, QStringLiteral("fails.js"), 20000);
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    // The script's own message has to reach the error output, which tells this failure from some
    // other reason for status 1.
    EXPECT_TRUE(r.err.contains(QStringLiteral("no such control"))) << qPrintable(r.err);
    // The print follows the action that opened the dialog; its absence shows the script did not
    // carry on once the dialog was gone.
    EXPECT_FALSE(r.out.contains(QStringLiteral("not reached")));
}
