/*
 * Keeps one layer's dots, pointer track and selection, and turns pointer strokes into undoable
 * scene changes. A stroke runs from beginStroke through repeated timerUpdate calls to endStroke;
 * followRecording pairs captured frames with pointer positions, which endStroke then turns into
 * pointer keys and clearing marks. Strokes and frame fills share one undo hold and one list of
 * begun edit hooks, so openUndoHold must be matched by closeUndoHold. Dots enter the list through
 * takePose, which also makes a dot destroyed elsewhere drop out. Loading goes through loadSection,
 * setPointer and loadComplete, with dots taken only once claimed.
 */
#include "mvpadlayer.h"

#include "dzapp.h"
#include "dzaudioclip.h"
#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dzmainwindow.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "dzpointcontrol0.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "dzviewportmgr.h"
#include "mvpadlayerview.h"
#include "mvpadlinks.h"
#include "mvpadnodes.h"
#include "mvpadpane.h"
#include "mvpadpose.h"
#include "mvpadtext.h"
#include "player.h"

#include <QTimer>

#include <algorithm>
#include <limits>

using namespace vivengine;

namespace {

// A fill's undo step closes once the scene time has stood still this long.
constexpr int kFillHoldMs = 500;

// Null without an application or a main window; both callers test for that, so a stroke also runs
// with no viewports.
DzViewportMgr* viewportMgr()
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    return mw ? mw->getViewportMgr() : nullptr;
}

// These numbers go into scene files: save writes them, and loadSection and setPointer switch on
// them. Changing one would leave the matching section of existing files unrecognised.
enum Section : int {
    NameSection = 514,
    FigureSection = 515,
    PosesSection = 516,
    ViewSection = 517,
};

} // namespace

MvPadLayer::MvPadLayer(QObject* parent) : DzBase(parent), m_pane(MvPadPane::findPadPane())
{
    setObjectName(QStringLiteral("MvPadLayer"));
    init();
}

MvPadLayer::MvPadLayer(MvPadPane* pane, QObject* parent, const QString& name)
    : DzBase(parent), m_name(name), m_pane(pane)
{
    setObjectName(QStringLiteral("Layer"));
    init();
}

void MvPadLayer::init()
{
    m_pointer = std::make_unique<DzPointControl0>();
    m_strokeTimer = new QTimer(this);
    // A zero interval fires on each pass of the event loop, so ticks come as often as the loop
    // gets round, between input events.
    m_strokeTimer->setInterval(0);
    connect(m_strokeTimer, &QTimer::timeout, this, &MvPadLayer::timerUpdate);
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer, &QTimer::timeout, this, &MvPadLayer::undoTimeout);
}

MvPadLayer::~MvPadLayer()
{
    // A stroke or a fill still running ends here, so no hold, manipulation or playback is left
    // behind.
    if (m_stroking)
        endStroke(false);
    closeUndoHold(MvPadText::undoVivPading());
    // Dots first, while the list that tracks them still exists.
    const QList<MvPadPose*> poses = std::move(m_poses);
    // Deleting a dot emits destroyed, whose handler calls removeOne on m_poses. The deletion
    // therefore walks the local list, while the handlers find the member list already empty.
    m_poses.clear();
    qDeleteAll(poses);
    delete m_view.data();
}

MvPadLayerView* MvPadLayer::makeView(QWidget* parent)
{
    // m_view is a QPointer, so a view destroyed by its parent widget reads as null here and a new
    // one is made. While a view exists, the parent argument is ignored.
    if (!m_view)
        m_view = new MvPadLayerView(this, parent);
    return m_view;
}

void MvPadLayer::setViewState(const MvPadViewState& state)
{
    m_viewState = state;
    m_viewState.sanitize();
    if (m_view)
        m_view->update();
}

void MvPadLayer::setCurrentPose(MvPadPose* pose)
{
    // A pose that is not in this layer clears the selection; it does not leave the former one
    // standing.
    m_currentPose = pose && m_poses.contains(pose) ? pose : nullptr;
}

void MvPadLayer::setFigure(DzNode* node)
{
    // The flags are indexed by position in the figure's node list, so they mean nothing for
    // another figure. Setting the same figure again keeps the marks.
    if (node != m_figure) {
        m_figure = node;
        resetNodeFlags();
    }
    if (m_view)
        m_view->update();
}

