/*
 * Returns the user-visible texts of the host application, each looked up through tr() at the time
 * of the call, so a translator installed later shows in the next call but not in strings already
 * handed out. No state is kept and the functions can be called in any order. The English literal
 * is both the fallback and the lookup key, so editing one character of it loses its translation
 * until the catalogues follow. Place-holders come back unfilled; some texts are whole sentences,
 * others are fragments that fill a place-holder of another text.
 */
#include "dzapptext.h"

QString DzAppText::addFigure()
{
    return tr("Add Figure");
}

QString DzAppText::added()
{
    return tr("Added %1");
}

QString DzAppText::animation()
{
    return tr("Animation");
}

QString DzAppText::anotherRenderRunning()
{
    return tr("Another render is running.");
}

// %1 takes the part after "App." and %2 the rejected value: "f" and "1.5" give: App.f: a frame is
// a whole number, not "1.5".
QString DzAppText::appFrameWholeNumber()
{
    return tr("App.%1: a frame is a whole number, not \"%2\".");
}

QString DzAppText::appNodeNotScene()
{
    return tr("App.%1: the node \"%2\" is not in the scene.");
}

QString DzAppText::appOnModalArgumentNo()
{
    return tr("App.onModal: the argument is no function.");
}

QString DzAppText::appThereNoNode()
{
    return tr("App.%1: there is no node \"%2\".");
}

QString DzAppText::audio()
{
    return tr("Audio: %1");
}

// The label is padded to 13 characters, as in classes(), description(), name() and version(), so
// that the values line up in fixed-width output: "Author:" has 7 and takes 6 spaces. A translation
// has to keep its own labels equally wide.
QString DzAppText::author()
{
    return tr("Author:      %1\n");
}

QString DzAppText::autoKey()
{
    return tr("Auto key");
}

QString DzAppText::bakeEveryVivTimelineScene()
{
    // Adjacent literals are joined into one text and one lookup key; the space before the first
    // closing quote keeps "animation" and "range" apart.
    return tr("Bake every vivTimeline of the scene into keyframes over its animation "
              "range and save the result (--out FILE) without a window, then quit.");
}

QString DzAppText::bakeNamesSceneItself()
{
    return tr("--bake names its scene itself; give no other scene.");
}

QString DzAppText::bakeNeedsOutFILE()
{
    return tr("--bake needs --out FILE for the baked scene.");
}

// The accepted options are spelled out in the text, so a change to what --bake accepts has to be
// made here as well.
QString DzAppText::bakeTakesOnlyOut()
{
    return tr("--bake takes only --out (and --plugin, --settings, "
              "--content).");
}

// %2 counts the bones that follow and %3 all bones of the figure, so 20 and 60 read "20 of the
// figure's 60 bones follow the capture."
QString DzAppText::boneMapFiguresBones()
{
    return tr("Bone map \"%1\": %2 of the figure's %3 bones follow the capture.");
}

// A fragment without capital or full stop, because it fits inside a sentence: as %2 of up() it
// gives "Up is Y, by default." The fragments fileSays() and restPoseStands() fit the same place.
QString DzAppText::byDefault()
{
    return tr("by default");
}

QString DzAppText::calibrationPoseFrame0()
{
    return tr("The calibration pose of frame 0 is left out (it jumps %1 degrees "
              "into frame 1).");
}

QString DzAppText::cancel()
{
    return tr("Cancel");
}

// A reason to end a sentence such as folderCannotWritten(), which has its own full stop after %2;
// one here would be doubled. diskRefused(), imageWriterFailed() and itIsAFile() are built alike.
QString DzAppText::cannotMade()
{
    return tr("it cannot be made");
}

// Both words come from the caller, whereas changePosition() and changeRotation() carry theirs in
// the text, where a translation can inflect or reorder them.
QString DzAppText::change()
{
    return tr("Change %1 %2");
}

QString DzAppText::changePosition()
{
    return tr("Change %1 Position");
}

QString DzAppText::changeProperty()
{
    return tr("Change %1");
}

QString DzAppText::changeRotation()
{
    return tr("Change %1 Rotation");
}

QString DzAppText::classes()
{
    return tr("Classes:     %1\n");
}

