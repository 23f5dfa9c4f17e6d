#pragma once

#include "dzbase.h"
#include "dztime.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

class DzAudioClip;
class DzNode;
class DzSceneData;
class QTimer;

// Scripts get and pass nodes through the invokable methods.
Q_MOC_INCLUDE("dznode.h")

// Iterates a snapshot of the scene's node list (changes to the scene during the walk do not
// disturb it; nodes deleted meanwhile are skipped).
class DzNodeListIterator
{
public:
    explicit DzNodeListIterator(const QList<DzNode*>& nodes);
    bool hasNext() const;
    // The next node (null after the end).
    DzNode* next();
    void toFront() { m_index = 0; }

private:
    void skipDeleted();
    QList<QPointer<DzNode>> m_nodes;
    int m_index = 0;
};

// The scene: nodes, selection, time and playback, scene data and undo-relevant clearing. The
// methods marked Q_INVOKABLE are what host scripts call on the Scene object.
//
// Nodes: adding a node adds it and its whole subtree (parent before children, each emitting
// nodeAdded), then nodeListChanged once; the scene owns top-level nodes that had no QObject
// parent. Removing a node takes out its subtree (children first, each emitting nodeRemoved),
// gives ownership back to the caller and emits nodeListChanged.
//
// Time: ticks (4800 a second); the time step (ticks per frame) defaults to 160 (30 frames a
// second) and is never 0. setTime emits timeChanged when the time changes.
//
// Playback: play() steps the time frame by frame on a timer (one step per frame duration) from
// the current time, or from the play range's start when the time is outside the range or at its
// end. Each step goes to the next whole frame, so a start between frames lands on the frame grid.
// At the end of the play range it wraps to the start when looping, otherwise it stops on the end.
class DzScene : public DzBase
{
    Q_OBJECT
public:
    explicit DzScene(QObject* parent = nullptr);
    ~DzScene() override;

    // Nodes.
    bool addNode(DzNode* node);
    bool removeNode(DzNode* node);
    Q_INVOKABLE int getNumNodes() const { return m_nodes.size(); }
    Q_INVOKABLE DzNode* getNode(int i) const;
    QList<DzNode*> getNodeList() const { return m_nodes; }
    DzNodeListIterator nodeListIterator() const;
    // The first node in scene order whose name equals name, or null.
    Q_INVOKABLE DzNode* findNode(const QString& name) const;
    bool contains(const DzNode* node) const;

    // Selection. Setting the primary selection selects the node (null clears the primary
    // selection and leaves the other selected nodes); primarySelectionChanged fires on a change.
    Q_INVOKABLE DzNode* getPrimarySelection() const;
    Q_INVOKABLE void setPrimarySelection(DzNode* node);
    QList<DzNode*> getSelectedNodeList() const;
    Q_INVOKABLE int getNumSelectedNodes() const;
    Q_INVOKABLE void selectAllNodes(bool onOff);

    // Time.
    Q_INVOKABLE DzTime getTime() const { return m_time; }
    Q_INVOKABLE void setTime(DzTime t);
    Q_INVOKABLE DzTime getTimeStep() const { return m_timeStep; }
    // Ignored for steps below 1.
    Q_INVOKABLE void setTimeStep(DzTime step);
    DzTimeRange getPlayRange() const { return m_playRange; }
    void setPlayRange(const DzTimeRange& range);
    DzTimeRange getAnimRange() const { return m_animRange; }
    void setAnimRange(const DzTimeRange& range);

    // Playback. realTime: one frame per frame duration; otherwise as fast as the event loop runs.
    Q_INVOKABLE void play(bool realTime = true);
    Q_INVOKABLE void pause();
    Q_INVOKABLE bool isPlaying() const;
    Q_INVOKABLE void loopPlayback(bool onOff) { m_loop = onOff; }
    Q_INVOKABLE bool isLoopingPlayback() const { return m_loop; }
    // A plug-in recording live motion into the scene says so, and the time bar shows it. Not a
    // change of the scene, not saved.
    void setRecording(bool on);
    Q_INVOKABLE bool isRecording() const { return m_recording; }
    // One playback step (what the timer does): advance by the time step, wrapping or stopping at
    // the end of the play range.
    void stepPlayback();

