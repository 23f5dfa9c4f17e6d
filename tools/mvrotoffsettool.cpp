/*
 * Carries out the offset tool's operations on the panel's current figure. Each one first passes
 * the record through figureRecordOrSay(), which shows the message and gives null when there is no
 * figure, and then returns false with nothing changed.
 */
#include "mvrotoffsettool.h"

#include "mvhelp.h"
#include "mvmaster.h"
#include "mvnode.h"
#include "mvrotoffsettable.h"
#include "mvtimelineundo.h"
#include "mvtoolstext.h"

namespace {

MvNode* figureRecordOrSay(MvNode* record)
{
    if (record && record->figure)
        return record;
    mvInformation(MvToolsText::noSkeletonSelected());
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
    // The tool is ended before the edit opens, so the edit spans only the removal of the offsets.
    m_panel.setRotateTool(false);
    MvTimelineEdit edit(&m_panel, record->figure, MvToolsText::clearOffsetRotations());
    record->rotOffsets.clear();
    return true;
}

bool MvRotOffsetTool::loadTable()
{
    MvNode* record = figureRecordOrSay(m_panel.currentRecord());
    if (!record)
        return false;
    m_panel.setRotateTool(false);
    MvTimelineEdit edit(&m_panel, record->figure, MvToolsText::v4BlockToV3Character());
    mvLoadOffsetTable(*record);
    return true;
}