QString DzAppText::clipCouldNotWritten()
{
    return tr("The clip \"%1\" could not be written: %2.");
}

QString DzAppText::clipName()
{
    return tr("Clip name:");
}

QString DzAppText::contentFolderWhereClip()
{
    return tr("The content folder, where the clip library's default folders are "
              "looked for (default: the content/ folder of the source tree).");
}

// dzImportAudio() fills this with the two-string form of arg(), which replaces both in one pass.
// Chained arg() calls would go wrong for a file named "a%2.wav": the reason would land inside the
// name as well.
QString DzAppText::couldNotImportAudio()
{
    return tr("Could not import the audio \"%1\": %2.");
}

QString DzAppText::currentFrame()
{
    return tr("The current frame");
}

QString DzAppText::currentFrameRedTicks()
{
    return tr("The current frame; red ticks mark the selected node's keys");
}

QString DzAppText::deleteNode()
{
    return tr("Delete %1");
}

QString DzAppText::deleted()
{
    return tr("Deleted %1");
}

QString DzAppText::description()
{
    return tr("Description: %1\n");
}

QString DzAppText::diskRefused()
{
    return tr("the disk refused it");
}

// Qt replaces [*] in a window title with the modified mark while the window is flagged as
// modified, and drops it otherwise. A translation must keep it, as setWindowModified() has nothing
// to show without it.
QString DzAppText::dzhost()
{
    return tr("%1[*] - dzhost");
}

QString DzAppText::dzhostCaption()
{
    return tr("dzhost");
}

QString DzAppText::elementData()
{
    return tr("element data");
}

QString DzAppText::everyEditKeysChannel()
{
    return tr("On: every edit keys the channel at the current frame. Off: channels without keys "
              "take the value for all time.");
}

QString DzAppText::exportAnimation()
{
    return tr("Export Animation");
}

// DzAnimationExport::run() leaves its error empty on a cancel, so the words for that case have to
// come from elsewhere than the error.
QString DzAppText::exportCancelledNothingWas()
{
    return tr("Export cancelled; nothing was written");
}

// Qt's file dialogs split this at ";;" into three filters and take the patterns from the brackets.
// A translation may change the words but not the separators or the patterns.
QString DzAppText::exportFileTypes()
{
    return tr("glTF 2.0 binary (*.glb);;glTF 2.0 (*.gltf);;BVH motion capture (*.bvh)");
}

QString DzAppText::exportNamesSceneItself()
{
    return tr("--export names its scene itself; give no other scene.");
}

QString DzAppText::exportNeedsOutFILE()
{
    return tr("--export needs --out FILE (.glb, .gltf or .bvh).");
}

QString DzAppText::exportOnlyFigureName()
{
    return tr("With --export: only the figure of this name.");
}

QString DzAppText::exportTakesOnlyOut()
{
    return tr("--export takes only --out, --figure and --frames (and "
              "--plugin, --settings, --content).");
}

QString DzAppText::figureCouldNotAdded()
{
    return tr("The figure could not be added");
}

QString DzAppText::figureGoesExport()
{
    return tr("--figure goes with --export.");
}

QString DzAppText::fileLabel()
{
    return tr("File:");
}

QString DzAppText::fileSays()
{
    return tr("as the file says");
}

QString DzAppText::firstFrameAnimationRange()
{
    return tr("First frame of the animation range");
}

QString DzAppText::firstFramePlayRange()
{
    return tr("First frame of the play range");
}

QString DzAppText::folderCannotWritten()
{
    return tr("The folder \"%1\" cannot be written to: %2.");
}

// Names the missing folder itself, while folderOfMissing() names a file whose parent folder is
// missing. Passing a file path here would tell the user that the file is a folder.
QString DzAppText::folderMissing()
{
    return tr("The folder \"%1\" does not exist.");
}

QString DzAppText::folderOfMissing()
{
    return tr("The folder of \"%1\" does not exist.");
}

QString DzAppText::folderOutNamesScene()
{
    return tr("\"%1\" is a folder; --out names the scene file to write.");
}

QString DzAppText::frame()
{
    return tr("Frame");
}