    // Scene data, owned by the scene once added.
    bool addDataItem(DzSceneData* item);
    DzSceneData* findDataItem(const QString& name) const;
    int getNumDataItems() const { return m_dataItems.size(); }
    DzSceneData* getDataItem(int i) const;
    // Removes and deletes the item; false when it is not the scene's.
    bool removeDataItem(DzSceneData* item);
    // Removes the item and hands it to the caller; false when it is not the scene's.
    bool takeDataItem(DzSceneData* item);

    // Audio: an optional clip (owned; a clip replaced is deleted) and its start frame, the
    // frame of the sound heard at scene time 0: at scene time t the sound is at
    // audioTimeAt(t) = t + startFrame x time step. Playback plays the clip along: play() positions
    // it there and starts it (when that lies inside the sound), a loop back to the play range's
    // start positions it again, and pausing or reaching the end stops it. audioChanged fires when
    // the clip or its start frame changes.
    DzAudioClip* getAudio() const { return m_audio; }
    void setAudio(DzAudioClip* clip, int startFrame = 0);
    // Hands the clip to the caller (null when there is none) without deleting it.
    DzAudioClip* takeAudio();
    int getAudioStartFrame() const { return m_audioStartFrame; }
    void setAudioStartFrame(int frame);
    DzTime audioTimeAt(DzTime t) const;

    // Asks views to redraw.
    Q_INVOKABLE void update();

    // Removes and deletes every node, data item and the audio clip, emitting sceneClearStarting
    // before and sceneCleared after (and nodeRemoved for each node); stops playback, resets time
    // to 0, the step to 160 and both ranges to one second; clears the undo stack.
    void clear();
    bool isClearing() const { return m_clearing; }
    // Bracket a scene file load: emit sceneLoadStarting / sceneLoaded.
    void beginSceneLoad();
    void endSceneLoad();
    bool isLoading() const { return m_loading; }

signals:
    void nodeAdded(DzNode* node);
    void nodeRemoved(DzNode* node);
    void nodeListChanged();
    void primarySelectionChanged(DzNode* node);
    void nodeSelectionListChanged();
    void timeChanged(DzTime time);
    void timeStepChanged(DzTime step);
    void playRangeChanged(const DzTimeRange& range);
    void animRangeChanged(const DzTimeRange& range);
    void playbackStarted();
    void playbackFinished();
    void recordingChanged(bool on);
    void dataItemListChanged();
    void audioChanged();
    void sceneUpdated();
    void sceneLoadStarting();
    void sceneLoaded();
    void sceneClearStarting();
    void sceneCleared();

private:
    friend class DzNode;
    void addSubtree(DzNode* node);
    void removeSubtree(DzNode* node);
    void forgetNode(DzNode* node);
    void nodeSelectionChanged(DzNode* node, bool selected);
    // Positions the audio at the scene time and starts it, when that lies inside the sound.
    void startAudio();
    void paceNextStep();

    QList<DzNode*> m_nodes;
    QList<DzSceneData*> m_dataItems;
    QPointer<DzNode> m_primary;
    DzAudioClip* m_audio = nullptr;
    QTimer* m_playTimer = nullptr;
    QElapsedTimer m_playClock;
    qint64 m_playSteps = 0;
    bool m_playRealTime = true;
    DzTimeRange m_playRange{0, DZ_TICKS_PER_SECOND};
    DzTimeRange m_animRange{0, DZ_TICKS_PER_SECOND};
    DzTime m_time = 0;
    DzTime m_timeStep = 160;
    int m_audioStartFrame = 0;
    bool m_recording = false;
    bool m_loop = false;
    bool m_clearing = false;
    bool m_loading = false;
};

// The process-wide scene, created on first use. Tests return it to its start state with
// dzScene->clear().
class DzSceneHandle
{
public:
    DzScene* get() const;
    DzScene* operator->() const { return get(); }
    operator DzScene*() const { return get(); }
};
extern const DzSceneHandle dzScene;