void MvPadLayer::resetNodeFlags()
{
    // Emptied first, so that without a figure both lists stay empty and markForClearing rejects
    // every index.
    m_clearAnimFlags.clear();
    m_clearKeyFlags.clear();
    if (DzNode* figure = m_figure) {
        const qsizetype n = figureNodeList(figure).size();
        m_clearAnimFlags = QList<bool>(n, false);
        m_clearKeyFlags = QList<bool>(n, false);
    }
}

void MvPadLayer::clearPoses()
{
    const QList<MvPadPose*> poses = std::move(m_poses);
    m_poses.clear();
    m_currentPose = nullptr;
    qDeleteAll(poses);
    if (m_view)
        m_view->update();
}

void MvPadLayer::applyPose(MvPadPose* pose)
{
    if (!pose)
        return;
    DzUndoStackHold hold;
    pose->applyToFigure();
    hold.accept(MvPadText::vivPadApplyPose());
}

void MvPadLayer::takePose(MvPadPose* pose)
{
    // A dot coming from another layer leaves that layer's list first; otherwise both layers would
    // list it and both would delete it.
    if (auto* other = qobject_cast<MvPadLayer*>(pose->parent()); other && other != this)
        other->m_poses.removeOne(pose);
    pose->setParent(this);
    m_poses.append(pose);
    // A dot destroyed from outside (a script) leaves the list by itself.
    connect(pose, &QObject::destroyed, this, [this, pose] {
        // By the time destroyed is emitted the MvPadPose part is already gone, so pose serves only
        // as an address to compare. When the dot has left the list already, removeOne finds
        // nothing.
        m_poses.removeOne(pose);
        if (m_view)
            m_view->update();
    });
}

// The dot does not pass through takePose, so it is in no list and this layer will not delete it
// unless it is added later.
MvPadPose* MvPadLayer::newPose(int x, int y)
{
    return new MvPadPose(nullptr, float(x), float(y), m_figure, false);
}

MvPadPose* MvPadLayer::addPose(MvBlock* block, int x, int y)
{
    auto* pose = new MvPadPose(block, float(x), float(y), m_figure, true);
    takePose(pose);
    m_currentPose = pose;
    if (m_view)
        m_view->update();
    return pose;
}

void MvPadLayer::addPose(MvPadPose* pose)
{
    addPose(pose, true);
}

void MvPadLayer::addPose(MvPadPose* pose, bool backwardCompatible)
{
    // Adding a dot twice would list it twice, and qDeleteAll would then delete the same object a
    // second time.
    if (!pose || m_poses.contains(pose))
        return;
    takePose(pose);
    if (m_view)
        m_view->update();
    if (backwardCompatible)
        pose->applyAndNormalize();
}

void MvPadLayer::removePose(MvPadPose* pose)
{
    if (!pose || !m_poses.contains(pose))
        return;
    if (m_currentPose == pose)
        m_currentPose = nullptr;
    m_poses.removeOne(pose);
    delete pose;
    // Drops every mark, including those set by earlier recordings, so clearAnimation leaves node
    // keys alone until markForClearing sets new ones.
    resetNodeFlags();
    if (m_view)
        m_view->update();
}

void MvPadLayer::setPose(MvPadPose* pose)
{
    if (pose)
        pose->captureFigure();
}

void MvPadLayer::zoomToFit()
{
    if (m_view)
        m_view->fit(true, true);
}

void MvPadLayer::centerView()
{
    if (m_view)
        m_view->fit(false, true);
}

void MvPadLayer::resetView()
{
    if (m_view)
        m_view->resetView();
}

void MvPadLayer::zoomOutToFit()
{
    if (m_view)
        m_view->zoomOutToFit();
}

// Starting while a stroke runs ends that stroke first, with its recording and undo step, so holds
// and manipulations never overlap. The recorded frames are emptied before the timer can tick.
void MvPadLayer::beginStroke()
{
    if (m_stroking)
        endStroke();
    m_stroking = true;
    m_recorded.clear();
    m_recordedStroke = false;
    m_strokeTimer->start();
    m_strokeStart = dzScene->getTime();
    // A fill's hold timer may still be running at this point; undoTimeout ignores it while
    // m_stroking is set, so it cannot close the stroke's hold.
    openUndoHold();
    if (DzViewportMgr* viewports = viewportMgr()) {
        viewports->startManipulation();
        // Remembers that startManipulation was really called, so that endStroke calls
        // endManipulation exactly in that case.
        m_manipulating = true;
    }
    MvPadPane* pane = m_pane;
    DzAudioClip* audio = dzScene->getAudio();
    if (pane && pane->playAudio() && audio) {
        // The scene time is mapped to the clip's own time. A stroke beginning at or past the
        // clip's end starts no audio.
        const DzTime t = dzScene->audioTimeAt(dzScene->getTime());
        if (t < audio->getLength()) {
            audio->setPosition(t);
            audio->setVolume(1.0);
            audio->start();
        }
    }
}

