#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class DzClassFactory;

// The SDK version this host implements. A plug-in reports the version it was built against
// through its getSDKVersion export; see DzPluginLoader for which versions the host accepts.
// Layout: major in the top byte, minor in the next, then a 16-bit revision.
constexpr quint32 DZ_SDK_VERSION = 0x02000100;

// A plug-in's definition: what it is and the class factories through which the host creates its
// objects. A plug-in keeps one with static lifetime and hands it out from getPluginDefinition;
// the host never owns it. The factories are not owned either: they live as long as the plug-in.
class DzPlugin
{
public:
    explicit DzPlugin(const QString& name, const QString& author = QString(),
                      const QString& description = QString());
    ~DzPlugin();

    DzPlugin(const DzPlugin&) = delete;
    DzPlugin& operator=(const DzPlugin&) = delete;

    QString getName() const { return m_name; }
    QString getAuthor() const { return m_author; }
    void setAuthor(const QString& author) { m_author = author; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }

    // The plug-in's own version, 0xMMmmRRRR like the SDK version.
    quint32 getVersion() const { return m_version; }
    void setVersion(quint32 version) { m_version = version; }
    // "major.minor.revision" of getVersion(), e.g. 0x0100001E gives "1.0.30".
    QString getVersionString() const;

    // Keeps the factory, in the order of the calls; null and repeated factories are ignored.
    void addClassFactory(DzClassFactory* factory);
    int getNumClassFactories() const { return m_factories.size(); }
    // Null for an index out of range.
    DzClassFactory* getClassFactory(int index) const;
    const QList<DzClassFactory*>& getClassFactories() const { return m_factories; }

private:
    QString m_name;
    QString m_author;
    QString m_description;
    quint32 m_version = 0;
    QList<DzClassFactory*> m_factories;
};

// The two functions every plug-in library exports with C linkage.
extern "C" {
typedef unsigned int (*DzGetSDKVersionFunc)();
typedef DzPlugin* (*DzGetPluginDefinitionFunc)();
}

#define DZ_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
