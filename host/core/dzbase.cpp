/*
 * Hands name and kind tests to QObject, so the name lives only as the object name, and gives the
 * persistence hooks defaults that do nothing or accept.
 */
#include "dzbase.h"

DzBase::DzBase(QObject* parent) : QObject(parent) {}

DzBase::~DzBase() = default;

QString DzBase::getName() const
{
    return objectName();
}

void DzBase::setName(const QString& name)
{
    setObjectName(name);
}

bool DzBase::iskindof(const char* className) const
{
    // The null test comes first, so a null class name gives false and never reaches inherits.
    return className && inherits(className);
}

DzBase* DzBase::assertCast(const char* className)
{
    return iskindof(className) ? this : nullptr;
}

void DzBase::save(DzOutFile* /*out*/) {}

void DzBase::loadSection(DzInFile* /*in*/, int /*sectionId*/) {}

bool DzBase::checkSection(DzInFile* /*in*/, int /*sectionId*/, QString* /*why*/)
{
    return true;
}

void DzBase::setPointer(DzInFile* /*in*/, int /*sectionId*/, int /*pointerId*/, DzBase* /*object*/)
{
}

void DzBase::finishLoad() {}

void DzBase::loadComplete(DzInFile* /*in*/) {}
