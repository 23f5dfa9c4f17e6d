#pragma once

class DzHostWindow;
struct DzHostOptions;

// dzhost --render SCENE --out FOLDER [--frames A-B] [--size WxH]: opens the scene in the window
// (which is never shown; the plug-in is installed, so it follows the render as it would in a
// window) and writes FOLDER/SCENENAME_NNNN.png for every frame, through the viewport's camera as
// the settings keep it (or one that frames every figure when none is kept). Progress goes to the
// error output, the number of frames written to the standard output.
//
// Returns the exit status: 0 when every frame was written; 1, after one sentence on the error
// output, for a scene that cannot be read, a folder that cannot be written to, a frame range
// outside the scene's animation range or a size or range that is not one.
int dzRunHeadlessRender(DzHostWindow* window, const DzHostOptions& options);
