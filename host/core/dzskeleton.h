#pragma once

#include "dznode.h"

#include <QPointer>

class DzBone;

Q_MOC_INCLUDE("dzbone.h")

// A figure: the root node of a bone hierarchy.
class DzSkeleton : public DzNode
{
    Q_OBJECT
public:
    explicit DzSkeleton(const QString& name = QString());
    ~DzSkeleton() override;

    DzSkeleton* getSkeleton() const override;

    // Every bone below this figure (not inside another figure), depth first: each bone before its
    // children, children in order.
    QList<DzBone*> getAllBones() const;
    Q_INVOKABLE int getNumBones() const;
    // The bone named name anywhere below the figure, or null.
    Q_INVOKABLE DzBone* findBone(const QString& name) const;

    // The figure this one conforms to (follows), or null. Not owned; cleared when it is deleted.
    DzSkeleton* getFollowTarget() const { return m_followTarget.data(); }
    void setFollowTarget(DzSkeleton* target);

private:
    QPointer<DzSkeleton> m_followTarget;
};