// In a Qt menu the part after the tab is drawn in the shortcut column. It only shows the F; the
// text by itself binds no key.
QString DzAppText::frameSelectionTF()
{
    return tr("Frame Selection\tF");
}

QString DzAppText::frames()
{
    return tr("%1: %2 (%3 frames)");
}

// The requested range comes first, then the scene's: 0, 120, 0 and 89 give "The frames 0-120 lie
// outside the scene's frames 0-89."
QString DzAppText::framesLieOutsideScenes()
{
    return tr("The frames %1-%2 lie outside the scene's frames %3-%4.");
}

// %1 counts the frames %2-%3 with both ends, so 0-89 goes with 90. The limit comes in as %4, which
// keeps the text right when the limit changes.
QString DzAppText::framesMoreThanRender()
{
    return tr("The %1 frames %2-%3 are more than a render takes (%4 at most); "
              "render them in parts.");
}

// The need is %2 and the free space %4, both in MB so that they compare directly, with the place
// on the disk as %3 between them. Swapped numbers would still read as a plausible sentence, so the
// argument order matters.
QString DzAppText::framesNeedAboutMB()
{
    return tr("The %1 frames need about %2 MB and the disk of \"%3\" has %4 MB "
              "free; the render stopped after the first frame.");
}

QString DzAppText::framesWantsFIRSTLAST()
{
    return tr("--frames wants FIRST-LAST in whole frames, like 0-89, not "
              "\"%1\".");
}

QString DzAppText::goEnd()
{
    return tr("Go to the end");
}

QString DzAppText::goStart()
{
    return tr("Go to the start");
}

QString DzAppText::hipsTravelScaledFigure()
{
    return tr("The hip's travel is scaled by %1 to the figure.");
}

QString DzAppText::hostApplicationVivantoPlug()
{
    return tr("The host application of the Vivanto plug-in: shows, plays, poses and "
              "renders the figures of a scene, and runs scripts.");
}

QString DzAppText::hostObject()
{
    return tr("host object");
}

// %2 is the suffix without its dot, which the text supplies: "tga" gives ".tga" files, while
// ".tga" would show two dots.
QString DzAppText::imageCannotWrittenThere()
{
    return tr("The image \"%1\" cannot be written: there is no writer for \".%2\" "
              "files.");
}

QString DzAppText::imageCouldNotWritten()
{
    return tr("The image \"%1\" could not be written: %2.");
}

QString DzAppText::imageWriterFailed()
{
    return tr("the image writer "
              "failed");
}

QString DzAppText::imagesPngJpgBmp()
{
    return tr("Images (*.png *.jpg *.bmp);;All files (*)");
}

// dzImportAudio() names its undo step with this and DzAudioSwapUndo returns it as its description,
// so a new wording changes both. menuImportAudio() is the separate menu form with mnemonic and
// dots.
QString DzAppText::importAudio()
{
    return tr("Import Audio");
}

QString DzAppText::importButton()
{
    return tr("Import");
}

QString DzAppText::importMotionCapture()
{
    return tr("Import Motion Capture");
}

QString DzAppText::imported()
{
    return tr("Imported %1");
}

QString DzAppText::into()
{
    return tr("Into:");
}

QString DzAppText::itIsAFile()
{
    return tr("it is a file");
}

QString DzAppText::key()
{
    return tr("Key %1");
}

QString DzAppText::keySixChannelsCurrent()
{
    return tr("Key the six channels at the current frame as they are");
}

QString DzAppText::lastFrameAnimationRange()
{
    return tr("Last frame of the animation range");
}

QString DzAppText::lastFramePlayRange()
{
    return tr("Last frame of the play range");
}

QString DzAppText::loading()
{
    return tr("Loading %1");
}

QString DzAppText::loop()
{
    return tr("Loop");
}

QString DzAppText::makes()
{
    return tr("Makes:");
}

// The & makes the next letter the menu mnemonic. addFigure() is the same text without it, for uses
// where the mark has no meaning.
QString DzAppText::menuAddFigure()
{
    return tr("Add &Figure");
}

QString DzAppText::menuCreate()
{
    return tr("&Create");
}

QString DzAppText::menuDelete()
{
    return tr("&Delete");
}

QString DzAppText::menuEdit()
{
    return tr("&Edit");
}

