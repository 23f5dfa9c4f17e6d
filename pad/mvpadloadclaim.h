#pragma once

#include <QList>
#include <QPointer>

class DzBase;

// Ownership of the pad's data objects while a scene is read. The scene reader hands every object
// it re-created to whoever points at it (DzBase::setPointer); the receiver owns what it keeps, as
// the object's QObject parent. A damaged file may point at one object twice or at an object of
// the wrong class, so an object is kept only when no one owns it yet, and objects that were
// handed over but not kept are destroyed once loading has finished, unless someone took them
// meanwhile.
class MvPadLoadClaim
{
public:
    // Makes owner the owner of object when object is unowned; false (and nothing changes) for
    // null or an object someone already owns.
    static bool claim(DzBase* object, QObject* owner);
    // Remembers a pad data object that was handed over but not kept. Other objects (nodes,
    // channels) belong to the host and are never touched.
    void refuse(DzBase* object);
    // Destroys the refused objects no one owns by now.
    void destroyUnclaimed();

private:
    QList<QPointer<DzBase>> m_refused;
};
