#pragma once

#include "dzclassfactory.h"

#include <QObject>

#include <new>

// Declares the factory class <Class>Factory of a registered class: its create entry builds the
// class by its default construction (null when memory runs out); the entry with arguments gives
// no object.
#define MV_DECLARE_CLASS_FACTORY(Class)                                                            \
    class Class##Factory : public DzClassFactory                                                   \
    {                                                                                              \
    public:                                                                                        \
        explicit Class##Factory(const DzGUID& guid)                                                \
            : DzClassFactory(&Class::staticMetaObject, guid)                                       \
        {                                                                                          \
        }                                                                                          \
        QObject* createInstance() override { return new (std::nothrow) Class(); }                  \
        QObject* createInstance(const QVariantList&) override { return nullptr; }                  \
    };
