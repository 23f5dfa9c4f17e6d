// The panel's evaluation: every timeline onto its figure, and the idle tick.

#include "mvmaster.h"

#include "clipstore.h"
#include "dzscene.h"
#include "mvapplypose.h"
#include "mvblockchain.h"
#include "mvhippace.h"
#include "mvmasterlayout.h"
#include "mvplantfeet.h"
#include "mvrotoffsets.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "player.h"

#include <algorithm>

using namespace vivengine;

void MvMaster::evaluateAll()
{
    const bool seeking = m_position == m_seekPosition;
    for (const auto& layouts : m_layouts) {
        for (MvMasterLayout* l : layouts)
            evaluateLayout(l, m_position);
    }
    const uint32_t now = static_cast<uint32_t>(elapsedMs());
    const uint32_t elapsed = m_lastTick == kNoTick ? 0 : now - m_lastTick;
    m_lastTick = now;
    m_position = mvSnapMs(static_cast<int>(int64_t(m_position) + elapsed));
    m_evalPending = false;
    mvTimelineEvaluated(seeking);
}

bool MvMaster::evaluateLayout(MvMasterLayout* layout, int t)
{
    const std::vector<MvBlock*>& blocks = layout->currentModels();
    const MvTimelineHit hit = mvFindBlockAt(blocks, t);
    const bool seeking = m_position == m_seekPosition;
    // A frame past the last block holds the end pose; a pointer preview out there shows
    // nothing, as no block lies under the pointer.
    if (hit.kind == MvTimelineHit::None || (hit.kind == MvTimelineHit::End && !seeking))
        return false;
    // A block whose clip is gone would leave the player on whatever it played before (another
    // figure's clip, say): the figure is left as it is instead.
    if (!clipList(blocks[static_cast<size_t>(hit.block)]->mHandle))
        return false;
    mvPlayHit(blocks, hit, layout->isAdjusting(), m_plantFeet);
    if (seeking)
        layout->setPlayhead(t, true);
    advancePlayer(0);
    MvNode* record = layout->record();
    if (record && record->figure) {
        const DzTime step = std::max<DzTime>(1, dzScene->getTimeStep());
        int at = seeking ? t : mvSceneTimeMs();
        DzTime ticks = mvSnapTicks(mvMsToTicks(at), step);
        if (hit.kind == MvTimelineHit::End) {
            // Past its end the timeline keys its end pose at the last frame it covers (the frame
            // at or just before its end) and writes nothing later: the host holds the last key's
            // value after it, so the figure stands there, and keys made by hand after the end
            // stay.
            ticks = mvMsToTicks(mvTotalLength(blocks)) / step * step;
            at = mvTicksToMs(ticks);
        }
        applyPose(*record, at, seeking ? 0 : 500);
        if (m_plantFeet) {
            MvBlockPace pace;
            if (hit.kind == MvTimelineHit::Inside && !layout->isAdjusting())
                pace = mvBlockPace(blocks, hit.block, hit.blockTime);
            if (pace.any())
                mvPaceHip(*record, blocks, hit, pace, ticks);
            mvPlantFeet(*record, blocks, hit, ticks, pace);
        }
    }
    return true;
}

void MvMaster::applyPose(MvNode& record, int t, int countdown, MvRecordBuffers* buffers)
{
    mvApplyPose(record, t, countdown, m_maskFingers, buffers);
}

void MvMaster::idleTick(int elapsedMs)
{
    if (m_overBlock)
        return;
    for (MvNode& record : m_figures)
        mvRestoreFigure(record, elapsedMs);
    if (!m_rotateTool)
        return;
    MvNode* record = currentRecord();
    if (record && record->figure && m_position == m_toolTime)
        mvUpdateRotOffsets(*record);
    else
        setRotateTool(false);
}
