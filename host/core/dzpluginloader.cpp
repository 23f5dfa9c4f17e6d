/*
 * Takes a plug-in library from a path to registered class factories in stages: open the file,
 * resolve both exports, compare the SDK version, fetch the definition, register. load() first
 * drops the previous plug-in, and a stage that refuses the library leaves through fail(), which
 * stores the text and keeps the loader empty. m_registered holds just the factories this loader
 * added to the registry; unload() and the rollback inside load() both work from that list.
 */
#include "dzpluginloader.h"

#include "dzclassfactory.h"
#include "dzcoretext.h"
#include "dzplugin.h"

#include <QFileInfo>
#include <QLibrary>

DzPluginLoader::DzPluginLoader() = default;

DzPluginLoader::~DzPluginLoader()
{
    unload();
}

bool DzPluginLoader::isSDKVersionSupported(quint32 version)
{
    // With the host at 0x02000100, 0x02000000 passes, 0x02000101 is too new, and 0x01FFFFFF fails
    // on its top byte.
    return (version >> 24) == (DZ_SDK_VERSION >> 24) && version <= DZ_SDK_VERSION;
}

QString DzPluginLoader::versionText(quint32 version)
{
    // 0x02000100 prints as 2000100, so it is padded to eight digits; toUpper() covers the digits
    // but not the 0x prefix.
    return QStringLiteral("0x") +
           QString::number(version, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

bool DzPluginLoader::fail(const QString& reason)
{
    m_error = DzCoreText::cannotLoadPlug().arg(m_path, reason);
    m_plugin = nullptr;
    return false;
}

bool DzPluginLoader::load(const QString& path)
{
    unload();
    m_error.clear();
    m_sdkVersion = 0;
    m_path = path;

    if (!QFileInfo::exists(path))
        return fail(DzCoreText::fileDoesNotExist());
    // Keep the library mapped for the life of the process (see the class comment).
    // A bare file name would make the dynamic loader search its library path instead of taking
    // the file that was named.
    m_library = std::make_unique<QLibrary>(QFileInfo(path).absoluteFilePath());
    m_library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_library->load())
        return fail(m_library->errorString());

    auto sdkVersion = reinterpret_cast<DzGetSDKVersionFunc>(m_library->resolve("getSDKVersion"));
    if (!sdkVersion)
        return fail(DzCoreText::doesNotExportGetSDKVersion());
    auto definition =
        reinterpret_cast<DzGetPluginDefinitionFunc>(m_library->resolve("getPluginDefinition"));
    if (!definition)
        return fail(DzCoreText::doesNotExportGetPluginDefinition());

    // Checked before definition() runs, so an unsupported plug-in is never asked for its objects.
    // The number is kept on refusal, for getSDKVersion().
    m_sdkVersion = sdkVersion();
    if (!isSDKVersionSupported(m_sdkVersion))
        return fail(DzCoreText::wasBuiltSDKVersion().arg(versionText(m_sdkVersion),
                                                         versionText(DZ_SDK_VERSION)));

    DzPlugin* plugin = definition();
    if (!plugin)
        return fail(DzCoreText::getPluginDefinitionGaveNoDefinition());

    for (DzClassFactory* factory : plugin->getClassFactories()) {
        // Asked before registerFactory(), since afterwards the registry holds the factory either
        // way.
        const bool known = DzClassFactory::getFactories().contains(factory);
        if (!DzClassFactory::registerFactory(factory)) {
            const QString name = factory ? factory->getClassName() : QString();
            const QString guid = factory ? factory->getGUID().toString() : QString();
            for (DzClassFactory* f : m_registered)
                DzClassFactory::unregisterFactory(f);
            m_registered.clear();
            return fail(DzCoreText::classCannotRegisteredNo().arg(name, guid));
        }
        // A factory registered by someone else (the same library loaded twice) stays theirs.
        if (!known)
            m_registered.append(factory);
    }
    // Set last, so isLoaded() turns true only once every factory is registered.
    m_plugin = plugin;
    return true;
}

void DzPluginLoader::unload()
{
    for (DzClassFactory* f : m_registered)
        DzClassFactory::unregisterFactory(f);
    m_registered.clear();
    m_plugin = nullptr;
}
