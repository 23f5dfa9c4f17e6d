#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The command line of dzhost, read without any Qt application object (so --help, --version and
// --plugin-info never need a display).
struct DzHostOptions
{
    enum Outcome {
        Run,     // start the host as the options say
        Help,    // print text on the standard output and exit 0
        Version, // likewise
        Error,   // print text (one sentence and the --help hint) on the error output, exit 2
    };

    bool pluginInfo = false;
    bool addFigure = false;
    // The window is made with every pane and action, but never shown.
    bool noWindow = false;
    QString pluginPath;
    QString settingsPath;
    QString contentPath;
    // A scene to open first (the positional argument).
    QString scenePath;
    QString screenshotPath;
    QString scriptPath;
    // --render SCENE: the scene to render, the output folder and optional frames and size as
    // given (checked when the render starts, against the opened scene).
    QString renderScene;
    QString renderOut;
    QString renderFrames;
    QString renderSize;
    // --bake SCENE --out FILE: the scene whose timelines are baked into keys, and where the baked
    // scene is saved.
    QString bakeScene;
    QString bakeOut;
    // --export SCENE --out FILE [--figure NAME] [--frames A-B]: the scene whose figures' motion
    // is written, the file, the one figure and the frames as given.
    QString exportScene;
    QString exportOut;
    QString exportFigure;
    QString exportFrames;

    // True when the run shows a window that needs a display of its own: not the information, a
    // headless script, render, bake or export, nor a picture (which the offscreen platform can
    // make).
    bool needsDisplay() const;
};

// Reads args (args[0] is the program). Returns the outcome; for Help, Version and Error, *text is
// what to print.
DzHostOptions::Outcome dzParseHostOptions(const QStringList& args, DzHostOptions* options,
                                          QString* text);

// Parses "WxH" (positive, at most 16384 each). False for anything else.
bool dzParseImageSize(const QString& text, QSize* size);
// Parses "A-B" or a single "A" (whole frames, A <= B, not negative). False for anything else.
bool dzParseFrameRange(const QString& text, int* first, int* last);
