// The panel's transport: seeking, skimming, playback and the figure chooser.

#include "mvmaster.h"
#include "mvtimelinetext.h"

#include "dzscene.h"
#include "mvmasterlayout.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"

#include <QToolButton>

#include <algorithm>
#include <climits>

void MvMaster::goActive(bool on)
{
    m_active = on;
}

void MvMaster::goLoop()
{
    m_loop = !m_loop;
    m_loopButton->setChecked(m_loop);
    dzScene->loopPlayback(m_loop);
}

void MvMaster::goBack()
{
    if (m_position == 0)
        return;
    dzScene->pause();
    setPlayingState(false);
    goSeek(0, true, true);
}

// Also the stop command while the scene plays. Playback starts from m_seekPosition, the last
// sought time, because a skim may have moved m_position away from it.
void MvMaster::goPlay()
{
    if (dzScene->isPlaying()) {
        goStop();
        return;
    }
    m_position = m_seekPosition;
    m_lastTick = kNoTick;
    setPlayingState(true);
    dzScene->play(true);
}

void MvMaster::goStop()
{
    dzScene->pause();
    setPlayingState(false);
}

void MvMaster::goForward()
{
    dzScene->pause();
    setPlayingState(false);
    const int end = m_currentLayout ? m_currentLayout->totalLength() : 0;
    // Without a layout the end is 0, and the resulting -1 ms snaps to 0.
    goSeek(mvSnapMs(end - 1), true, true);
}

void MvMaster::goSeek(int ms)
{
    goSeek(ms, true, true);
}

void MvMaster::goSeek(int ms, bool updatePlayhead)
{
    goSeek(ms, updatePlayhead, true);
}

// The other overloads end here. The position and the playheads take ms as given, while the scene
// gets the nearest frame in ticks.
void MvMaster::goSeek(int ms, bool updatePlayhead, bool do_update_scene)
{
    if (m_position == ms)
        return;
    m_position = ms;
    m_seekPosition = ms;
    m_lastTick = kNoTick;
    m_evalPending = true;
    for (const auto& layouts : m_layouts) {
        for (MvMasterLayout* l : layouts)
            l->setPlayhead(ms, updatePlayhead);
    }
    if (!do_update_scene)
        return;
    const DzTime t = mvSnapTicks(mvMsToTicks(ms), dzScene->getTimeStep());
    // Different ms values can share a frame: with a step of 160 ticks, 500 and 510 ms both give
    // 2400, and the scene is left alone.
    if (dzScene->getTime() == t)
        return;
    // The figures are posed before the time moves, so the host shows the new frame posed.
    if (m_active)
        emit evaluationTickWanted();
    const bool wasPlaying = dzScene->isPlaying();
    // Raised before the pause and lowered after the restart, so a stop signalled in between does
    // not clear m_playing.
    m_seeking = true;
    if (wasPlaying)
        dzScene->pause();
    dzScene->setTime(t);
    if (wasPlaying)
        dzScene->play(true);
    m_seeking = false;
}

// Previews a time without seeking: m_seekPosition, the playheads and the scene time stay put.
// Ignored during playback.
void MvMaster::goSkim(int ms)
{
    if (!m_doSkimming || m_position == ms || m_playing)
        return;
    m_position = ms;
    m_lastTick = kNoTick;
    m_evalPending = true;
}

// Asks for a new evaluation at the same position, which goSkim would turn down as no change.
void MvMaster::reSkim()
{
    m_lastTick = kNoTick;
    m_evalPending = true;
}

void MvMaster::selectNode(DzNode* node)
{
    DzNode* primary = dzScene->getPrimarySelection();
    if (node == primary)
        return;
    if (primary)
        primary->select(false);
    if (node)
        node->select(true);
    dzScene->setPrimarySelection(node);
}

// Sets only the flag and the button; callers start or pause the scene themselves.
void MvMaster::setPlayingState(bool on)
{
    m_playing = on;
    m_playButton->setChecked(on);
}

void MvMaster::scenePlaybackFinished()
{
    // Playback stopped by the host (its own transport, or the end of the range without loop):
    // the panel no longer plays. A seek's own pause and restart is not a stop.
    if (!m_seeking && m_playing)
        setPlayingState(false);
}

// The animation range only grows here. The play range follows it only if the two were equal
// beforehand, so a separately chosen play range survives; the comparison must therefore precede
// the includes.
void MvMaster::extendRange(int startMs, int endMs)
{
    const DzTimeRange play = dzScene->getPlayRange();
    DzTimeRange anim = dzScene->getAnimRange();
    const bool same = play == anim;
    anim.include(mvMsToTicks(startMs));
    anim.include(mvMsToTicks(endMs));
    dzScene->setAnimRange(anim);
    if (same)
        dzScene->setPlayRange(anim);
}

void MvMaster::bakeTimelines()
{
    if (dzScene->getAnimRange().getEnd() < 1)
        return;
    // One step for every figure's keys.
    MvTimelineEdit edit(this, MvTimelineEdit::AllFigures{}, MvTimelineText::bakeVivTimelines());
    const int64_t step = std::max<DzTime>(1, dzScene->getTimeStep());
    m_bakeStopped = false;
    int done = 0;
    for (int64_t t = 0; t < dzScene->getAnimRange().getEnd() && !m_bakeStopped; t += step) {
        const int ms = mvSnapMs(mvTicksToMs(static_cast<DzTime>(t)));
        // A pointer preview that ended at this very time left the panel there without a seek;
        // the frame must still be written as keys, not as a preview.
        if (m_position == ms)
            m_seekPosition = ms;
        goSeek(ms, false, false);
        evaluateAll();
        ++done;
        const int64_t end = dzScene->getAnimRange().getEnd();
        emit bakeProgress(done, static_cast<int>(std::min<int64_t>(
                                    INT_MAX, std::max<int64_t>(done, (end + step - 1) / step))));
    }
}

void MvMaster::stopBake()
{
    m_bakeStopped = true;
}