void MvPadLayer::endStroke()
{
    endStroke(true);
}

// The order matters: live playback is stopped, the last frames are noted, the recording is
// written, then pointer keys and marks follow, and only then is the undo hold closed. Whatever is
// keyed after closeUndoHold would fall outside the stroke's step.
void MvPadLayer::endStroke(bool finishRecording)
{
    if (m_view)
        m_view->setPointerMoved(false);
    m_strokeTimer->stop();
    if (m_stroking) {
        // Marked first: the recording's clip offer below runs a dialog, and a second release
        // arriving meanwhile must find the stroke over.
        m_stroking = false;
        QPointer<MvPadLayer> self(this);
        for (const MvPadPose* pose : m_poses) {
            if (pose->getBlock() && isCurrentBlock(pose->getBlock()))
                mvPadPlayLive(0.0f);
        }
        // Picks up frames captured since the last tick, which would otherwise get no pointer
        // position.
        followRecording();
        // The recording is written now, inside the stroke's undo step. (Not while the layer is
        // being destroyed: the scene may be going too; the main pane's next tick writes it.)
        if (finishRecording)
            mvPadFinishLivePlayback();
        // The dialog run by the call above processes events, and the layer may be destroyed
        // meanwhile. The guard is tested before any member is touched again.
        if (!self)
            return;
        keyRecordedPointer();
        markRecordedNodes();
        closeUndoHold(MvPadText::undoVivPading());
        if (m_manipulating) {
            m_manipulating = false;
            if (DzViewportMgr* viewports = viewportMgr())
                viewports->endManipulation();
        }
    }
    if (DzAudioClip* audio = dzScene->getAudio())
        audio->stop();
    if (m_view)
        m_view->update();
}

void MvPadLayer::timerUpdate()
{
    if (!m_stroking)
        return;
    if (m_view && m_view->strokeLost()) {
        endStroke();
        return;
    }
    // The test uses the time at which the stroke began, not the current time, so a stroke begun
    // inside the play range goes on steering even when the scene time leaves it.
    if (m_view && dzScene->getPlayRange().contains(m_strokeStart))
        m_view->updateLiveClip();
    followRecording();
}

void MvPadLayer::followRecording()
{
    // Every frame the main pane captured since the last look gets the pointer as it is now: the
    // stroke ticks run between events, so that is where the pointer was for that frame.
    const int frames = mvPadRecordedFrames();
    // With no recording active, a count that has fallen does not clear the frames already noted,
    // so keyRecordedPointer can still use them. With 3 frames noted and a count of 5, entries 3
    // and 4 are appended below, both with the present pointer position.
    if (!mvPadRecordingActive() && frames <= m_recorded.size())
        return;
    // Set only when a recording is seen active during this stroke. Frames left over from an
    // earlier one may be appended, but without this flag they are neither keyed nor marked.
    if (mvPadRecordingActive())
        m_recordedStroke = true;
    if (frames < m_recorded.size())
        m_recorded.clear(); // a new recording began
    for (int i = int(m_recorded.size()); i < frames; ++i)
        m_recorded.append({mvPadRecordedFrameStep(i), m_pointer->getX(), m_pointer->getY()});
}

void MvPadLayer::keyRecordedPointer()
{
    if (!m_recordedStroke || m_recorded.isEmpty())
        return;
    // The same times the recording's keys got: the scene time now, then the frames' steps.
    const DzTime t0 = dzScene->getTime();
    // The sums are kept in 64 bits so that a long recording cannot overflow DzTime; the end is
    // capped and the key loop stops at the same limit.
    qint64 t = t0;
    qint64 end = t0;
    for (const RecordedFrame& f : std::as_const(m_recorded))
        end += qint64(f.ms) * DZ_TICKS_PER_SECOND / 1000;
    end = std::min<qint64>(end, std::numeric_limits<DzTime>::max());
    // Old keys go first, so none remain between the new ones. Three frames of 40 ms clear the
    // track from t0 to t0 + 120 ms and put keys at t0, t0 + 40 ms and t0 + 80 ms.
    m_pointer->removeKeys(DzTimeRange(t0, DzTime(end)));
    for (const RecordedFrame& f : std::as_const(m_recorded)) {
        if (t > std::numeric_limits<DzTime>::max())
            break;
        m_pointer->insertKey(new DzPointKey0(f.x, f.y, DzTime(t)));
        t += qint64(f.ms) * DZ_TICKS_PER_SECOND / 1000;
    }
}

