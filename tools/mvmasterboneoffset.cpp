/*
 * Connects the offset commands and the tool's toggle to the timeline panel. Except for switching
 * the tool off, which goes to the panel directly, the work is done by an MvRotOffsetTool made for
 * a single call, so no action holds on to a figure or a panel. The toggle also listens to the
 * panel's rotateToolChanged, which keeps its tick in step when the tool is ended elsewhere.
 */
#include "mvmasterboneoffset.h"

#include "mvmaster.h"
#include "mvrotoffsettool.h"
#include "mvtimelinepanel.h"
#include "mvtoolstext.h"

MvMasterBoneOffsetTool::MvMasterBoneOffsetTool(QObject* parent)
    : MvAction(MvToolsText::adjustCharacterRotationalOffsets(), QString(), MvActionKind::Toggle,
               "MvMasterBoneOffsetTool", parent)
{
}

MvMasterBoneOffsetTool::~MvMasterBoneOffsetTool() = default;

void MvMasterBoneOffsetTool::init()
{
    MvMaster* master = mvTimelinePanel();
    if (!master)
        return;
    setChecked(master->rotateTool());
    // setChecked from code runs no toggleAction, so following the tool never acts back on it.
    connect(master, &MvMaster::rotateToolChanged, this, &QAction::setChecked, Qt::UniqueConnection);
}

// The tick is already on when this runs with on set, so each path that fails to start the tool has
// to take it off again; otherwise the menu would show a tool that is not running.
void MvMasterBoneOffsetTool::toggleAction(bool on)
{
    MvMaster* master = mvTimelinePanel();
    if (!master) {
        setChecked(false);
        return;
    }
    if (!on) {
        master->setRotateTool(false);
        return;
    }
    if (!MvRotOffsetTool(*master).start())
        setChecked(false);
}

MvMasterBoneOffsetClear::MvMasterBoneOffsetClear(QObject* parent)
    : MvAction(MvToolsText::clearOffsetRotations(), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterBoneOffsetClear::~MvMasterBoneOffsetClear() = default;

// The result of clear() can be dropped: a command has no tick to restore, and clear() itself tells
// the user when no figure is selected.
void MvMasterBoneOffsetClear::executeAction()
{
    if (MvMaster* master = mvTimelinePanel())
        MvRotOffsetTool(*master).clear();
}

MvMasterBoneOffsetNone::MvMasterBoneOffsetNone(QObject* parent)
    : MvAction(MvToolsText::clear(), QString(), MvActionKind::Command, nullptr, parent)
{
}

MvMasterBoneOffsetNone::~MvMasterBoneOffsetNone() = default;

void MvMasterBoneOffsetNone::executeAction()
{
    if (MvMaster* master = mvTimelinePanel())
        MvRotOffsetTool(*master).clear();
}

MvMasterBoneOffsetV4_V3::MvMasterBoneOffsetV4_V3(QObject* parent)
    : MvAction(MvToolsText::v4BlockToV3Character(), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterBoneOffsetV4_V3::~MvMasterBoneOffsetV4_V3() = default;

void MvMasterBoneOffsetV4_V3::executeAction()
{
    if (MvMaster* master = mvTimelinePanel())
        MvRotOffsetTool(*master).loadTable();
}

MvMasterBoneOffsetV4_A3::MvMasterBoneOffsetV4_A3(QObject* parent)
    : MvAction(MvToolsText::v4BlockToA3Character(), QString(), MvActionKind::Command, nullptr,
               parent)
{
}

MvMasterBoneOffsetV4_A3::~MvMasterBoneOffsetV4_A3() = default;

void MvMasterBoneOffsetV4_A3::executeAction()
{
    if (MvMaster* master = mvTimelinePanel())
        MvRotOffsetTool(*master).loadTable();
}
