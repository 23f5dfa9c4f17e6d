/*
 * Keeps the scene's flat node list, selection, clock, playback, data items and audio clip
 * consistent, and announces changes through signals. Nodes enter and leave as whole subtrees; each
 * node's m_scene back pointer and its place in m_nodes change together, and m_primary follows
 * removals and deselection. Playback runs from play() through a timer into stepPlayback(), which
 * moves the time with setTime() and lets paceNextStep() choose the next wait. Setters store the
 * new value before they emit, so slots read the current state. clear() takes everything out
 * through these same methods and restores the defaults.
 */
#include "dzscene.h"

#include "dzaudioclip.h"
#include "dzfindbyname.h"
#include "dznode.h"
#include "dzscenedata.h"
#include "dzundostack.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {
// 4800 ticks a second / 160 = 30 frames a second. clear() goes back to this value, and the
// initialiser of m_timeStep in the header repeats it, so the two must change together.
constexpr DzTime kDefaultTimeStep = 160;
// How far playback may fall behind real time before it stops catching up.
constexpr double kPlaybackSlackMs = 250.0;
} // namespace

DzNodeListIterator::DzNodeListIterator(const QList<DzNode*>& nodes)
{
    // QPointer turns null when its node is deleted, which is how the walk notices nodes that died
    // after the snapshot. A node merely removed from the scene is still returned.
    m_nodes.reserve(nodes.size());
    for (DzNode* n : nodes) {
        m_nodes.append(QPointer<DzNode>(n));
    }
}

void DzNodeListIterator::skipDeleted()
{
    while (m_index < m_nodes.size() && m_nodes.at(m_index).isNull()) {
        ++m_index;
    }
}

bool DzNodeListIterator::hasNext() const
{
    // Looks ahead without moving m_index, so calling it repeatedly costs no node. Trailing deleted
    // entries do not count as a next node.
    for (int i = m_index; i < m_nodes.size(); ++i) {
        if (!m_nodes.at(i).isNull()) {
            return true;
        }
    }
    return false;
}

DzNode* DzNodeListIterator::next()
{
    skipDeleted();
    if (m_index >= m_nodes.size()) {
        return nullptr;
    }
    return m_nodes.at(m_index++).data();
}

DzScene::DzScene(QObject* parent) : DzBase(parent)
{
    setObjectName(QStringLiteral("Scene"));
    // Registering the types by name lets Qt carry them in queued signals and variants.
    qRegisterMetaType<DzTime>("DzTime");
    qRegisterMetaType<DzTimeRange>("DzTimeRange");
}

DzScene::~DzScene()
{
    // Delete what the scene owns while it is still a scene (node destructors call back).
    const QList<DzNode*> nodes = m_nodes;
    // All back pointers are cleared before the first deletion, so no node still claims this scene
    // while others are being destroyed.
    for (DzNode* n : nodes) {
        n->m_scene = nullptr;
    }
    m_nodes.clear();
    for (DzNode* n : nodes) {
        if (n->parent() == this) {
            delete n;
        }
    }
    qDeleteAll(m_dataItems);
    m_dataItems.clear();
    delete m_audio;
    m_audio = nullptr;
}

bool DzScene::addNode(DzNode* node)
{
    // A node that is already in a scene, this one or another, is refused; it has to be removed
    // there first.
    if (!node || node->m_scene) {
        return false;
    }
    // Only a node without a parent is adopted. That parent link is what removeNode(), clear() and
    // the destructor later read as ownership.
    if (!node->parent()) {
        node->setParent(this);
    }
    addSubtree(node);
    if (node->isSelected()) {
        nodeSelectionChanged(node, true);
    }
    emit nodeListChanged();
    return true;
}

void DzScene::addSubtree(DzNode* node)
{
    // The node is in the list and knows its scene before nodeAdded goes out, so slots can look it
    // up. Recursion gives depth-first order: a parent with children A and B, where A has child C,
    // is listed as parent, A, C, B.
    m_nodes.append(node);
    node->m_scene = this;
    emit nodeAdded(node);
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        DzNode* kid = node->getNodeChild(i);
        // A slot of nodeAdded may already have added this child; the check keeps it from being
        // listed twice.
        if (!kid->m_scene) {
            addSubtree(kid);
        }
    }
}

bool DzScene::removeNode(DzNode* node)
{
    if (!node || node->m_scene != this) {
        return false;
    }
    // Signals go out from here while the scene is still the parent; ownership is given up only
    // after the whole subtree has left.
    removeSubtree(node);
    if (node->parent() == this) {
        node->setParent(nullptr);
    }
    emit nodeListChanged();
    return true;
}

