#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class DzClassFactory;
class DzPlugin;
class QLibrary;

// Loads one plug-in library and makes its classes known to the host.
//
// A library is accepted when it opens, exports getSDKVersion and getPluginDefinition (C
// linkage), reports an SDK version this host supports (isSDKVersionSupported) and gives a
// definition. Its factories are then registered in the process-wide factory registry
// (DzClassFactory::registerFactory), so the scene reader and the main window create its objects
// by GUID and class name. If any factory cannot be registered (a class name or GUID another
// plug-in already uses) the library is refused and none of its factories stays registered.
//
// Every refusal gives false and an error text that names the library. The library stays in
// memory after a refusal and after the loader is destroyed: objects it made may outlive the
// loader, and unmapping their code under them would crash. unload() drops the factories only.
class DzPluginLoader
{
public:
    DzPluginLoader();
    ~DzPluginLoader();

    DzPluginLoader(const DzPluginLoader&) = delete;
    DzPluginLoader& operator=(const DzPluginLoader&) = delete;

    // Loads the library at path; a loader holds one plug-in, so a second call first unloads the
    // first. True on success.
    bool load(const QString& path);
    // Unregisters the factories registered by load(); the plug-in is then no longer usable
    // through the registry. Without a loaded plug-in, does nothing.
    void unload();

    bool isLoaded() const { return m_plugin != nullptr; }
    // The reason of the last refusal; empty after a success.
    QString errorString() const { return m_error; }
    QString getLibraryPath() const { return m_path; }
    // The definition, or null when nothing is loaded. Not owned.
    DzPlugin* getPlugin() const { return m_plugin; }
    // The version the library reported, 0 when none was read.
    quint32 getSDKVersion() const { return m_sdkVersion; }

    // Same major version as DZ_SDK_VERSION and not newer than it: a plug-in built against an
    // older revision of the SDK only calls what this host has; a newer one may not.
    static bool isSDKVersionSupported(quint32 version);
    // "0x02000100".
    static QString versionText(quint32 version);

private:
    bool fail(const QString& reason);

    std::unique_ptr<QLibrary> m_library;
    QString m_path;
    QString m_error;
    DzPlugin* m_plugin = nullptr;
    quint32 m_sdkVersion = 0;
    QList<DzClassFactory*> m_registered;
};
