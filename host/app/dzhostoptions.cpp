/*
 * Turns an argument list into DzHostOptions and decides whether the run may start. Work goes in
 * stages: syntax errors, then help and version, which end early, then the checks on which options
 * may stand together, and only then the copy into the options, so a refused command line leaves
 * the caller's structure untouched. Frames and sizes are passed on as typed; two small parsers
 * turn such texts into numbers later and write their outputs only on success.
 */
#include "dzhostoptions.h"

#include "dzapptext.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#ifndef DZHOST_VERSION
// Must be a string literal, because the version text is joined from neighbouring literals.
#define DZHOST_VERSION "0"
#endif

namespace {

QString withHint(const QString& sentence)
{
    return DzAppText::optionError().arg(sentence);
}

} // namespace

// The script path is deliberately not among the tests: a script on its own runs beside a shown
// window, and only noWindow makes it headless.
bool DzHostOptions::needsDisplay() const
{
    return !pluginInfo && !noWindow && renderScene.isEmpty() && bakeScene.isEmpty() &&
           exportScene.isEmpty() && screenshotPath.isEmpty();
}

DzHostOptions::Outcome dzParseHostOptions(const QStringList& args, DzHostOptions* options,
                                          QString* text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(DzAppText::hostApplicationVivantoPlug());
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), DzAppText::printVersionExit());
    const QCommandLineOption pluginInfo(QStringLiteral("plugin-info"),
                                        DzAppText::printWhatPlugRegisters());
    const QCommandLineOption plugin(QStringLiteral("plugin"), DzAppText::plugLibraryLoad(),
                                    QStringLiteral("path"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      DzAppText::settingsFileUseDefault(), QStringLiteral("file"));
    const QCommandLineOption content(QStringLiteral("content"), DzAppText::contentFolderWhereClip(),
                                     QStringLiteral("folder"));
    const QCommandLineOption addFigure(QStringLiteral("add-figure"),
                                       DzAppText::startStandardFigureScene());
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        DzAppText::showWindowSavePicture(), QStringLiteral("file"));
    const QCommandLineOption script(QStringLiteral("script"), DzAppText::runScriptJavaScriptOnce(),
                                    QStringLiteral("file.js"));
    const QCommandLineOption noWindow(QStringLiteral("no-window"),
                                      DzAppText::scriptNeverShowWindow());
    const QCommandLineOption render(QStringLiteral("render"), DzAppText::renderScenesFramesPNG(),
                                    QStringLiteral("scene"));
    const QCommandLineOption out(QStringLiteral("out"), DzAppText::renderFolderImagesBake(),
                                 QStringLiteral("path"));
    const QCommandLineOption bake(QStringLiteral("bake"), DzAppText::bakeEveryVivTimelineScene(),
                                  QStringLiteral("scene"));
    const QCommandLineOption exportAnimation(
        QStringLiteral("export"), DzAppText::writeFiguresMotionOver(), QStringLiteral("scene"));
    const QCommandLineOption figure(QStringLiteral("figure"), DzAppText::exportOnlyFigureName(),
                                    QStringLiteral("name"));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    DzAppText::renderFramesRenderDefault(), QStringLiteral("A-B"));
    const QCommandLineOption size(QStringLiteral("size"), DzAppText::renderImageSizePixels(),
                                  QStringLiteral("WxH"));
    parser.addOptions({version, pluginInfo, plugin, settings, content, addFigure, screenshot,
                       script, noWindow, render, out, frames, size, bake, exportAnimation,
                       figure});
    parser.addPositionalArgument(QStringLiteral("scene"), DzAppText::sceneFileOpen(),
                                 QStringLiteral("[scene]"));

    // parse() only records what is wrong. process() would print and end the program by itself,
    // leaving the caller no outcome to act on.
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
    // The refusals below go through this one helper, which fills the text and yields Error in a
    // single expression.
    auto refuse = [&](const QString& sentence) {
        *text = withHint(sentence);
        return DzHostOptions::Error;
    };
    if (positional.size() > 1)
        return refuse(DzAppText::onlyOneSceneFile());
    if (parser.isSet(render) && !positional.isEmpty())
        return refuse(DzAppText::renderNamesSceneItself());
    if (parser.isSet(render) && !parser.isSet(out))
        return refuse(DzAppText::renderNeedsOutFOLDER());
    // The branches are tried in order, export before bake before the rest. With "--export a --out
    // f --bake b" the first branch is taken and refuses the bake, so the bake branch never sees
    // it. --figure gets past this chain only together with --export.
    if (parser.isSet(exportAnimation)) {
        if (!positional.isEmpty())
            return refuse(DzAppText::exportNamesSceneItself());
        if (!parser.isSet(out))
            return refuse(DzAppText::exportNeedsOutFILE());
        // --frames is missing from this list because an export may be limited to a range; the bake
        // list below does contain it.
        if (parser.isSet(render) || parser.isSet(bake) || parser.isSet(script) ||
            parser.isSet(screenshot) || parser.isSet(size) || parser.isSet(noWindow))
            return refuse(DzAppText::exportTakesOnlyOut());
    } else if (parser.isSet(figure)) {
        return refuse(DzAppText::figureGoesExport());
    } else if (parser.isSet(bake)) {
        if (!positional.isEmpty())
            return refuse(DzAppText::bakeNamesSceneItself());
        if (!parser.isSet(out))
            return refuse(DzAppText::bakeNeedsOutFILE());
        if (parser.isSet(render) || parser.isSet(script) || parser.isSet(screenshot) ||
            parser.isSet(frames) || parser.isSet(size) || parser.isSet(noWindow))
            return refuse(DzAppText::bakeTakesOnlyOut());
    } else if (!parser.isSet(render) &&
               (parser.isSet(out) || parser.isSet(frames) || parser.isSet(size))) {
        // Reached only without a render, an export or a bake, so an output path, range or size
        // would have nothing to apply to.
        return refuse(DzAppText::outFramesSizeGo());
    }
    // This check and the next keep --no-window away from a render: without a script this one
    // refuses it, and with a script the next one does.
    if (parser.isSet(noWindow) && !parser.isSet(script))
        return refuse(DzAppText::noWindowGoesScript());
    if (parser.isSet(script) && parser.isSet(render))
        return refuse(DzAppText::scriptCannotCombinedRender());
    if (parser.isSet(noWindow) && parser.isSet(screenshot))
        return refuse(DzAppText::screenshotNeedsWindowLeave());
    if (parser.isSet(render) && parser.isSet(screenshot))
        return refuse(DzAppText::renderCannotCombinedScreenshot());

    // Nothing is refused from here on. value() gives an empty string for an option that was not
    // given, which is how needsDisplay recognises the modes that are not in use.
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
    // --out is one option with three meanings. It lands in renderOut first and then moves to the
    // mode in force: after "--bake a.dzs --out b.dzs", bakeOut holds b.dzs and renderOut is empty
    // again.
    if (parser.isSet(bake)) {
        options->bakeOut = options->renderOut;
        options->renderOut.clear();
    }
    options->exportScene = parser.value(exportAnimation);
    // For an export the frame range moves along with the output, so no render field stays filled
    // in a run that renders nothing.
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

// "1920x1080" gives 1920 by 1080. The pattern admits at most five digits, so toInt cannot
// overflow; "0x10" fits the pattern but fails the range test. *size is left alone on failure.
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

// "12-40" gives 12 and 40, and a single "7" leaves the second capture empty and gives 7 and 7.
// "40-12" is refused. Seven digits at most keep both numbers well within an int, and the outputs
// are written only on success.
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