void DzScene::removeSubtree(DzNode* node)
{
    // Counts down so that an index stays valid if a slot detaches the child just removed.
    for (int i = node->getNumNodeChildren() - 1; i >= 0; --i) {
        DzNode* kid = node->getNodeChild(i);
        if (kid->m_scene == this) {
            removeSubtree(kid);
        }
    }
    m_nodes.removeOne(node);
    node->m_scene = nullptr;
    // The primary selection just becomes empty here; no other selected node takes its place,
    // unlike in nodeSelectionChanged().
    if (m_primary == node) {
        m_primary = nullptr;
        emit primarySelectionChanged(nullptr);
    }
    emit nodeRemoved(node);
}

void DzScene::forgetNode(DzNode* node)
{
    // The node is being deleted without having been removed: drop it and its subtree quietly
    // (its derived parts are already gone, so observers must not see it).
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        DzNode* kid = node->getNodeChild(i);
        if (kid->m_scene == this) {
            forgetNode(kid);
        }
    }
    // Same bookkeeping as removeSubtree(), but without nodeRemoved, which would hand slots a
    // half-destroyed node. They learn of the loss from nodeListChanged alone.
    m_nodes.removeOne(node);
    node->m_scene = nullptr;
    if (m_primary == node) {
        m_primary = nullptr;
        emit primarySelectionChanged(nullptr);
    }
    emit nodeListChanged();
}

DzNode* DzScene::getNode(int i) const
{
    return i >= 0 && i < m_nodes.size() ? m_nodes.at(i) : nullptr;
}

DzNodeListIterator DzScene::nodeListIterator() const
{
    return DzNodeListIterator(m_nodes);
}

DzNode* DzScene::findNode(const QString& name) const
{
    return dzFindByName(m_nodes, name);
}

bool DzScene::contains(const DzNode* node) const
{
    return node && node->m_scene == this;
}

void DzScene::setPrimarySelection(DzNode* node)
{
    // Returning early on an unchanged node also ends the recursion when a slot sets the same
    // selection again.
    if (node == m_primary.data()) {
        return;
    }
    if (node && node->m_scene != this) {
        return;
    }
    m_primary = node;
    // A node that was not yet selected joins the selection first, so nodeSelectionListChanged
    // arrives before primarySelectionChanged.
    if (node && !node->m_selected) {
        node->becomeSelected();
        emit nodeSelectionListChanged();
    }
    emit primarySelectionChanged(node);
}

void DzScene::nodeSelectionChanged(DzNode* node, bool selected)
{
    // The first node selected becomes primary, and later ones leave it alone. When the primary is
    // deselected, the first other selected node in scene order takes over: with A, B and C
    // selected and B primary, deselecting B makes A primary. With none left it becomes null.
    if (selected) {
        if (!m_primary) {
            m_primary = node;
            emit primarySelectionChanged(node);
        }
    } else if (m_primary == node) {
        DzNode* next = nullptr;
        for (DzNode* n : m_nodes) {
            if (n != node && n->m_selected) {
                next = n;
                break;
            }
        }
        m_primary = next;
        emit primarySelectionChanged(next);
    }
    emit nodeSelectionListChanged();
}

QList<DzNode*> DzScene::getSelectedNodeList() const
{
    QList<DzNode*> out;
    for (DzNode* n : m_nodes) {
        if (n->m_selected) {
            out.append(n);
        }
    }
    return out;
}

int DzScene::getNumSelectedNodes() const
{
    return getSelectedNodeList().size();
}

void DzScene::selectAllNodes(bool onOff)
{
    // Walks a copy, because select() can reach slots that change m_nodes during the loop.
    const QList<DzNode*> nodes = m_nodes;
    for (DzNode* n : nodes) {
        n->select(onOff);
    }
}

void DzScene::setTime(DzTime t)
{
    if (t == m_time) {
        return;
    }
    m_time = t;
    emit timeChanged(t);
}

void DzScene::setTimeStep(DzTime step)
{
    if (step < 1 || step == m_timeStep) {
        return;
    }
    m_timeStep = step;
    // An interval of 0 means running as fast as the event loop allows, and that must stay 0.
    // Otherwise the new frame duration applies, in whole milliseconds and at least 1: 160 ticks
    // give 33.
    if (m_playTimer && m_playTimer->interval() > 0) {
        m_playTimer->setInterval(std::max(1, int(qint64(step) * 1000 / DZ_TICKS_PER_SECOND)));
    }
    emit timeStepChanged(step);
}

void DzScene::setPlayRange(const DzTimeRange& range)
{
    if (range == m_playRange) {
        return;
    }
    m_playRange = range;
    emit playRangeChanged(range);
}

