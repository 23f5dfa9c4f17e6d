// The panel's split, join and crop: the buttons act on the timeline shown, scripts on the
// selected figure's.

#include "mvmaster.h"

#include "mvblockcommands.h"
#include "mvmasterlayout.h"

void MvMaster::handleSplit()
{
    // The outcome's reason is dropped here; only the script calls keep it.
    if (m_currentLayout)
        mvSplitBlock(*m_currentLayout);
}

void MvMaster::handleJoin()
{
    if (m_currentLayout)
        mvJoinBlocks(*m_currentLayout);
}

void MvMaster::handleCrop()
{
    if (m_currentLayout)
        mvCropBlock(*m_currentLayout);
}

namespace {

// Hands over the reason whether or not anything changed, and returns only whether something did.
bool scriptOutcome(const MvCommandOutcome& outcome, QString* lastError)
{
    *lastError = outcome.why;
    return outcome.changed;
}

} // namespace

bool MvMasterScript::splitBlock()
{
    // Cleared first, so an earlier call's error cannot pass for this one's.
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    // Without a layout the && stops before the dereference and the call returns false.
    return l && scriptOutcome(mvSplitBlock(*l), &m_lastError);
}

bool MvMasterScript::joinBlocks()
{
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    return l && scriptOutcome(mvJoinBlocks(*l), &m_lastError);
}

bool MvMasterScript::cropBlock()
{
    m_lastError.clear();
    MvMasterLayout* l = editLayout();
    return l && scriptOutcome(mvCropBlock(*l), &m_lastError);
}
