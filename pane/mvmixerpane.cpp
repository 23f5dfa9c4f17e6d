#include "mvmixerpane.h"

#include "clipstore.h"
#include "dzaction.h"
#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzpanesettings.h"
#include "dzrendermgr.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "fixed.h"
#include "mvapplypose.h"
#include "mvclipfromkeys.h"
#include "mvfinder.h"
#include "mvmaster.h"
#include "mvmasterlayout.h"
#include "mvmastertrack.h"
#include "mvmixerserial.h"
#include "mvrecording.h"
#include "mvtimescale.h"
#include "nodetable.h"
#include "player.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace vivengine;

namespace {

// The pane built last; instance() gives null before the first pane and after that one is
// destroyed.
MvMixerPane* gPane = nullptr;
bool gBusy = false;
// The clock reading of the previous tick (elapsedMs).
int32_t gLastClock = 0;

// Clears the busy flag however the tick leaves.
struct BusyScope
{
    // Scopes must not nest, because the inner one would clear the flag while the outer still runs.
    // animUpdate therefore tests gBusy before it makes one.
    BusyScope() { gBusy = true; }
    ~BusyScope() { gBusy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Brings a menu action's check mark in line with a setting. Without an interface, or without an
// action of that name, nothing happens.
void setToggle(const char* name, bool on)
{
    if (!dzApp || !dzApp->getInterface())
        return;
    if (DzAction* action = dzApp->getInterface()->getActionMgr()->findAction(QLatin1String(name)))
        action->setChecked(on);
}

} // namespace

MvMixerPane::MvMixerPane(QWidget* parent) : DzPane(QStringLiteral("vivTimeline"), parent)
{
    gPane = this;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* timelineRow = new QHBoxLayout();
    m_libraryRow = new QHBoxLayout();
    box->addLayout(timelineRow, 1);
    box->addLayout(m_libraryRow);

    // Before the panel exists only the selection follow's timer can come of this.
    refresh();

    m_trimTimer = new QTimer(this);
    m_trimTimer->setSingleShot(true);
    connect(dzScene.get(), &DzScene::nodeListChanged, this, &MvMixerPane::refresh);
    connect(dzScene.get(), &DzScene::primarySelectionChanged, this, &MvMixerPane::refreshSelected0);
    connect(dzScene.get(), &DzScene::sceneLoadStarting, this, &MvMixerPane::blockRefresh);
    connect(dzScene.get(), &DzScene::sceneClearStarting, this, &MvMixerPane::sceneClearStarting);
    connect(dzScene.get(), &DzScene::sceneLoaded, this, &MvMixerPane::unblockRefresh);
    connect(dzScene.get(), &DzScene::sceneCleared, this, &MvMixerPane::unblockRefresh);
    connect(dzScene.get(), &DzScene::timeChanged, this, &MvMixerPane::timeChanged1);
    if (dzApp && dzApp->getRenderMgr()) {
        connect(dzApp->getRenderMgr(), &DzRenderMgr::renderStarting, this,
                &MvMixerPane::renderStarting);
        connect(dzApp->getRenderMgr(), &DzRenderMgr::renderFinished, this,
                &MvMixerPane::renderFinished);
    }
    connect(m_trimTimer, &QTimer::timeout, this, &MvMixerPane::trimTimeline);

    setMinimumSize(200, 150);
    setAcceptDrops(true);

    registerStandardNodes();
    setElapsedOrigin();
    gLastClock = elapsedMs();

    // Scripts reach the timeline by the name "MvMaster", which the panel widget carries too: its
    // script object is the pane's child before the widget (the row makes the widget the pane's
    // child), so a search by name meets the script object first.
    m_master = new MvMaster;
    new MvMasterScript(*m_master, this);
    timelineRow->addWidget(m_master);
    connect(m_master, &MvMaster::evaluationTickWanted, this, &MvMixerPane::animUpdate);
    connect(m_master, &MvMaster::trimWanted, this, &MvMixerPane::delayTrimTimeline);
    m_finder = new MvFinder(this);
    m_libraryRow->addWidget(m_finder);
    // The library lays clips on this panel and plays them live through this pane; the library
    // shows the clip files the timeline writes.
    m_finder->setTimelinePanel(m_master);
    connect(m_finder, &MvFinder::livePlayRequested, this, &MvMixerPane::playLive);
    connect(m_master, &MvMaster::clipFileWritten, m_finder, &MvFinder::showNewClip);
    dzScene->addDataItem(new MvMixerSerial());
}

MvMixerPane::~MvMixerPane()
{
    if (m_recording)
        dzScene->setRecording(false);
    delete m_master;
    m_master = nullptr;
    delete m_finder;
    m_finder = nullptr;
    releaseAllClipLists();
    if (gPane == this)
        gPane = nullptr;
}

MvMixerPane* MvMixerPane::instance()
{
    return gPane;
}

bool MvMixerPane::isBusy()
{
    return gBusy;
}

bool MvMixerPane::suspendedByProgress() const
{
    return dzApp && dzApp->progressIsActive();
}

void MvMixerPane::refresh()
{
    if (m_blocked)
        return;
    if (m_master)
        m_master->refresh();
    refreshSelected0(dzScene->getPrimarySelection());
}

void MvMixerPane::refreshSelected0(DzNode* node)
{
    if (m_blocked)
        return;
    if (m_master)
        m_master->refresh();
    // An empty selection deactivates the current figure, while a selected node outside any figure
    // leaves the current one as it is.
    if (!node) {
        if (m_master)
            m_master->activateNode(nullptr);
        return;
    }
    DzSkeleton* figure = node->getSkeleton();
    if (!figure)
        return;
    // The tick timer starts with the first figure selected and then runs on for the pane's
    // lifetime. It comes before the master test so that a figure already selected when the pane is
    // built starts it too.
    if (!m_tickTimer) {
        m_tickTimer = new QTimer(this);
        connect(m_tickTimer, &QTimer::timeout, this, &MvMixerPane::timerDone);
        m_tickTimer->start(kTickMs);
    }
    if (!m_master)
        return;
    // Selecting another bone of the same figure must not activate it again.
    MvNode* current = m_master->currentRecord();
    if (current && current->figure.data() == figure)
        return;
    m_master->activateNode(figure);
}

void MvMixerPane::createVivBlockFromScene()
{
    DzTimeRange play = dzScene->getPlayRange();
    createVivBlockFromScene(&play);
}

void MvMixerPane::createVivBlockFromScene(DzTimeRange* range)
{
    // A null range stands for the scene's play range.
    createVivBlockFromRange(range ? range->getStart() : dzScene->getPlayRange().getStart(),
                            range ? range->getEnd() : dzScene->getPlayRange().getEnd());
}

QString MvMixerPane::createVivBlockFromRange(int startTicks, int endTicks)
{
    // Save dialogs start in the browser's current folder when the user chose one of their own,
    // else in the user's root.
    const QString folder = MvFinder::newClipFolder();
    bool saved = false;
    const QString path =
        mvCreateVivBlockFromScene(m_master, DzTimeRange(startTicks, endTicks), folder, &saved);
    if (!path.isEmpty() && m_finder)
        m_finder->showFolderOf(path);
    return saved ? path : QString();
}

void MvMixerPane::clearDSKeys()
{
    DzTimeRange play = dzScene->getPlayRange();
    clearDSKeys(&play);
}

void MvMixerPane::clearDSKeys(DzTimeRange* range)
{
    mvClearDSKeys(range ? *range : dzScene->getPlayRange());
}

bool MvMixerPane::clearDSKeysInRange(int startTicks, int endTicks)
{
    return mvClearDSKeys(DzTimeRange(startTicks, endTicks));
}

void MvMixerPane::trimTimeline()
{
    if (m_blocked || !m_master)
        return;
    const DzTimeRange play = dzScene->getPlayRange();
    const DzTimeRange anim = dzScene->getAnimRange();
    // Compared before anything changes: a play range equal to the whole animation range follows
    // the trim, while one the user set differently is kept.
    const bool same = play == anim;
    // At least one second remains: a longest timeline of 400 ms, or none, still ends at
    // DZ_TICKS_PER_SECOND.
    const DzTime end = qMax<DzTime>(DZ_TICKS_PER_SECOND, mvMsToTicks(m_master->longestTimeline()));
    const DzTimeRange trimmed(anim.getStart(), end);
    dzScene->setAnimRange(trimmed);
    if (same)
        dzScene->setPlayRange(trimmed);
    dzScene->setAnimRange(trimmed);
    if (MvMasterLayout* layout = m_master->currentLayout())
        // The track surface covers the viewport: it is what shows the range's end.
        layout->track()->update();
}

void MvMixerPane::delayTrimTimeline()
{
    if (!m_master || !m_master->trimTimeline())
        return;
    // Restarting the timer folds a burst of requests into one trim, kTrimDelayMs after the last of
    // them.
    m_trimTimer->stop();
    m_trimTimer->start(kTrimDelayMs);
}

void MvMixerPane::renderStarting()
{
    m_rendering = true;
}

void MvMixerPane::renderFinished(bool)
{
    m_rendering = false;
}

void MvMixerPane::saveSettings(DzPaneSettings& settings) const
{
    settings.setBoolValue(QStringLiteral("mDoSkimming"), m_master->doSkimming());
    settings.setIntValue(QStringLiteral("mDefaultFlags0"), m_master->defaultFlags());
    settings.setBoolValue(QStringLiteral("mTrimTimeline"), m_master->trimTimeline());
    settings.setBoolValue(QStringLiteral("mMaskFingers"), m_master->maskFingers());
    settings.setBoolValue(QStringLiteral("mPlantFeet"), m_master->plantFeet());
    // Each figure's zoom, by its name.
    const QHash<QString, int> zooms = m_master->figureZooms();
    for (auto it = zooms.constBegin(); it != zooms.constEnd(); ++it)
        settings.setIntValue(QLatin1String(kZoomKey) +
                                 QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                             it.value());
}

void MvMixerPane::restoreSettings(const DzPaneSettings& settings)
{
    m_master->setDoSkimming(settings.getBoolValue(QStringLiteral("mDoSkimming"), true));
    setToggle("MvMasterSkimming", m_master->doSkimming());
    m_master->setTrimTimeline(settings.getBoolValue(QStringLiteral("mTrimTimeline"), true));
    setToggle("MvMasterTrimTimeline", m_master->trimTimeline());
    m_master->setMaskFingers(settings.getBoolValue(QStringLiteral("mMaskFingers"), false));
    setToggle("MvMasterMaskFingers", m_master->maskFingers());
    m_master->setPlantFeet(settings.getBoolValue(QStringLiteral("mPlantFeet"), true));
    setToggle("MvMasterPlantFeet", m_master->plantFeet());
    const int flags = settings.getIntValue(QStringLiteral("mDefaultFlags0"), 13);
    m_master->setDefaultFlags(flags);
    setToggle("MvMasterHor", flags & kBlockHor);
    setToggle("MvMasterFacing", flags & kBlockFacing);
    setToggle("MvMasterIntHor", flags & kBlockIHor);
    QHash<QString, int> zooms;
    for (const QString& key : settings.getKeys()) {
        if (key.startsWith(QLatin1String(kZoomKey)))
            zooms.insert(QUrl::fromPercentEncoding(key.mid(int(qstrlen(kZoomKey))).toLatin1()),
                         mvClampMsPerPx(settings.getIntValue(key, kDefaultMsPerPx)));
    }
    m_master->setStoredZooms(zooms);
}

void MvMixerPane::timerDone()
{
    if (m_blocked || suspendedByProgress())
        return;
    animUpdate();
}

void MvMixerPane::timeChanged1(DzTime time)
{
    if (m_blocked || !m_master)
        return;
    // During a render the host shows a progress but the frames must still be posed.
    if (suspendedByProgress() && !m_rendering)
        return;
    // Times between frames are ignored: with a step of 160, 400 is skipped and 480 acts. The busy
    // test keeps a time change made during a tick from moving the timelines under it.
    if (time % dzScene->getTimeStep() != 0 || gBusy)
        return;
    m_master->goSeek(mvSnapMs(mvTicksToMs(time)), true, false);
    animUpdate();
}

void MvMixerPane::animUpdate()
{
    if (gBusy)
        return;
    BusyScope busy;
    if (!m_master)
        return;
    // Pending evaluation takes the whole tick: the clock reading and a recording request wait for
    // a later one.
    if (m_master->isActive() && m_master->evalPending()) {
        m_master->evaluateAll();
        return;
    }
    if (m_recordRequest != m_recording) {
        if (m_recordRequest)
            startRecording();
        else
            stopRecording();
    }
    const int32_t now = elapsedMs();
    // The cap keeps a stall from making the motion jump: after three seconds without a tick, only
    // 100 ms are played.
    const int elapsed = qMin(100, static_cast<int>(now - gLastClock));
    gLastClock = now;

    if (m_playRate == 0.0f || !m_master->doSkimming()) {
        m_master->idleTick(elapsed);
        return;
    }
    // While recording, the live pose goes on even if the master is not active.
    if (!m_master->isActive() && !m_recording)
        return;
    DzNode* selected = dzScene->getPrimarySelection();
    DzSkeleton* figure = selected ? selected->getSkeleton() : nullptr;
    MvNode* record = figure ? m_master->figureRecord(figure) : nullptr;
    if (!record)
        return;
    // The rate scales only the player's step: 40 ms at rate 0.5 advance it by 20. The recorded
    // step below stays the unscaled 40.
    advancePlayer(truncToInt(static_cast<float>(elapsed) * m_playRate));
    const int sceneMs = mvTicksToMs(dzScene->getTime());
    // Once the buffers hold kMaxRecordedFrames, the figure is still posed but no more frames are
    // stored.
    if (m_recording && m_frameSteps.size() < kMaxRecordedFrames) {
        m_frameSteps.append(elapsed);
        MvRecordBuffers buffers;
        // The bone list is asked for only while it is empty, normally in the first frame; the same
        // pointer then tells the code below to build the weak guards.
        buffers.bones = m_recordedBones.isEmpty() ? &m_recordedBones : nullptr;
        buffers.positions = &m_hipPositions;
        buffers.rotations = &m_boneRotations;
        m_master->applyPose(*record, sceneMs, 0, &buffers);
        // The bones are held weakly from here on: one may be deleted before the recording ends.
        if (buffers.bones) {
            m_recordedBoneGuards.clear();
            for (DzNode* bone : std::as_const(m_recordedBones))
                m_recordedBoneGuards.append(bone);
        }
    } else if (m_recording) {
        m_master->applyPose(*record, sceneMs, 0);
    } else {
        m_master->applyPose(*record, sceneMs, 250);
    }
}

void MvMixerPane::nodeRemoved(DzNode* node)
{
    if (m_master)
        m_master->nodeRemoved(node);
}

void MvMixerPane::blockRefresh()
{
    m_blocked = true;
}

void MvMixerPane::unblockRefresh()
{
    // Must be cleared before refresh(), which returns at once while blocked.
    m_blocked = false;
    dzScene->addDataItem(new MvMixerSerial());
    refresh();
}

void MvMixerPane::sceneClearStarting()
{
    m_blocked = true;
    // Done as the clear begins, before the scene lets go of the nodes that the master's records
    // refer to.
    if (m_master)
        m_master->reset();
}

void MvMixerPane::playLive(float rate)
{
    requestRecording(false);
    m_playRate = rate;
}

void MvMixerPane::recordLive(float rate)
{
    requestRecording(true);
    m_playRate = rate;
}

void MvMixerPane::requestRecording(bool on)
{
    // A request taken back before the tick saw it is forgotten too, or a recording nobody asked
    // for would start (and later end in a file dialog out of nowhere).
    if (on == m_recording) {
        m_recordRequest = on;
        return;
    }
    m_recordRequest = on;
    // Starts the measuring afresh, so the first tick after the switch does not count time from
    // before the request.
    gLastClock = elapsedMs();
}

void MvMixerPane::startRecording()
{
    m_recordedBones.clear();
    m_recordedBoneGuards.clear();
    m_frameSteps.clear();
    m_hipPositions.clear();
    m_boneRotations.clear();
    // Rotation lists grow as bones are met; reserving all 500 x 10000 up front would hold some
    // 60 MB for every recording.
    m_recordedBones.reserve(kMaxRecordedBones);
    m_frameSteps.reserve(kMaxRecordedFrames);
    m_hipPositions.reserve(kMaxRecordedFrames);
    m_boneRotations.reserve(kMaxRecordedBones);
    m_recording = true;
    dzScene->setRecording(true);
}

void MvMixerPane::stopRecording()
{
    // The recorded frames stay in the buffers; they become keys from the current time on and
    // are offered as a clip (the keys stay whatever the answer). Nothing recorded, nothing to
    // offer.
    m_recording = false;
    dzScene->setRecording(false);
    if (m_frameSteps.isEmpty())
        return;
    MvRecording recording;
    recording.bones = m_recordedBoneGuards;
    recording.steps = m_frameSteps;
    recording.hipPositions = m_hipPositions;
    recording.rotations = m_boneRotations;
    DzTimeRange range = mvWriteRecording(recording, dzScene->getTime());
    createVivBlockFromScene(&range);
}

void MvMixerPane::buildOptionsMenu(DzActionMenu* menu) const
{
    menu->insertAction(QStringLiteral("MvMasterSkimming"));
    menu->insertAction(QStringLiteral("MvMasterTrimTimeline"));
    menu->insertAction(QStringLiteral("MvMasterMaskFingers"));
    menu->insertAction(QStringLiteral("MvMasterPlantFeet"));
    menu->insertSeparator();
    menu->insertAction(QStringLiteral("MvMasterFootOffset"));
    menu->insertAction(QStringLiteral("MvMasterBoneOffsetClear"));
    menu->insertAction(QStringLiteral("MvMasterKeysToBlock"));
    menu->insertAction(QStringLiteral("MvMasterBake"));
    menu->insertAction(QStringLiteral("MvMasterClearKeys"));
    menu->insertSeparator();
    menu->insertAction(QStringLiteral("MvMasterHor"));
    menu->insertAction(QStringLiteral("MvMasterFacing"));
    menu->insertAction(QStringLiteral("MvMasterIntHor"));
}

int MvMixerPane::getOptionsMenuFlags() const
{
    return 21;
}

void MvMixerPane::enterEvent(QEnterEvent*)
{
    // The current timeline takes the keys while the pointer is over the pane (a focus, so the
    // host's shortcuts keep working); whoever had them gets them back when it leaves.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        m_keysBefore = focus;
    if (m_master && m_master->currentLayout())
        m_master->currentLayout()->setFocus(Qt::MouseFocusReason);
}

void MvMixerPane::leaveEvent(QEvent*)
{
    // The active block took the keys on a click; they go back too.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return;
    if (QWidget* before = m_keysBefore.data(); before && before->isVisible())
        before->setFocus(Qt::MouseFocusReason);
    else
        focus->clearFocus();
}

void MvMixerPane::mouseReleaseEvent(QMouseEvent*)
{
    // Live playback pauses and ticks turn to idleTick. A recording in progress is not ended by
    // this, but it takes no frames while the rate is zero.
    m_playRate = 0.0f;
}

void MvMixerPane::dragEnterEvent(QDragEnterEvent* event)
{
    // Drops belong to the panes' children; the pane's own surface takes none.
    event->ignore();
}