void MvPadLayer::markRecordedNodes()
{
    if (!m_recordedStroke || m_recorded.isEmpty() || !m_figure)
        return;
    const QList<DzNode*> nodes = figureNodeList(m_figure);
    for (DzNode* bone : mvPadRecordedBones()) {
        // A recorded bone outside this layer's figure gives -1 and is passed over.
        const int i = int(nodes.indexOf(bone));
        if (i >= 0)
            markForClearing(i, true, true);
    }
}

// Marks only accumulate: passing false leaves an earlier mark standing, and resetNodeFlags is what
// takes marks away. Indexes outside either flag list are ignored.
void MvPadLayer::markForClearing(int i, bool clearAnim, bool clearKeys)
{
    if (i < 0 || i >= m_clearAnimFlags.size() || i >= m_clearKeyFlags.size())
        return;
    m_clearAnimFlags[i] = m_clearAnimFlags[i] || clearAnim;
    m_clearKeyFlags[i] = m_clearKeyFlags[i] || clearKeys;
}

void MvPadLayer::beginHooks()
{
    // Finishes any hooks still begun, so the lists never mix two rounds and each beginEdit gets
    // one finishEdit.
    endHooks();
    const QList<DzNode*> nodes = figureNodeList(m_figure);
    for (int i = 0; i < nodes.size(); ++i) {
        nodes[i]->beginEdit();
        m_hookedNodes.append(nodes[i]);
        for (DzFloatProperty* prop : varyingProperties(poseProperties(nodes[i]), m_poses, i)) {
            prop->beginEdit();
            m_hookedProperties.append(prop);
        }
    }
}

void MvPadLayer::endHooks()
{
    // Exactly what was begun, in the same order; anything destroyed meanwhile is skipped.
    for (const QPointer<DzElement>& node : std::as_const(m_hookedNodes)) {
        if (node)
            node->finishEdit();
    }
    for (const QPointer<DzProperty>& prop : std::as_const(m_hookedProperties)) {
        if (prop)
            prop->finishEdit();
    }
    m_hookedNodes.clear();
    m_hookedProperties.clear();
}

void MvPadLayer::openUndoHold()
{
    beginHooks();
    // The old hold is destroyed before the new one is constructed. With the assignment alone, the
    // new hold would open while the old one was still open.
    m_undoHold.reset();
    m_undoHold = std::make_unique<DzUndoStackHold>();
}

void MvPadLayer::closeUndoHold(const QString& caption)
{
    // The end hooks run while the hold is still open, so changes they cause belong to the same
    // undo step. Without a hold, this function still ends the hooks and stops the timer.
    endHooks();
    if (m_undoHold) {
        if (m_undoHold->isOpen())
            m_undoHold->accept(caption);
        m_undoHold.reset();
    }
    m_holdTimer->stop();
}

bool MvPadLayer::hasUndoHold() const
{
    return m_undoHold && m_undoHold->isOpen();
}

void MvPadLayer::undoTimeout()
{
    // A stroke's own hold waits for the stroke's end, so the whole stroke stays one step.
    if (m_stroking)
        return;
    closeUndoHold(MvPadText::vivPadFillFrames());
}

bool MvPadLayer::skippedFrame(DzTime t) const
{
    // A frame the recording skipped holds no pointer key from its start to the next frame.
    const qint64 end = qint64(t) + std::max<DzTime>(1, dzScene->getTimeStep()) - 1;
    // The range includes both ends, hence the - 1 in end: with a step of 160, the frame at 320
    // covers 320 to 479, and a key at 480 belongs to the next one. The cap keeps the end within
    // DzTime.
    const DzTimeRange frame(t, DzTime(std::min<qint64>(end, std::numeric_limits<DzTime>::max())));
    for (const DzPointKey0* k : m_pointer->getKeys()) {
        if (frame.contains(k->time))
            return false;
    }
    return true;
}

