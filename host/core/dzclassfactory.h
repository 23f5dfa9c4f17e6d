#pragma once

#include "dzguid.h"

#include <QList>
#include <QString>
#include <QVariantList>

class QObject;
struct QMetaObject;

// Creates instances of one class the host may need: panes, actions, scene data, element data and
// the objects they save. The meta-object gives the class name the host files the class under; the
// GUID names the class in saved scene files.
//
// The process-wide registry below holds factories it does not own. The scene reader finds the
// class of every saved object there; the plug-in loader registers a plug-in's factories after
// loading it and unregisters them before unloading it. A factory also leaves the registry when it
// is destroyed, so a forgotten unregister cannot leave a dangling entry.
class DzClassFactory
{
public:
    DzClassFactory(const QMetaObject* metaObject, const DzGUID& guid);
    virtual ~DzClassFactory();

    DzClassFactory(const DzClassFactory&) = delete;
    DzClassFactory& operator=(const DzClassFactory&) = delete;

    // A new object of the class built by its default construction, owned by the caller; null when
    // it cannot be made.
    virtual QObject* createInstance();
    // Creation with arguments; the base gives no object.
    virtual QObject* createInstance(const QVariantList& args);

    // The class name from the meta-object; empty when constructed without one.
    QString getClassName() const;
    const QMetaObject* getMetaObject() const { return m_metaObject; }
    DzGUID getGUID() const { return m_guid; }

    // Registry. Registering refuses (false, with a warning) a null factory, a factory without
    // class name or with a null GUID, and a factory whose GUID or class name is already taken by
    // another registered factory; registering the same factory twice is a no-op that gives true.
    static bool registerFactory(DzClassFactory* factory);
    // Removes the factory if it is registered; unknown factories are ignored.
    static void unregisterFactory(DzClassFactory* factory);
    // Null when no registered factory matches.
    static DzClassFactory* findFactory(const DzGUID& guid);
    static DzClassFactory* findFactory(const QString& className);
    // Registered factories in registration order.
    static QList<DzClassFactory*> getFactories();

private:
    const QMetaObject* m_metaObject;
    DzGUID m_guid;
};