QString DzAppText::menuExportAnimation()
{
    return tr("&Export Animation...");
}

QString DzAppText::menuFile()
{
    return tr("&File");
}

QString DzAppText::menuImportAudio()
{
    return tr("Import &Audio...");
}

QString DzAppText::menuImportMotionCapture()
{
    return tr("Import &Motion Capture...");
}

QString DzAppText::menuNew()
{
    return tr("&New");
}

QString DzAppText::menuOpen()
{
    return tr("&Open...");
}

QString DzAppText::menuQuit()
{
    return tr("&Quit");
}

QString DzAppText::menuRedo()
{
    return tr("&Redo");
}

// Qt reads an & in the inserted step name as a mnemonic too, so a step called "Cut & Paste" needs
// its & doubled before it goes into %1.
QString DzAppText::menuRedoStep()
{
    return tr("&Redo %1");
}

QString DzAppText::menuRender()
{
    return tr("&Render");
}

QString DzAppText::menuRenderAnimation()
{
    return tr("Render &Animation...");
}

QString DzAppText::menuRenderFrame()
{
    return tr("Render &Frame...");
}

QString DzAppText::menuSave()
{
    return tr("&Save");
}

QString DzAppText::menuUndo()
{
    return tr("&Undo");
}

// With importAudio() as the step the entry reads "Undo Import Audio". menuUndo() is the form
// without a step, since an empty %1 would leave a trailing space here.
QString DzAppText::menuUndoStep()
{
    return tr("&Undo %1");
}

QString DzAppText::menuView()
{
    return tr("&View");
}

QString DzAppText::menuWindow()
{
    return tr("&Window");
}

// The first filter holds its patterns parted by spaces, so files of all these types are listed
// together; ";;" starts the second. A further readable type needs its pattern here, or it is
// listed only under "All files".
QString DzAppText::motionCaptureAnimatedCharacters()
{
    return tr("Motion capture and animated characters (*.bvh *.fbx *.glb *.gltf *.dae *.ase *.x "
              "*.mdl *.smd *.md5anim);;All files (*)");
}

QString DzAppText::name()
{
    return tr("Name:        %1\n");
}

QString DzAppText::newScene()
{
    return tr("New scene");
}

QString DzAppText::nextFrame()
{
    return tr("Next frame");
}

QString DzAppText::noClipHandleLeft()
{
    return tr("No clip handle is left.");
}

QString DzAppText::noWindowGoesScript()
{
    return tr("--no-window goes with --script.");
}

QString DzAppText::nothingSelected()
{
    return tr("Nothing selected");
}

QString DzAppText::onlyOneSceneFile()
{
    return tr("Only one scene file can be opened.");
}

QString DzAppText::openScene()
{
    return tr("Open Scene");
}

QString DzAppText::opened()
{
    return tr("Opened %1");
}

// Wraps a finished sentence that brings its own full stop and has its place-holders filled
// already. With figureGoesExport() it gives "dzhost: --figure goes with --export." and the hint on
// a second line.
QString DzAppText::optionError()
{
    return tr("dzhost: %1\nTry 'dzhost --help'.");
}

QString DzAppText::options()
{
    return tr("%1 Options");
}

QString DzAppText::outFramesSizeGo()
{
    return tr("--out, --frames and --size go with --render (--out also "
              "with --bake).");
}

QString DzAppText::pNGImagesNumberedAfter()
{
    return tr("PNG images, numbered after the name given (*.png);;All files (*)");
}

QString DzAppText::paneAction()
{
    return tr("pane action");
}

QString DzAppText::parameters()
{
    return tr("Parameters");
}

QString DzAppText::pause()
{
    return tr("Pause");
}

QString DzAppText::play()
{
    return tr("Play");
}

QString DzAppText::playRangeAgainAgain()
{
    return tr("Play the range again and again");
}

QString DzAppText::plugLibraryLoad()
{
    return tr("The plug-in library to load.");
}

QString DzAppText::previousFrame()
{
    return tr("Previous frame");
}

QString DzAppText::printVersionExit()
{
    return tr("Print the version and exit.");
}

QString DzAppText::printWhatPlugRegisters()
{
    return tr("Print what the plug-in registers.");
}