void MvPadLayer::fillFrame(DzTime t)
{
    m_pointer->valueAt(t);
    MvPadPane* pane = m_pane;
    if (pane && pane->fillFrames() && m_figure && !m_poses.isEmpty()) {
        const DzTimeRange r = m_pointer->keyRange();
        // Each time change restarts the countdown, even on a frame that needs no fill, so a
        // continuous run of frames stays one undo step.
        if (hasUndoHold())
            m_holdTimer->start(kFillHoldMs);
        // Only whole frames: a pose is keyed on the frame grid.
        const bool onFrame = t % std::max<DzTime>(1, dzScene->getTimeStep()) == 0;
        // A track whose keys all lie at one time spans nothing and is never filled; neither is a
        // time outside the keys or off the frame grid.
        if (r.getStart() != r.getEnd() && r.contains(t) && !m_pointer->keyAt(t) && onFrame &&
            skippedFrame(t)) {
            // The hold opens only at the first frame actually filled, so moving over frames that
            // need none adds no undo step.
            if (!hasUndoHold()) {
                openUndoHold();
                m_holdTimer->start(kFillHoldMs);
            }
            if (m_view)
                m_view->fillFromPointer();
        }
    }
    if (m_view)
        m_view->update();
}

void MvPadLayer::clearAnimation(const DzTimeRange& range)
{
    DzUndoStackHold hold;
    if (DzNode* figure = m_figure) {
        const QList<DzNode*> nodes = figureNodeList(figure);
        for (int i = 0; i < nodes.size(); ++i) {
            // value(i) yields false beyond the end of the list, so a node added to the figure
            // after the flags were sized counts as unmarked. The marks stay set afterwards, so
            // another range can be cleared too.
            if (m_clearAnimFlags.value(i))
                nodes[i]->clearAnimData(range);
            if (m_clearKeyFlags.value(i)) {
                for (DzFloatProperty* prop :
                     varyingProperties(poseProperties(nodes[i]), m_poses, i))
                    prop->deleteKeys(range);
            }
        }
    }
    // The pointer's keys are removed even when the layer has no figure or no node is marked.
    m_pointer->removeKeys(range);
    hold.accept(MvPadText::vivPadClearLayerAnimation());
    if (m_view)
        m_view->update();
}

void MvPadLayer::save(DzOutFile* out)
{
    out->writeStringSection(NameSection, m_name);
    out->startSection(ViewSection);
    out->writeFloat(m_viewState.zoom);
    out->writeFloat(m_viewState.originX);
    out->writeFloat(m_viewState.originY);
    out->endSection();
    out->writePointerSection(FigureSection, m_figure.data());
    out->startSection(PosesSection);
    for (int i = 0; i < m_poses.size(); ++i)
        out->writePointer(m_poses[i], i);
    out->endSection();
    DzBase::save(out);
}

void MvPadLayer::loadSection(DzInFile* in, int sectionId)
{
    switch (sectionId) {
    case NameSection:
        m_name = in->readString();
        break;
    case ViewSection: {
        MvPadViewState view;
        view.zoom = in->readFloat();
        view.originX = in->readFloat();
        view.originY = in->readFloat();
        // The floats come in the order save wrote them: zoom, originX, originY. Going through
        // setViewState mends values that are not usable.
        setViewState(view);
        break;
    }
    case FigureSection:
        // The result is not used here; the object itself arrives in setPointer under the same
        // section id.
        in->readPointer();
        break;
    case PosesSection:
        // Reads one pointer per dot until readPointer returns something other than 0, so no count
        // has to be stored.
        while (in->readPointer() == 0) {
        }
        break;
    default:
        DzBase::loadSection(in, sectionId);
        break;
    }
}

void MvPadLayer::setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object)
{
    switch (sectionId) {
    case FigureSection:
        // A missing object or one that is not a node leaves the layer without a figure.
        setFigure(object ? qobject_cast<DzNode*>(object->assertCast("DzNode")) : nullptr);
        break;
    case PosesSection: {
        auto* pose = object ? qobject_cast<MvPadPose*>(object->assertCast("MvPadPose")) : nullptr;
        // The dot is taken without applyAndNormalize, unlike in addPose, so this step does not
        // pose the figure. An object that is no pose, or whose claim fails, goes to m_claim and
        // waits for loadComplete.
        if (pose && MvPadLoadClaim::claim(pose, this))
            takePose(pose);
        else
            m_claim.refuse(object);
        break;
    }
    default:
        DzBase::setPointer(in, sectionId, pointerId, object);
        break;
    }
}

void MvPadLayer::loadComplete(DzInFile* in)
{
    DzBase::loadComplete(in);
    m_claim.destroyUnclaimed();
}
