#pragma once

#include "dzbase.h"

// One named layer of pose dots of a figure.
class MvPadLayer : public DzBase
{
    Q_OBJECT
public:
    explicit MvPadLayer(QObject* parent = nullptr);
    ~MvPadLayer() override;
};
