/*
 * Gives the host's code one class to ask for any text it shows. It has static functions only, so
 * no object is needed and nothing is shared between calls. A caller picks a text by its function,
 * fills in what is left open and passes the string on. The table lookup and the counting texts are
 * inline because they hand an argument to tr(); the others take none and have their literals in
 * dzapptext.cpp.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the host application (its window, menus, dialogs, command line and script calls) shows
// a user (labels, tooltips, help, messages, undo step names), in one place and through Qt's
// translation (context "DzAppText"). Texts with place-holders (%1, ...) come back with them; the
// caller fills them in with arg().
class DzAppText
{
    // Adds a static tr() that looks texts up under this context without making the class a
    // QObject. The macro ends in a private section, so the access label after it is needed.
    // Renaming the context would cut off every existing translation.
    Q_DECLARE_TR_FUNCTIONS(DzAppText)
public:
    // A text of a table marked for translation (QT_TRANSLATE_NOOP("DzAppText", ...)).
    static QString tableText(const char* text) { return tr(text); }
    // Texts that count (their plural forms follow n).
    static QString exportingFrames(int n) { return tr("Exporting %n frame(s)...", nullptr, n); }
    // tr() fills in %n itself but leaves %1, so the caller still needs arg() for the target: n = 3
    // comes back as "Exported 3 frame(s) to %1".
    static QString exportedFramesTo(int n) { return tr("Exported %n frame(s) to %1", nullptr, n); }
    // The "(s)" is meant for catalogues with plural forms, English included; with no translation
    // loaded the user sees it as written.
    static QString renderingFrames(int n) { return tr("Rendering %n frame(s)...", nullptr, n); }
    // n may be 0, for a cancel before the first frame is done; untranslated that reads "Render
    // cancelled after 0 frame(s)".
    static QString renderCancelledAfter(int n)
    {
        return tr("Render cancelled after %n frame(s)", nullptr, n);
    }
    static QString renderedFramesTo(int n) { return tr("Rendered %n frame(s) to %1", nullptr, n); }
    static QString figureCount(int n) { return tr("%n figure(s)", nullptr, n); }

    // From here on no text depends on a count. A new one needs its declaration here and its
    // literal inside tr() in dzapptext.cpp, because Qt's lupdate collects literals and cannot see
    // a text passed in a variable.
    static QString addFigure();
    static QString added();
    static QString animation();
    static QString anotherRenderRunning();
    // The App texts name the failing call through %1, so one text serves several calls; a missing
    // arg() would show the raw "%1" to the script's user.
    static QString appFrameWholeNumber();
    static QString appNodeNotScene();
    static QString appOnModalArgumentNo();
    static QString appThereNoNode();
    static QString audio();
    static QString author();
    static QString autoKey();
    static QString bakeEveryVivTimelineScene();
    static QString bakeNamesSceneItself();
    static QString bakeNeedsOutFILE();
    static QString bakeTakesOnlyOut();
    static QString boneMapFiguresBones();
    static QString byDefault();
    static QString calibrationPoseFrame0();
    static QString cancel();
    static QString cannotMade();
    static QString change();
    static QString changePosition();
    static QString changeProperty();
    static QString changeRotation();
    static QString classes();
    static QString clipCouldNotWritten();
    static QString clipName();
    static QString contentFolderWhereClip();
    static QString couldNotImportAudio();
    static QString currentFrame();
    static QString currentFrameRedTicks();
    static QString deleteNode();
    static QString deleted();
    static QString description();
    static QString diskRefused();
    // Still holds Qt's [*] mark and is fit only for a window title; dzhostCaption() is the bare
    // name for other places.
    static QString dzhost();
    static QString dzhostCaption();
    static QString elementData();
    static QString everyEditKeysChannel();
    static QString exportAnimation();
    static QString exportCancelledNothingWas();
    // A file dialog filter with the same three suffixes that DzAnimationExport::path lists.
    static QString exportFileTypes();
    static QString exportNamesSceneItself();
    static QString exportNeedsOutFILE();
    static QString exportOnlyFigureName();
    static QString exportTakesOnlyOut();
    static QString figureCouldNotAdded();
    static QString figureGoesExport();
    static QString fileLabel();
    static QString fileSays();
    static QString firstFrameAnimationRange();
    static QString firstFramePlayRange();
    static QString folderCannotWritten();
    static QString folderMissing();
    static QString folderOfMissing();
    static QString folderOutNamesScene();
    static QString frame();
    static QString frameSelectionTF();
    static QString frames();
    static QString framesLieOutsideScenes();
    static QString framesMoreThanRender();
    static QString framesNeedAboutMB();
    // Takes the rejected argument as the user typed it, not numbers read from it, since there may
    // be none to read.
    static QString framesWantsFIRSTLAST();
    static QString goEnd();
    static QString goStart();
    static QString hipsTravelScaledFigure();
    static QString hostApplicationVivantoPlug();
    static QString hostObject();
    static QString imageCannotWrittenThere();
    static QString imageCouldNotWritten();
    static QString imageWriterFailed();
    static QString imagesPngJpgBmp();
    static QString importAudio();
    static QString importButton();
    static QString importMotionCapture();
    static QString imported();
    static QString into();
    static QString itIsAFile();
    static QString key();
    static QString keySixChannelsCurrent();
    static QString lastFrameAnimationRange();
    static QString lastFramePlayRange();
    static QString loading();
    static QString loop();
    static QString makes();
    // The menu...() texts carry an & for the mnemonic. Elsewhere use the plain sibling where there
    // is one, such as exportAnimation() for menuExportAnimation(), or the & may show up as a
    // character.
    static QString menuAddFigure();
    static QString menuCreate();
    static QString menuDelete();
    static QString menuEdit();
    static QString menuExportAnimation();
    static QString menuFile();
    static QString menuImportAudio();
    static QString menuImportMotionCapture();
    static QString menuNew();
    static QString menuOpen();
    static QString menuQuit();
    static QString menuRedo();
    static QString menuRedoStep();
    static QString menuRender();
    static QString menuRenderAnimation();
    static QString menuRenderFrame();
    static QString menuSave();
    static QString menuUndo();
    static QString menuUndoStep();
    static QString menuView();
    static QString menuWindow();
    static QString motionCaptureAnimatedCharacters();
    static QString name();
    static QString newScene();
    static QString nextFrame();
    static QString noClipHandleLeft();
    static QString noWindowGoesScript();
    static QString nothingSelected();
    static QString onlyOneSceneFile();
    static QString openScene();
    static QString opened();
    static QString optionError();
    static QString options();
    static QString outFramesSizeGo();
    static QString pNGImagesNumberedAfter();
    static QString paneAction();
    static QString parameters();
    static QString pause();
    static QString play();
    static QString playRangeAgainAgain();
    static QString plugLibraryLoad();
    static QString previousFrame();
    static QString printVersionExit();
    static QString printWhatPlugRegisters();
    static QString putSelectedFigureBack();
    static QString ready();
    static QString recording();
    static QString recordingMark();
    // Without mnemonic or dots, unlike menuRenderAnimation(); renderFrame() and menuRenderFrame()
    // are paired the same way.
    static QString renderAnimation();
    static QString renderCannotCombinedScreenshot();
    static QString renderFolderImagesBake();
    static QString renderFrame();
    static QString renderFramesRenderDefault();
    static QString renderImageSizePixels();
    static QString renderNamesSceneItself();
    static QString renderNeedsOutFOLDER();
    static QString renderScenesFramesPNG();
    static QString rendered();
    static QString rendering();
    static QString restPoseStands();
    static QString restoreFigurePose();
    static QString runScriptJavaScriptOnce();
    // Adds only the unit, so "2.5" gives "2.5 s"; rounding and the decimal sign are up to the
    // caller.
    static QString s();
    // The text is the "Save As..." menu entry with its mnemonic, whatever the name suggests; the
    // plain "Save" entry is menuSave().
    static QString save();
    static QString saveChangesScene();
    static QString saveScene();
    static QString saveSceneAs();
    static QString saved();
    static QString scene();
    // This and sceneCouldNotSaved() take a path but have no place for a reason, so a known cause
    // has to be told separately.
    static QString sceneCouldNotOpened();
    static QString sceneCouldNotSaved();
    static QString sceneData();
    static QString sceneFileOpen();
    static QString sceneHasNoFigure();
    static QString sceneHasNoFigureExport();
    static QString scenesAnimationRangeHolds();
    // The second filter, "All files", lets the user pick a scene whose suffix is not .dzs.
    static QString scenesDzsAllFiles();
    static QString screenshotNeedsWindowLeave();
    static QString scriptCannotCombinedRender();
    static QString scriptNeverShowWindow();
    static QString selected();
    static QString selectedNothing();
    static QString setKey();
    static QString settingsCouldNotWritten();
    static QString settingsFileUseDefault();
    static QString showWindowSavePicture();
    static QString sizeWantsWIDTHxHEIGHTPixels();
    static QString startStandardFigureScene();
    static QString stoppedCtrlCAfter();
    static QString stoppedCtrlCFrames();
    static QString take();
    static QString takeFramesSecondKey();
    static QString text();
    // A complete sentence without place-holders, like thereNoTimelinesBake(), so it can be shown
    // without arg().
    static QString thereNoCaptureImport();
    static QString thereNoTimelinesBake();
    static QString timeBar();
    static QString unnamed();
    static QString untitled();
    static QString up();
    static QString version();
    static QString view();
    static QString viewportTitle();
    static QString wAVAudioWavWave();
    static QString writeFiguresMotionOver();
};