QString DzAppText::putSelectedFigureBack()
{
    return tr("Put the selected figure back into its rest pose at the current time.");
}

QString DzAppText::ready()
{
    return tr("Ready");
}

QString DzAppText::recording()
{
    return tr("Recording");
}

// The escape is a filled circle. It keeps the source in plain ASCII, while tr() decodes the
// literal as UTF-8, so the compiler has to encode narrow literals that way for the circle to
// appear.
QString DzAppText::recordingMark()
{
    return tr("\u25CF REC");
}

QString DzAppText::renderAnimation()
{
    return tr("Render Animation");
}

QString DzAppText::renderCannotCombinedScreenshot()
{
    return tr("--render cannot be combined with --screenshot.");
}

// One help text for three meanings of --out: a folder with --render, but a file with --bake and
// --export. folderOutNamesScene() is the message for a folder given where a scene file is wanted.
QString DzAppText::renderFolderImagesBake()
{
    return tr("With --render: the folder for the images; with --bake: the scene file "
              "to write; with --export: the animation file to write.");
}

QString DzAppText::renderFrame()
{
    return tr("Render Frame");
}

// The two modes default to different ranges: with a play range of 10-20 inside an animation range
// of 0-89, the text promises 11 frames for --render and 90 for --export.
QString DzAppText::renderFramesRenderDefault()
{
    return tr("With --render: the frames to render (default: the play range); with "
              "--export: the frames to write (default: the animation range).");
}

// The default size is written into the text and not passed in, so it has to be kept equal to the
// size really used.
QString DzAppText::renderImageSizePixels()
{
    return tr("With --render: the image size in pixels (default: 1280x720).");
}

QString DzAppText::renderNamesSceneItself()
{
    return tr("--render names its scene itself; give no other scene.");
}

QString DzAppText::renderNeedsOutFOLDER()
{
    return tr("--render needs --out FOLDER for the images.");
}

QString DzAppText::renderScenesFramesPNG()
{
    return tr("Render the scene's frames to PNG images without a window, then quit.");
}

QString DzAppText::rendered()
{
    return tr("Rendered %1");
}

QString DzAppText::rendering()
{
    return tr("Rendering");
}

QString DzAppText::restPoseStands()
{
    return tr("as its rest pose stands");
}

QString DzAppText::restoreFigurePose()
{
    return tr("Restore Figure Pose");
}

QString DzAppText::runScriptJavaScriptOnce()
{
    return tr("Run a script (JavaScript) once the plug-in is installed and the scene "
              "is open; see docs/scripting.md.");
}

QString DzAppText::s()
{
    return tr("%1 s");
}

QString DzAppText::save()
{
    return tr("Save &As...");
}

QString DzAppText::saveChangesScene()
{
    return tr("Save changes to the scene?");
}

QString DzAppText::saveScene()
{
    return tr("Save Scene");
}

QString DzAppText::saveSceneAs()
{
    return tr("Save Scene As");
}

QString DzAppText::saved()
{
    return tr("Saved %1");
}

QString DzAppText::scene()
{
    return tr("Scene");
}

QString DzAppText::sceneCouldNotOpened()
{
    return tr("The scene \"%1\" could not be opened.");
}

QString DzAppText::sceneCouldNotSaved()
{
    return tr("The scene could not be saved to \"%1\".");
}

QString DzAppText::sceneData()
{
    return tr("scene data");
}

QString DzAppText::sceneFileOpen()
{
    return tr("A scene file to open.");
}

// Quotes the name that matched no figure; sceneHasNoFigureExport() is for a scene without any,
// where there is no name to quote.
QString DzAppText::sceneHasNoFigure()
{
    return tr("The scene has no figure named \"%1\".");
}

QString DzAppText::sceneHasNoFigureExport()
{
    return tr("The scene has no figure to export.");
}

// Gives the time step beside the count because one depends on the other: for the same range,
// halving the step about doubles the frames. The user can thus shorten the range or coarsen the
// step to get under %3.
QString DzAppText::scenesAnimationRangeHolds()
{
    return tr("The scene's animation range holds %1 frames at its time step of "
              "%2 ticks; a bake takes at most %3.");
}

