#include "mvrotoffsettool.h"

#include "mvhelp.h"
#include "mvmaster.h"
#include "mvnode.h"
#include "mvrotoffsettable.h"

namespace {

MvNode* figureRecordOrSay(MvNode* record)
{
    if (record && record->figure)
        return record;
    mvInformation(QStringLiteral("No Skeleton Selected"));
    return nullptr;
}

} // namespace

bool MvRotOffsetTool::start()
{
    if (!figureRecordOrSay(m_panel.currentRecord()))
        return false;
    m_panel.restartRotateTool();
    return true;
}

bool MvRotOffsetTool::clear()
{
    MvNode* record = figureRecordOrSay(m_panel.currentRecord());
    if (!record)
        return false;
    m_panel.setRotateTool(false);
    record->rotOffsets.clear();
    return true;
}

bool MvRotOffsetTool::loadTable()
{
    MvNode* record = figureRecordOrSay(m_panel.currentRecord());
    if (!record)
        return false;
    m_panel.setRotateTool(false);
    mvLoadOffsetTable(*record);
    return true;
}
