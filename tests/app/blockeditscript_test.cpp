/*
 * Runs small scripts in the host and compares what they print, character for character, with a
 * table. The shared setup goes in front of each script, so a case starts from a new figure and two
 * walks, at 0 and at 1000 ms, whatever the other cases did. A script changes the timeline through
 * its calls and prints the blocks with show(), or reads the figure at a frame to see that it
 * followed.
 */
#include "hostrun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Editing the vivTimeline's blocks from scripts in the host, with the sample library's clips:
// the timeline changes as the pointer would change it, and the figure follows.
TEST(BlockEditScripts, ATableOfScriptsPrintWhatTheyShould)
{
    // show() writes a block as name@begin:start-length in milliseconds, with the name cut to four
    // letters; the two walks print as Walk@0:0-1000 Walk@1000:0-1000.
    const char* const setup =
        "App.addFigure();\n"
        "var timeline = App.findObject('MvMaster');\n"
        "var walk = 'vivBlocks/Vivanto/walk/Walk_Forward.mva';\n"
        "var turn = 'vivBlocks/Vivanto/walk/Turn_Left_90.mva';\n"
        "function show() { return timeline.blocks().map(function (b) {\n"
        "    return b.name.slice(0, 4) + '@' + b.begin + ':' + b.start + '-' + b.length;\n"
        "}).join(' '); }\n"
        "timeline.insertClip(walk); timeline.insertClip(walk);\n";
    // Frames run at 30 a second, so frame 75 is 2500 ms, in the third pass of the looped walk, and
    // keys 30, 45 and 60 span the second walk. Requests may be adjusted: an out point of 3100
    // becomes 3000, a slide of -5 leaves block 0 at 0, and a blend of 430 reads back as 425. The
    // mirror case steps to frame 16 and back because 15 is already the current frame.
    const struct
    {
        const char* name;
        const char* source;
        const char* out;
    } cases[] = {
        {"drops, moves and removals keep the blocks in time order",
         "print(timeline.dropClip(turn, 600), show());\n"
         "print(timeline.moveBlock(0, 3000), show());\n"
         "print(timeline.removeBlock(0), show(), timeline.totalLength());",
         "true Walk@0:0-1000 Turn@1000:0-1000 Walk@2000:0-1000\n"
         "true Turn@0:0-1000 Walk@1000:0-1000 Walk@2000:0-1000\n"
         "true Walk@0:0-1000 Walk@1000:0-1000 2000\n"},
        {"crop handles loop a block in whole passes and the figure walks on",
         "print(timeline.setOutPoint(0, 2200), timeline.setOutPoint(0, 3100), show());\n"
         "App.setFrame(75);\n"
         "print(Math.round(App.position('hip', 75)[2]) > 200, timeline.selection());\n"
         "print(timeline.setInPoint(1, 900), show());",
         "true true Walk@0:0-3000 Walk@3000:0-1000\ntrue 0\ntrue Walk@0:0-3000 "
         "Walk@3000:800-1000\n"},
        {"mirroring both selected blocks swaps the arms of the figure",
         "App.setFrame(15);\n"
         "var l = App.rotation('lShldr', 15), r = App.rotation('rShldr', 15);\n"
         "timeline.selectBlocks([1, 0]);\n"
         "print(timeline.setParameter('mirror', true), timeline.selection(),\n"
         "      timeline.blocks().map(function (b) { return b.mirror; }));\n"
         "App.setFrame(16); App.setFrame(15);\n"
         "var ml = App.rotation('lShldr', 15);\n"
         "print(Math.round(ml[0]) == Math.round(r[0]), Math.round(ml[0]) != Math.round(l[0]));",
         "true 1,0 true,true\ntrue true\n"},
        {"a removed block takes its keys with it",
         "App.setFrame(45);\n"
         "print(App.keyFrames('hip'));\n"
         "timeline.removeBlock(1);\n"
         "print(App.keyFrames('hip').length, timeline.totalLength());",
         "30,45,60\n0 1000\n"},
        {"slides and blends",
         "print(timeline.setSlide(1, 500), timeline.setSlide(0, -5), show());\n"
         "print(timeline.setBlendIn(1, 430), timeline.blocks()[1].blendIn);",
         "true true Walk@0:0-1000 Walk@1500:0-1000\ntrue 425\n"},
        {"bad calls say why and change nothing",
         "print(timeline.moveBlock(5, 0), timeline.lastError);\n"
         "print(timeline.setParameter('speed', 50), timeline.lastError);\n"
         "print(timeline.dropClip('no such clip.mva', 0), timeline.lastError, show());",
         "false There is no block 5.\nfalse No block is selected.\nfalse \"no such clip.mva\" is "
         "not a readable clip. Walk@0:0-1000 Walk@1000:0-1000\n"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure, since all of them share the two checks below.
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const HostRun r =
            runScript(dir, QByteArray(setup) + c.source, {}, QStringLiteral("edit.js"));
        // The script's error text goes with both checks, because a script that throws shows up
        // here as a bad status or as output cut short.
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        EXPECT_EQ(r.out.toStdString(), c.out) << qPrintable(r.err);
    }
}
