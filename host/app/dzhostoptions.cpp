#include "dzhostoptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#ifndef DZHOST_VERSION
#define DZHOST_VERSION "0"
#endif

namespace {

QString withHint(const QString& sentence)
{
    return QStringLiteral("dzhost: %1\nTry 'dzhost --help'.").arg(sentence);
}

} // namespace

bool DzHostOptions::needsDisplay() const
{
    return !pluginInfo && !noWindow && renderScene.isEmpty() && bakeScene.isEmpty() &&
           exportScene.isEmpty() && screenshotPath.isEmpty();
}

DzHostOptions::Outcome dzParseHostOptions(const QStringList& args, DzHostOptions* options,
                                          QString* text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The host application of the Vivanto plug-in: shows, plays, poses and "
                       "renders the figures of a scene, and runs scripts."));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption pluginInfo(QStringLiteral("plugin-info"),
                                        QStringLiteral("Print what the plug-in registers."));
    const QCommandLineOption plugin(QStringLiteral("plugin"),
                                    QStringLiteral("The plug-in library to load."),
                                    QStringLiteral("path"));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("The settings file to use (default: dzhost.ini in the user's "
                       "configuration folder)."),
        QStringLiteral("file"));
    const QCommandLineOption content(
        QStringLiteral("content"),
        QStringLiteral("The content folder, where the clip library's default folders are "
                       "looked for (default: the content/ folder of the source tree)."),
        QStringLiteral("folder"));
    const QCommandLineOption addFigure(
        QStringLiteral("add-figure"),
        QStringLiteral("Start with a standard figure in the scene, selected."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Show the window, save a picture of it to the file and quit (after the "
                       "script, with --script)."),
        QStringLiteral("file"));
    const QCommandLineOption script(
        QStringLiteral("script"),
        QStringLiteral("Run a script (JavaScript) once the plug-in is installed and the scene "
                       "is open; see docs/scripting.md."),
        QStringLiteral("file.js"));
    const QCommandLineOption noWindow(
        QStringLiteral("no-window"),
        QStringLiteral("With --script: never show the window (no display is needed), and quit "
                       "when the script ends."));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("Render the scene's frames to PNG images without a window, then quit."),
        QStringLiteral("scene"));
    const QCommandLineOption out(
        QStringLiteral("out"),
        QStringLiteral("With --render: the folder for the images; with --bake: the scene file "
                       "to write; with --export: the animation file to write."),
        QStringLiteral("path"));
    const QCommandLineOption bake(
        QStringLiteral("bake"),
        QStringLiteral("Bake every vivTimeline of the scene into keyframes over its animation "
                       "range and save the result (--out FILE) without a window, then quit."),
        QStringLiteral("scene"));
    const QCommandLineOption exportAnimation(
        QStringLiteral("export"),
        QStringLiteral("Write the figures' motion over the animation range (--out FILE.glb, "
                       ".gltf or .bvh) without a window, then quit."),
        QStringLiteral("scene"));
    const QCommandLineOption figure(
        QStringLiteral("figure"),
        QStringLiteral("With --export: only the figure of this name."), QStringLiteral("name"));
    const QCommandLineOption frames(
        QStringLiteral("frames"),
        QStringLiteral("With --render: the frames to render (default: the play range); with "
                       "--export: the frames to write (default: the animation range)."),
        QStringLiteral("A-B"));
    const QCommandLineOption size(
        QStringLiteral("size"),
        QStringLiteral("With --render: the image size in pixels (default: 1280x720)."),
        QStringLiteral("WxH"));
    parser.addOptions({version, pluginInfo, plugin, settings, content, addFigure, screenshot,
                       script, noWindow, render, out, frames, size, bake, exportAnimation,
                       figure});
    parser.addPositionalArgument(QStringLiteral("scene"), QStringLiteral("A scene file to open."),
                                 QStringLiteral("[scene]"));

    if (!parser.parse(args)) {
        *text = withHint(parser.errorText());
        return DzHostOptions::Error;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Without an application object Qt cannot name the program.
        *text = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                          QStringLiteral("dzhost"));
        return DzHostOptions::Help;
    }
    if (parser.isSet(version)) {
        *text = QStringLiteral("dzhost " DZHOST_VERSION "\n");
        return DzHostOptions::Version;
    }

    const QStringList positional = parser.positionalArguments();
    auto refuse = [&](const QString& sentence) {
        *text = withHint(sentence);
        return DzHostOptions::Error;
    };
    if (positional.size() > 1)
        return refuse(QStringLiteral("Only one scene file can be opened."));
    if (parser.isSet(render) && !positional.isEmpty())
        return refuse(QStringLiteral("--render names its scene itself; give no other scene."));
    if (parser.isSet(render) && !parser.isSet(out))
        return refuse(QStringLiteral("--render needs --out FOLDER for the images."));
    if (parser.isSet(exportAnimation)) {
        if (!positional.isEmpty())
            return refuse(
                QStringLiteral("--export names its scene itself; give no other scene."));
        if (!parser.isSet(out))
            return refuse(QStringLiteral("--export needs --out FILE (.glb, .gltf or .bvh)."));
        if (parser.isSet(render) || parser.isSet(bake) || parser.isSet(script) ||
            parser.isSet(screenshot) || parser.isSet(size) || parser.isSet(noWindow))
            return refuse(QStringLiteral("--export takes only --out, --figure and --frames (and "
                                         "--plugin, --settings, --content)."));
    } else if (parser.isSet(figure)) {
        return refuse(QStringLiteral("--figure goes with --export."));
    } else if (parser.isSet(bake)) {
        if (!positional.isEmpty())
            return refuse(QStringLiteral("--bake names its scene itself; give no other scene."));
        if (!parser.isSet(out))
            return refuse(QStringLiteral("--bake needs --out FILE for the baked scene."));
        if (parser.isSet(render) || parser.isSet(script) || parser.isSet(screenshot) ||
            parser.isSet(frames) || parser.isSet(size) || parser.isSet(noWindow))
            return refuse(QStringLiteral("--bake takes only --out (and --plugin, --settings, "
                                         "--content)."));
    } else if (!parser.isSet(render) &&
               (parser.isSet(out) || parser.isSet(frames) || parser.isSet(size))) {
        return refuse(QStringLiteral("--out, --frames and --size go with --render (--out also "
                                     "with --bake)."));
    }
    if (parser.isSet(noWindow) && !parser.isSet(script))
        return refuse(QStringLiteral("--no-window goes with --script."));
    if (parser.isSet(script) && parser.isSet(render))
        return refuse(QStringLiteral("--script cannot be combined with --render."));
    if (parser.isSet(noWindow) && parser.isSet(screenshot))
        return refuse(QStringLiteral("--screenshot needs the window; leave out --no-window."));
    if (parser.isSet(render) && parser.isSet(screenshot))
        return refuse(QStringLiteral("--render cannot be combined with --screenshot."));

    options->pluginInfo = parser.isSet(pluginInfo);
    options->addFigure = parser.isSet(addFigure);
    options->pluginPath = parser.value(plugin);
    options->settingsPath = parser.value(settings);
    options->contentPath = parser.value(content);
    options->screenshotPath = parser.value(screenshot);
    options->noWindow = parser.isSet(noWindow);
    options->scriptPath = parser.value(script);
    options->renderScene = parser.value(render);
    options->renderOut = parser.value(out);
    options->renderFrames = parser.value(frames);
    options->renderSize = parser.value(size);
    options->bakeScene = parser.value(bake);
    if (parser.isSet(bake)) {
        options->bakeOut = options->renderOut;
        options->renderOut.clear();
    }
    options->exportScene = parser.value(exportAnimation);
    if (parser.isSet(exportAnimation)) {
        options->exportOut = options->renderOut;
        options->exportFrames = options->renderFrames;
        options->exportFigure = parser.value(figure);
        options->renderOut.clear();
        options->renderFrames.clear();
    }
    if (!positional.isEmpty())
        options->scenePath = positional.constFirst();
    return DzHostOptions::Run;
}

bool dzParseImageSize(const QString& text, QSize* size)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    *size = QSize(w, h);
    return true;
}

bool dzParseFrameRange(const QString& text, int* first, int* last)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,7})(?:-(\\d{1,7}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int a = m.captured(1).toInt();
    const int b = m.captured(2).isEmpty() ? a : m.captured(2).toInt();
    if (b < a)
        return false;
    *first = a;
    *last = b;
    return true;
}