void DzScene::setAnimRange(const DzTimeRange& range)
{
    if (range == m_animRange) {
        return;
    }
    m_animRange = range;
    emit animRangeChanged(range);
}

void DzScene::play(bool realTime)
{
    if (isPlaying()) {
        return;
    }
    if (!m_playTimer) {
        m_playTimer = new QTimer(this);
        connect(m_playTimer, &QTimer::timeout, this, &DzScene::stepPlayback);
    }
    // Play from the start when the time stands outside the range or already at its end, as a
    // user pressing play there expects to see the range again.
    if (!m_playRange.contains(m_time) || m_time >= m_playRange.getEnd()) {
        setTime(m_playRange.getStart());
    }
    // The time is already final here, since startAudio() below positions the sound from m_time.
    // Without realTime the interval is 0, so the timer fires on each pass of the event loop.
    const int ms = realTime ? std::max(1, int(qint64(m_timeStep) * 1000 / DZ_TICKS_PER_SECOND)) : 0;
    m_playRealTime = realTime;
    // Step count and clock start together; paceNextStep() measures due times as frames counted
    // from this moment.
    m_playSteps = 0;
    m_playClock.start();
    m_playTimer->start(ms);
    startAudio();
    emit playbackStarted();
}

void DzScene::pause()
{
    if (!isPlaying()) {
        return;
    }
    // Stopped before the signal, so slots of playbackFinished see isPlaying() as false.
    m_playTimer->stop();
    if (m_audio) {
        m_audio->stop();
    }
    emit playbackFinished();
}

bool DzScene::isPlaying() const
{
    return m_playTimer && m_playTimer->isActive();
}

void DzScene::stepPlayback()
{
    // Step to the next whole frame, so playback that starts between frames lands on the frame
    // grid from its first step on.
    const qint64 step = m_timeStep;
    const qint64 t = m_time;
    // Rounds down to a frame boundary, also below zero, where plain division would round up. With
    // step 160, time 250 gives floor 160 and next 320; time -100 gives floor -160 and next 0.
    const qint64 frameFloor = (t >= 0 ? t / step : -((-t + step - 1) / step)) * step;
    const qint64 next = frameFloor + step;
    // A frame exactly on the end is still shown. With the end at 400 and step 160, time 320 would
    // go to 480: looping jumps to the start, otherwise the time is set to 400 and playback stops.
    if (next > m_playRange.getEnd()) {
        if (m_loop) {
            setTime(m_playRange.getStart());
            startAudio();
            paceNextStep();
        } else {
            setTime(m_playRange.getEnd());
            pause();
        }
        return;
    }
    setTime(DzTime(next));
    paceNextStep();
}

void DzScene::paceNextStep()
{
    // Each step waits for the next frame's due time on the clock rather than a whole number of
    // milliseconds after the last one, so playback keeps the pace of real time (and of the audio)
    // instead of gaining a third of a millisecond a frame.
    if (!m_playRealTime || !isPlaying()) {
        return;
    }
    ++m_playSteps;
    const double frameMs = double(m_timeStep) * 1000.0 / DZ_TICKS_PER_SECOND;
    // With 33.33 ms frames, the frame after the first step is due at 66.67 ms. If 80 ms have
    // passed, due is -13.33 and the wait is clamped to 0, so late frames follow at once and none
    // is skipped. At 400 ms due is -333.33, beyond the 250 ms slack, and counting restarts.
    double due = double(m_playSteps + 1) * frameMs - double(m_playClock.elapsed());
    if (due < -kPlaybackSlackMs) {
        // Far behind (the interface was busy): start the pace afresh from here, with the audio.
        m_playSteps = 0;
        m_playClock.start();
        due = frameMs;
        if (m_audio && m_audio->isPlaying()) {
            startAudio();
        }
    }
    m_playTimer->start(int(std::clamp(due, 0.0, std::max(1.0, frameMs))));
}

bool DzScene::addDataItem(DzSceneData* item)
{
    if (!item || m_dataItems.contains(item)) {
        return false;
    }
    item->setParent(this);
    m_dataItems.append(item);
    emit dataItemListChanged();
    return true;
}

DzSceneData* DzScene::findDataItem(const QString& name) const
{
    return dzFindByName(m_dataItems, name);
}

DzSceneData* DzScene::getDataItem(int i) const
{
    return i >= 0 && i < m_dataItems.size() ? m_dataItems.at(i) : nullptr;
}

bool DzScene::removeDataItem(DzSceneData* item)
{
    // Goes through takeDataItem(), so dataItemListChanged is emitted while the item still exists
    // but is no longer in the list.
    if (!takeDataItem(item)) {
        return false;
    }
    delete item;
    return true;
}