QString DzAppText::scenesDzsAllFiles()
{
    return tr("Scenes (*.dzs);;All files (*)");
}

// A picture of the window needs it shown, which --no-window rules out, so the text names the
// option to drop.
QString DzAppText::screenshotNeedsWindowLeave()
{
    return tr("--screenshot needs the window; leave out --no-window.");
}

QString DzAppText::scriptCannotCombinedRender()
{
    return tr("--script cannot be combined with --render.");
}

QString DzAppText::scriptNeverShowWindow()
{
    return tr("With --script: never show the window (no display is needed), and quit "
              "when the script ends.");
}

// With selectedNothing() as %1 this reads "Selected: nothing", which is why that fragment is
// lower-case. nothingSelected() is the form that stands alone.
QString DzAppText::selected()
{
    return tr("Selected: %1");
}

QString DzAppText::selectedNothing()
{
    return tr("nothing");
}

QString DzAppText::setKey()
{
    return tr("Set Key");
}

QString DzAppText::settingsCouldNotWritten()
{
    return tr("The settings could not be written to %1");
}

QString DzAppText::settingsFileUseDefault()
{
    return tr("The settings file to use (default: dzhost.ini in the user's "
              "configuration folder).");
}

QString DzAppText::showWindowSavePicture()
{
    return tr("Show the window, save a picture of it to the file and quit (after the "
              "script, with --script).");
}

// The limit of 16384 is part of the text, unlike the one in framesMoreThanRender(), so it has to
// be changed here along with the check. %1 quotes the argument as typed, for example "640*360".
QString DzAppText::sizeWantsWIDTHxHEIGHTPixels()
{
    return tr("--size wants WIDTHxHEIGHT in pixels (up to 16384 each), like "
              "640x360, not \"%1\".");
}

QString DzAppText::startStandardFigureScene()
{
    return tr("Start with a standard figure in the scene, selected.");
}

// For output that is written whole or not at all, so the frames already done leave no file.
// stoppedCtrlCFrames() is the counterpart for separate images, where the finished ones stay.
QString DzAppText::stoppedCtrlCAfter()
{
    return tr("Stopped by Ctrl+C after %1 frames; \"%2\" was not "
              "written.");
}

QString DzAppText::stoppedCtrlCFrames()
{
    return tr("Stopped by Ctrl+C: %1 frames written to %2, each "
              "whole.");
}

QString DzAppText::take()
{
    return tr("Take:");
}

// arg() goes by number, not by place, so the frame count is the fifth argument although it stands
// third. No space parts %1 and %2, so a non-empty %2 must bring its own. "1", "", 30, 4 and 120
// give "Take 1: 120 frames at 30 a second (4 s), a key at each."
QString DzAppText::takeFramesSecondKey()
{
    return tr("Take %1%2: %5 frames at %3 a second (%4 s), a key at each.");
}

// Only lays out a row of four columns, two spaces apart, with its line end. The columns line up
// only if the caller pads the values.
QString DzAppText::text()
{
    return tr("%1  %2  %3  %4\n");
}

QString DzAppText::thereNoCaptureImport()
{
    return tr("There is no capture to import.");
}

QString DzAppText::thereNoTimelinesBake()
{
    return tr("There are no timelines to bake: the plug-in is not loaded.");
}

QString DzAppText::timeBar()
{
    return tr("Time Bar");
}

QString DzAppText::unnamed()
{
    return tr("unnamed");
}

QString DzAppText::untitled()
{
    return tr("Untitled");
}

QString DzAppText::up()
{
    return tr("Up is %1, %2.");
}

QString DzAppText::version()
{
    return tr("Version:     %1 (%2)\n");
}

QString DzAppText::view()
{
    return tr("View");
}

QString DzAppText::viewportTitle()
{
    return tr("%1 - frame %2");
}

QString DzAppText::wAVAudioWavWave()
{
    return tr("WAV audio (*.wav *.wave);;All files (*)");
}

// The three file types are also named in exportNeedsOutFILE() and exportFileTypes(), so a further
// type has to be added to each of them.
QString DzAppText::writeFiguresMotionOver()
{
    return tr("Write the figures' motion over the animation range (--out FILE.glb, "
              ".gltf or .bvh) without a window, then quit.");
}
