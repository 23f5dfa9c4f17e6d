/*
 * Menu actions that pass the user's choice on to the timeline panel or the main pane. Commands do
 * their work in executeAction(); toggles copy the panel's setting into their tick in init() and
 * write it back in toggleAction(), so the panel stays the owner of the value. The keyframe
 * commands and the switching of auto trim go through the pane, which has those operations, while
 * the other toggles find the panel with mvTimelinePanel(). Either lookup can give null, and a
 * toggle's init() then leaves its tick as it was.
 */
#include "mvmasteractions.h"

#include "clipstore.h"
#include "mvmaster.h"
#include "mvmixerpane.h"
#include "mvtimelinepanel.h"
#include "mvtoolstext.h"

using namespace vivengine;

MvMasterKeysToBlock::MvMasterKeysToBlock(QObject* parent)
    : MvAction(MvToolsText::createVivBlockDSKeyframes(), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterKeysToBlock::~MvMasterKeysToBlock() = default;

void MvMasterKeysToBlock::executeAction()
{
    // The pane's operation asks and checks everything itself.
    if (MvMixerPane* pane = MvMixerPane::instance())
        pane->createVivBlockFromScene();
}

MvMasterClearKeys::MvMasterClearKeys(QObject* parent)
    : MvAction(MvToolsText::deleteDazStudioKeyframes(), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterClearKeys::~MvMasterClearKeys() = default;

void MvMasterClearKeys::executeAction()
{
    if (MvMixerPane* pane = MvMixerPane::instance())
        pane->clearDSKeys();
}

MvMasterTrimTimeline::MvMasterTrimTimeline(QObject* parent)
    : MvAction(MvToolsText::autoTrimTotalTime(), QString(), MvActionKind::Toggle,
               "MvMasterTrimTimeline", parent)
{
}

MvMasterTrimTimeline::~MvMasterTrimTimeline() = default;

void MvMasterTrimTimeline::init()
{
    if (MvMaster* master = mvTimelinePanel())
        setChecked(master->trimTimeline());
}

// Two functions share a name here: the pane's trimTimeline() does the trimming, while the panel's
// trimTimeline() only reports the setting. Switching off clears the setting and calls nothing on
// the pane.
void MvMasterTrimTimeline::toggleAction(bool on)
{
    MvMixerPane* pane = MvMixerPane::instance();
    if (!pane || !pane->master())
        return;
    MvMaster* master = pane->master();
    if (!on) {
        master->setTrimTimeline(false);
        return;
    }
    // With the setting already on there is no second trim; only a change from off to on reaches
    // the pane.
    if (master->trimTimeline())
        return;
    pane->trimTimeline();
    master->setTrimTimeline(true);
}

MvMasterSkimming::MvMasterSkimming(QObject* parent)
    : MvAction(MvToolsText::enablePreviewingWithMouse(),
               MvToolsText::enablePreviewingWithMouseDescription(), MvActionKind::Toggle,
               "MvMasterSkimming", parent)
{
}

MvMasterSkimming::~MvMasterSkimming() = default;

void MvMasterSkimming::init()
{
    if (MvMaster* master = mvTimelinePanel())
        setChecked(master->doSkimming());
}

void MvMasterSkimming::toggleAction(bool on)
{
    if (MvMaster* master = mvTimelinePanel())
        master->setDoSkimming(on);
}

MvDefaultFlagToggle::MvDefaultFlagToggle(const QString& text, const char* objectName, uint32_t flag,
                                         QObject* parent)
    : MvAction(text, QString(), MvActionKind::Toggle, objectName, parent), m_flag(flag)
{
}

MvDefaultFlagToggle::~MvDefaultFlagToggle() = default;

void MvDefaultFlagToggle::init()
{
    // Any non-zero result of the mask counts as on. With flags of 5 (1 | 4), the toggles for 1 and
    // 4 come up checked and the one for 8 does not.
    if (MvMaster* master = mvTimelinePanel())
        setChecked(static_cast<uint32_t>(master->defaultFlags()) & m_flag);
}

void MvDefaultFlagToggle::toggleAction(bool on)
{
    MvMaster* master = mvTimelinePanel();
    if (!master)
        return;
    // The flags are read afresh at each switch because three toggles share this one value, and a
    // copy kept here could write back old bits of the other two. Starting from 5, switching bit 8
    // on stores 13, and switching bit 4 off stores 1.
    const auto flags = static_cast<uint32_t>(master->defaultFlags());
    master->setDefaultFlags(static_cast<int>(on ? flags | m_flag : flags & ~m_flag));
}

MvMasterHor::MvMasterHor(QObject* parent)
    : MvDefaultFlagToggle(MvToolsText::defaultReorientHorizontalPosition(), "MvMasterHor",
                          kBlockHor, parent)
{
}

MvMasterHor::~MvMasterHor() = default;

MvMasterFacing::MvMasterFacing(QObject* parent)
    : MvDefaultFlagToggle(MvToolsText::defaultReorientFacingDirection(), "MvMasterFacing",
                          kBlockFacing, parent)
{
}

MvMasterFacing::~MvMasterFacing() = default;

MvMasterIntHor::MvMasterIntHor(QObject* parent)
    : MvDefaultFlagToggle(MvToolsText::defaultReorientInternalHorizontal(), "MvMasterIntHor",
                          kBlockIHor, parent)
{
}

MvMasterIntHor::~MvMasterIntHor() = default;

MvMasterPlantFeet::MvMasterPlantFeet(QObject* parent)
    : MvAction(MvToolsText::plantFeet(), QString(), MvActionKind::Toggle, "MvMasterPlantFeet",
               parent)
{
}

MvMasterPlantFeet::~MvMasterPlantFeet() = default;

void MvMasterPlantFeet::init()
{
    MvMaster* master = mvTimelinePanel();
    if (!master)
        return;
    setChecked(master->plantFeet());
    // The unique connection keeps a repeated init() from connecting twice. If the signal answers
    // this action's own toggleAction(), the tick already has that value, so setChecked() changes
    // nothing and no loop starts.
    connect(master, &MvMaster::plantFeetChanged, this, &QAction::setChecked,
            Qt::UniqueConnection);
}

void MvMasterPlantFeet::toggleAction(bool on)
{
    if (MvMaster* master = mvTimelinePanel())
        master->setPlantFeet(on);
}

MvMasterMaskFingers::MvMasterMaskFingers(QObject* parent)
    : MvAction(MvToolsText::maskFingers(), QString(), MvActionKind::Toggle, "MvMasterMaskFingers",
               parent)
{
}

MvMasterMaskFingers::~MvMasterMaskFingers() = default;

void MvMasterMaskFingers::init()
{
    if (MvMaster* master = mvTimelinePanel())
        setChecked(master->maskFingers());
}

void MvMasterMaskFingers::toggleAction(bool on)
{
    if (MvMaster* master = mvTimelinePanel())
        master->setMaskFingers(on);
}
