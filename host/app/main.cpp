// dzhost: the host application. Loads the plug-in, shows its panes and actions, and offers the
// scene commands. With --plugin-info it only reports what the plug-in registers.

#include "dzanimationexport.h"
#include "dzapp.h"
#include "dzconsoleprompts.h"
#include "dzcontentmgr.h"
#include "dzheadlessbake.h"
#include "dzheadlessrender.h"
#include "dzhostoptions.h"
#include "dzhostwindow.h"
#include "dzplugin.h"
#include "dzplugininfo.h"
#include "dzpluginloader.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzscripthost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The plug-in of the build tree: lib/ beside the bin/ folder of this program, else where the
// build put it.
QString defaultPluginPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral("../lib/libvivanto.so"));
    if (QFileInfo::exists(beside))
        return QDir::cleanPath(beside);
#ifdef VIVANTO_PLUGIN_BUILD_PATH
    return QStringLiteral(VIVANTO_PLUGIN_BUILD_PATH);
#else
    return QDir::cleanPath(beside);
#endif
}

QString defaultSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .absoluteFilePath(QStringLiteral("dzhost.ini"));
}

// No display to show a window on: the offscreen platform serves runs that need none, and a run
// that shows a window is told where to turn instead of dying in the platform plug-in.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt's notes that the run has no runtime folder of its own, that the offscreen platform cannot
// size a window and that the machine has no sound server (the scene's audio then keeps only its
// state) tell a user nothing about the work; everything else passes.
QtMessageHandler gStandardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
         message == QLatin1String("This plugin does not support propagateSizeHints()") ||
         message == QLatin1String("PulseAudioService: pa_context_connect() failed")))
        return;
    if (gStandardHandler)
        gStandardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// --screenshot: the window as it stands, saved to path; then the window closes.
// The picture is taken once the window has settled: panes fill themselves a moment after they
// are shown (the clip library shows its first folder half a second later), and a picture taken
// before would show them empty or not, depending on how fast the machine is.
int takePicture(DzHostWindow& window, const QString& path)
{
    constexpr int kSettleMs = 1000;
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    QCoreApplication::processEvents();
    int status = 0;
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "dzhost: The picture could not be written to \"%s\".\n",
                     qPrintable(path));
        status = 1;
    }
    window.closeDiscarding();
    return status;
}

int printPluginInfo(const QString& pluginPath)
{
    DzPluginLoader loader;
    if (!loader.load(pluginPath)) {
        std::fprintf(stderr, "dzhost: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    QTextStream out(stdout);
    out << dzPluginInfoText(*loader.getPlugin());
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    DzHostOptions options;
    QString text;
    switch (dzParseHostOptions(args, &options, &text)) {
    case DzHostOptions::Help:
    case DzHostOptions::Version:
        std::fputs(qPrintable(text), stdout);
        return 0;
    case DzHostOptions::Error:
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 2;
    case DzHostOptions::Run:
        break;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hasDisplay()) {
        if (options.needsDisplay()) {
            std::fprintf(stderr, "dzhost: No display was found to show the window on; render "
                                 "without one (dzhost --render SCENE --out FOLDER), take a "
                                 "picture (dzhost --add-figure --screenshot FILE.png), or run "
                                 "the window under Xvfb (xvfb-run -a dzhost).\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    if (options.pluginInfo) {
        QCoreApplication app(argc, argv);
        return printPluginInfo(options.pluginPath.isEmpty() ? defaultPluginPath()
                                                            : options.pluginPath);
    }

    // Qt takes "--plugin X" for one of its own input plug-ins and warns that there is no such
    // one; the host's option is none of its business.
    std::vector<char*> qtArgv;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--plugin") == 0) {
            ++i;
            continue;
        }
        qtArgv.push_back(argv[i]);
    }
    int qtArgc = int(qtArgv.size());
    qtArgv.push_back(nullptr);
    gStandardHandler = qInstallMessageHandler(quietHandler);
    QApplication app(qtArgc, qtArgv.data());
    QCoreApplication::setOrganizationName(QStringLiteral("Vivanto"));
    QCoreApplication::setApplicationName(QStringLiteral("dzhost"));

    auto dz = std::make_unique<DzApp>(options.settingsPath.isEmpty() ? defaultSettingsPath()
                                                                     : options.settingsPath);
    QString content = options.contentPath;
#ifdef VIVANTO_CONTENT_DIR
    if (content.isEmpty())
        content = QStringLiteral(VIVANTO_CONTENT_DIR);
#endif
    if (!content.isEmpty())
        dz->getContentMgr()->setDefaultContentDirectoryPath(content);

    int status = 0;
    {
        // A picture or a render has no one to answer a dialog, which would hold it for ever.
        DzConsolePrompts console;
        std::unique_ptr<DzPromptsScope> consoleScope;
        const bool headless = !options.renderScene.isEmpty() || !options.bakeScene.isEmpty() ||
                              !options.exportScene.isEmpty();
        if (!options.screenshotPath.isEmpty() || headless || options.noWindow)
            consoleScope = std::make_unique<DzPromptsScope>(&console);
        DzHostWindow window;
        dz->setInterface(&window);

        DzPluginLoader loader;
        const QString pluginPath =
            options.pluginPath.isEmpty() ? defaultPluginPath() : options.pluginPath;
        if (loader.load(pluginPath)) {
            window.installPlugin(loader.getPlugin());
        } else {
            std::fprintf(stderr, "dzhost: %s\n", qPrintable(loader.errorString()));
            window.statusBar()->showMessage(loader.errorString());
        }

        if (headless) {
            if (!options.exportScene.isEmpty())
                status = dzRunHeadlessExport(&window, options);
            else if (!options.bakeScene.isEmpty())
                status = dzRunHeadlessBake(&window, options);
            else
                status = dzRunHeadlessRender(&window, options);
        } else {
            // Shown first, so that a warning about the scene stands over the window.
            if (!options.noWindow)
                window.show();
            else
                window.layoutHidden();
            bool sceneOpened = true;
            if (!options.scenePath.isEmpty())
                sceneOpened = window.openScene(options.scenePath);
            if (options.addFigure)
                window.addFigure();

            if (!options.scriptPath.isEmpty()) {
                // A script works on the scene it was given; without it, it has nothing to do.
                DzScriptHost scripts(&window);
                status = sceneOpened ? scripts.runFile(options.scriptPath) : 1;
                const bool goOn = status == 0 && !scripts.quitRequested();
                if (goOn && !options.screenshotPath.isEmpty())
                    status = takePicture(window, options.screenshotPath);
                else if (goOn && !options.noWindow && window.isVisible())
                    status = app.exec();
            } else if (options.screenshotPath.isEmpty()) {
                status = app.exec();
            } else {
                status = takePicture(window, options.screenshotPath);
                // The picture shows the window, but not the scene that was asked for.
                if (!sceneOpened)
                    status = 1;
            }
        }

        // The plug-in's objects go before the scene they watch and the services they call.
        dzScene->clear();
        dz->setInterface(nullptr);
    }
    dz.reset();
    return status;
}
