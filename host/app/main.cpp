// dzhost: the host application. Loads the plug-in, shows its panes and actions, and offers the
// scene commands. With --plugin-info it only reports what the plug-in registers.

#include "dzapp.h"
#include "dzcontentmgr.h"
#include "dzhostprompts.h"
#include "dzhostwindow.h"
#include "dzplugin.h"
#include "dzplugininfo.h"
#include "dzpluginloader.h"
#include "dzscene.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextStream>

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

struct Options
{
    bool pluginInfo = false;
    bool addFigure = false;
    QString pluginPath;
    QString settingsPath;
    QString contentPath;
    QString scenePath;
    QString screenshotPath;
};

// Parses without an application object, so --plugin-info can stay free of any display.
bool parseOptions(const QStringList& args, Options* options, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The host application of the plug-in."));
    parser.addHelpOption();
    const QCommandLineOption pluginInfo(QStringLiteral("plugin-info"),
                                        QStringLiteral("Print what the plug-in registers."));
    const QCommandLineOption plugin(QStringLiteral("plugin"),
                                    QStringLiteral("The plug-in library to load."),
                                    QStringLiteral("path"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("The settings file to use."),
                                      QStringLiteral("file"));
    const QCommandLineOption content(QStringLiteral("content"),
                                     QStringLiteral("The default content folder."),
                                     QStringLiteral("folder"));
    const QCommandLineOption addFigure(
        QStringLiteral("add-figure"),
        QStringLiteral("Start with a standard figure in the scene, selected."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Show the window, save a picture of it to the file and quit."),
        QStringLiteral("file"));
    parser.addOptions({pluginInfo, plugin, settings, content, addFigure, screenshot});
    parser.addPositionalArgument(QStringLiteral("scene"), QStringLiteral("A scene file to open."),
                                 QStringLiteral("[scene]"));
    if (!parser.parse(args)) {
        *error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Without an application object Qt cannot name the program.
        *error = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                           QStringLiteral("dzhost"));
        return false;
    }
    if (parser.positionalArguments().size() > 1) {
        *error = QStringLiteral("Only one scene file can be opened.");
        return false;
    }
    options->pluginInfo = parser.isSet(pluginInfo);
    options->addFigure = parser.isSet(addFigure);
    options->pluginPath = parser.value(plugin);
    options->settingsPath = parser.value(settings);
    options->contentPath = parser.value(content);
    options->screenshotPath = parser.value(screenshot);
    if (!parser.positionalArguments().isEmpty())
        options->scenePath = parser.positionalArguments().constFirst();
    return true;
}

// A run that only takes a picture has no one to answer a dialog, which would hold it for ever:
// warnings go to the error output and no file is ever chosen.
class ConsolePrompts : public DzHostPrompts
{
public:
    void warn(const QString& caption, const QString& text) override
    {
        Q_UNUSED(caption);
        std::fprintf(stderr, "dzhost: %s\n", qPrintable(text));
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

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
    Options options;
    QString error;
    if (!parseOptions(args, &options, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")) ? 0
                                                                                              : 2;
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
        ConsolePrompts console;
        DzHostWindow window;
        if (!options.screenshotPath.isEmpty())
            window.setPrompts(&console);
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

        // Shown first, so that a warning about the scene stands over the window.
        window.show();
        if (!options.scenePath.isEmpty())
            window.openScene(options.scenePath);
        if (options.addFigure)
            window.addFigure();

        if (options.screenshotPath.isEmpty()) {
            status = app.exec();
        } else {
            QCoreApplication::processEvents();
            if (!window.grab().save(options.screenshotPath)) {
                std::fprintf(stderr, "dzhost: cannot write %s\n",
                             qPrintable(options.screenshotPath));
                status = 1;
            }
            window.close();
        }

        // The plug-in's objects go before the scene they watch and the services they call.
        dzScene->clear();
        dz->setInterface(nullptr);
    }
    dz.reset();
    return status;
}
