#pragma once

#include "dzbase.h"

// Data kept with the scene and saved in the scene file. Owned by the scene once added
// (DzScene::addDataItem).
class DzSceneData : public DzBase
{
    Q_OBJECT
public:
    // persistent: whether the scene file stores the item.
    explicit DzSceneData(const QString& name, bool persistent = true);
    ~DzSceneData() override;

    bool isPersistent() const { return m_persistent; }

private:
    bool m_persistent = true;
};
