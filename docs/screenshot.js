// Poses the scene that the README's picture of the window shows. From the repository's top
// folder:
//   build/bin/dzhost --settings build/readme.ini --script docs/screenshot.js --screenshot build/window.png
// and then copy build/window.png over docs/window.png.
App.addFigure();
var timeline = App.findObject("MvMaster");
if (!timeline.insertClip("content/vivBlocks/Vivanto/mocap/jumps.mva"))
    throw new Error("the sample clip could not be put on the timeline: " + timeline.lastError);
App.wait(300);                       // the timeline trims the scene's range after an edit
App.setFrame(96);
App.selectNode("lForeArm");
var view = App.findObject("Viewport");
view.setView("perspective");
view.frameSelection();
view.zoom(-1);