bool DzScene::takeDataItem(DzSceneData* item)
{
    if (!item || !m_dataItems.removeOne(item)) {
        return false;
    }
    item->setParent(nullptr);
    emit dataItemListChanged();
    return true;
}

void DzScene::setAudio(DzAudioClip* clip, int startFrame)
{
    if (clip == m_audio && startFrame == m_audioStartFrame) {
        return;
    }
    // The same clip with another start frame skips this block; otherwise the clip would delete
    // itself here. Pointers to a replaced clip are dead afterwards.
    if (clip != m_audio) {
        if (m_audio) {
            m_audio->stop();
        }
        delete m_audio;
        m_audio = clip;
        if (m_audio) {
            m_audio->setParent(this);
        }
    }
    m_audioStartFrame = startFrame;
    emit audioChanged();
}

DzAudioClip* DzScene::takeAudio()
{
    DzAudioClip* clip = m_audio;
    if (!clip) {
        return nullptr;
    }
    clip->stop();
    // Cleared and unparented before the signal, so the scene no longer owns the clip when slots
    // run. The start frame is kept.
    m_audio = nullptr;
    clip->setParent(nullptr);
    emit audioChanged();
    return clip;
}

void DzScene::setAudioStartFrame(int frame)
{
    if (frame != m_audioStartFrame) {
        m_audioStartFrame = frame;
        emit audioChanged();
    }
}

DzTime DzScene::audioTimeAt(DzTime t) const
{
    // With step 160 and start frame 10, scene time 480 gives 480 + 1600 = 2080. A negative start
    // frame can give a negative result, which startAudio() treats as outside the sound. The sum is
    // made in 64 bits and clamped to the range of DzTime.
    const qint64 a = qint64(t) + qint64(m_timeStep) * m_audioStartFrame;
    return DzTime(std::clamp<qint64>(a, std::numeric_limits<DzTime>::min(),
                                     std::numeric_limits<DzTime>::max()));
}

void DzScene::startAudio()
{
    if (!m_audio) {
        return;
    }
    const DzTime t = audioTimeAt(m_time);
    if (t < 0 || t >= m_audio->getLength()) {
        m_audio->stop();
        return;
    }
    m_audio->setPosition(t);
    m_audio->start();
}

void DzScene::update()
{
    emit sceneUpdated();
}

void DzScene::setRecording(bool on)
{
    if (on == m_recording)
        return;
    m_recording = on;
    emit recordingChanged(on);
}

void DzScene::clear()
{
    // Raised before sceneClearStarting and lowered before sceneCleared, so isClearing() is true in
    // slots of the first and false in those of the second.
    m_clearing = true;
    emit sceneClearStarting();
    pause();

    // Remove top-level nodes one by one (each takes its subtree); delete those the scene owns.
    while (!m_nodes.isEmpty()) {
        DzNode* top = m_nodes.last();
        while (top->getNodeParent() && top->getNodeParent()->m_scene == this) {
            top = top->getNodeParent();
        }
        // Read before removeNode(), which resets the parent. Nodes parented elsewhere leave the
        // scene but are not deleted.
        const bool owned = top->parent() == this;
        removeNode(top);
        if (owned) {
            delete top;
        }
    }
    m_primary = nullptr;

    if (!m_dataItems.isEmpty()) {
        // The member list is emptied before the items die, so it never holds pointers to deleted
        // ones.
        const QList<DzSceneData*> items = m_dataItems;
        m_dataItems.clear();
        qDeleteAll(items);
        emit dataItemListChanged();
    }
    setAudio(nullptr, 0);

    setTime(0);
    setTimeStep(kDefaultTimeStep);
    setPlayRange(DzTimeRange(0, DZ_TICKS_PER_SECOND));
    setAnimRange(DzTimeRange(0, DZ_TICKS_PER_SECOND));
    m_loop = false;
    // Comes after the removals and resets, so undo steps that slots added meanwhile go too.
    dzUndoStack->clear();

    m_clearing = false;
    emit sceneCleared();
}

void DzScene::beginSceneLoad()
{
    m_loading = true;
    emit sceneLoadStarting();
}

void DzScene::endSceneLoad()
{
    // Lowered first, so slots of sceneLoaded see isLoading() as false.
    m_loading = false;
    emit sceneLoaded();
}

DzScene* DzSceneHandle::get() const
{
    // Built on the first call and never deleted, so it stays usable while other static objects are
    // destroyed at exit; its destructor does not run then.
    static DzScene* scene = new DzScene;
    return scene;
}

const DzSceneHandle dzScene;

DzNode* DzScene::getPrimarySelection() const
{
    return m_primary.data();
}
