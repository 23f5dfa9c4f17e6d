// The panel's rotational offset commands, as the timeline actions run them.

#include "mvmaster.h"

#include "dznode.h"
#include "mvhelp.h"
#include "mvnode.h"
#include "mvrotoffsets.h"
#include "mvrotoffsettable.h"

namespace {

// Passes a record with a figure through; otherwise shows the message and returns null, so callers
// need only return false.
MvNode* figureRecordOrSay(MvNode* record)
{
    if (record && record->figure)
        return record;
    mvInformation(QStringLiteral("No Skeleton Selected"));
    return nullptr;
}

} // namespace

bool MvMaster::startRotateToolFromAction()
{
    MvNode* record = figureRecordOrSay(currentRecord());
    if (!record)
        return false;
    // The references and the tool time are taken again even when the tool is already running, so a
    // second start works from the current pose; the signal goes out only on a real change from off
    // to on.
    mvCaptureOffsetRefs(*record);
    m_toolTime = m_position;
    if (!m_rotateTool) {
        m_rotateTool = true;
        emit rotateToolChanged(true);
    }
    return true;
}

bool MvMaster::clearRotOffsets()
{
    MvNode* record = figureRecordOrSay(currentRecord());
    if (!record)
        return false;
    // The tool ends only after the figure check, so a refused command leaves it running, and
    // before the offsets are removed.
    setRotateTool(false);
    record->rotOffsets.clear();
    return true;
}

bool MvMaster::loadRotOffsetTable()
{
    MvNode* record = figureRecordOrSay(currentRecord());
    if (!record)
        return false;
    setRotateTool(false);
    mvLoadOffsetTable(*record);
    return true;
}

QVariantMap MvMaster::rotOffsets()
{
    QVariantMap offsets;
    const MvNode* record = currentRecord();
    if (!record || !record->figure)
        return offsets;
    for (auto it = record->rotOffsets.constBegin(); it != record->rotOffsets.constEnd(); ++it) {
        const DzQuat& q = it.value();
        // Keyed by node name, so of two nodes with the same name the later one visited wins. The
        // scalar part comes last.
        offsets.insert(it.key()->objectName(), QVariantList{q.x(), q.y(), q.z(), q.w()});
    }
    return offsets;
}

// A plain query: without a figure it gives 0 and shows no message.
double MvMaster::heelAngle()
{
    const MvNode* record = currentRecord();
    return record && record->figure ? record->heelAngle : 0.0;
}
