#pragma once

class DzHostWindow;
struct DzHostOptions;

// dzhost --bake SCENE --out BAKED.dzs: opens the scene in the window (never shown; the plug-in is
// installed as in a window), has the plug-in's timeline panel (the object named "MvMaster") bake
// every timeline into keys over the scene's animation range (its slot bakeTimelines), and saves
// the scene to BAKED.dzs, whose keys play the same motion without the plug-in. Progress goes to
// the error output (from the panel's bakeProgress(done, total) signal), the frames baked and the
// file to the standard output.
//
// Returns the exit status: 0 when the baked scene was saved; 1, after one sentence on the error
// output, for a scene that cannot be read, a run without the plug-in, or a file that cannot be
// written (the file that was there stays as it was).
int dzRunHeadlessBake(DzHostWindow* window, const DzHostOptions& options);
