/*
 * Decides who owns an object the scene reader hands over, and deletes refused pad objects that are
 * still without a parent.
 */
#include "mvpadloadclaim.h"

#include "dzbase.h"

namespace {

bool isPadDataObject(const DzBase* object)
{
    return object->inherits("MvPadLayer") || object->inherits("MvPadPose") ||
           object->inherits("MvPadNodeData");
}

} // namespace

bool MvPadLoadClaim::claim(DzBase* object, QObject* owner)
{
    if (!object || object->parent() || object == owner)
        return false;
    object->setParent(owner);
    return true;
}

void MvPadLoadClaim::refuse(DzBase* object)
{
    if (object && isPadDataObject(object) && !object->parent())
        m_refused.append(object);
}

void MvPadLoadClaim::destroyUnclaimed()
{
    // The list is moved out first, so the loop runs over its own copy. An object refused twice is
    // deleted once, because its second guarded pointer then reads null.
    const QList<QPointer<DzBase>> refused = std::move(m_refused);
    m_refused.clear();
    for (const QPointer<DzBase>& object : refused) {
        if (object && !object->parent())
            delete object.data();
    }
}
