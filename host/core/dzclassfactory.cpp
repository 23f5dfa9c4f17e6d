/*
 * Keeps one process-wide list of factories and searches it in order by GUID or by class name.
 * Constructing a factory does not list it: registerFactory does, once both keys are known to be
 * present and unused, so a lookup can match one factory at most. Destruction takes the factory off
 * the list again.
 */
#include "dzclassfactory.h"

#include <QMetaObject>
#include <QObject>
#include <QtDebug>

namespace {

// Made on first use so factories with static lifetime may register during library
// initialisation, and never destroyed so their destructors may still unregister at exit.
QList<DzClassFactory*>& registry()
{
    static auto* factories = new QList<DzClassFactory*>;
    return *factories;
}

} // namespace

DzClassFactory::DzClassFactory(const QMetaObject* metaObject, const DzGUID& guid)
    : m_metaObject(metaObject), m_guid(guid)
{
}

DzClassFactory::~DzClassFactory()
{
    // Does nothing for a factory that was refused or already removed.
    unregisterFactory(this);
}

QObject* DzClassFactory::createInstance()
{
    return nullptr;
}

QObject* DzClassFactory::createInstance(const QVariantList&)
{
    return nullptr;
}

QString DzClassFactory::getClassName() const
{
    return m_metaObject ? QString::fromLatin1(m_metaObject->className()) : QString();
}

bool DzClassFactory::registerFactory(DzClassFactory* factory)
{
    if (!factory) {
        qWarning("DzClassFactory::registerFactory: null factory");
        return false;
    }
    QList<DzClassFactory*>& factories = registry();
    // Tested before the clash loop, which would otherwise match the factory against itself and
    // refuse it.
    if (factories.contains(factory))
        return true;
    const QString name = factory->getClassName();
    if (name.isEmpty() || factory->m_guid.isNull()) {
        qWarning("DzClassFactory::registerFactory: factory without class name or GUID");
        return false;
    }
    for (DzClassFactory* other : factories) {
        // One shared key is enough to refuse, since a lookup by that key would only ever reach the
        // earlier factory.
        if (other->m_guid == factory->m_guid || other->getClassName() == name) {
            qWarning("DzClassFactory::registerFactory: %s %s is already registered",
                     qPrintable(name), qPrintable(factory->m_guid.toString()));
            return false;
        }
    }
    factories.append(factory);
    return true;
}

void DzClassFactory::unregisterFactory(DzClassFactory* factory)
{
    registry().removeAll(factory);
}

DzClassFactory* DzClassFactory::findFactory(const DzGUID& guid)
{
    if (guid.isNull())
        return nullptr;
    for (DzClassFactory* f : registry()) {
        if (f->m_guid == guid)
            return f;
    }
    return nullptr;
}

DzClassFactory* DzClassFactory::findFactory(const QString& className)
{
    if (className.isEmpty())
        return nullptr;
    for (DzClassFactory* f : registry()) {
        if (f->getClassName() == className)
            return f;
    }
    return nullptr;
}

QList<DzClassFactory*> DzClassFactory::getFactories()
{
    // Returns a copy, so a caller may register or unregister factories while walking it.
    return registry();
}
