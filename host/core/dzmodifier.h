#pragma once

#include "dzelement.h"

// Something that changes an object's shape.
class DzModifier : public DzElement
{
    Q_OBJECT
public:
    explicit DzModifier(const QString& name = QString());
    ~DzModifier() override;
};
