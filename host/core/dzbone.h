#pragma once

#include "dznode.h"

#include <QPointer>

// A bone of a figure.
class DzBone : public DzNode
{
    Q_OBJECT
public:
    explicit DzBone(const QString& name = QString());
    ~DzBone() override;

    // The bone of a followed figure that this bone copies, or null. Not owned; cleared when it is
    // deleted.
    DzBone* getFollowBone() const { return m_followBone.data(); }
    void setFollowBone(DzBone* bone);

private:
    QPointer<DzBone> m_followBone;
};
