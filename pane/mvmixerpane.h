#pragma once

#include "dzpane.h"
#include "dztime.h"
#include "dzvec3.h"

#include <QList>
#include <QPointer>

class DzNode;
class MvFinder;
class MvMaster;
class QHBoxLayout;
class QTimer;

// The main pane, shown under the title "vivTimeline": it holds the timeline panel, follows the
// scene (selection, time, loading and clearing) and is the heartbeat of the system. A 33 ms tick
// (animUpdate, from the first figure selection on) evaluates the timelines when the panel has an
// evaluation pending, else plays the clip player live on the selected figure for the library and
// the vivPad (recording it when asked), else runs the panel's idle tick. It keeps the scene's
// total time in step with the timelines and keeps the timeline options as pane settings.
//
// There is one main pane while the host runs (instance()). While the host loads or clears a
// scene (blocked), or shows a progress outside a render, refresh, time follow and the tick do
// nothing.
class MvMixerPane : public DzPane
{
    Q_OBJECT
public:
    // Recording capacity: bones and frames.
    static constexpr int kMaxRecordedBones = 500;
    static constexpr int kMaxRecordedFrames = 10000;
    static constexpr int kTickMs = 33;
    static constexpr int kTrimDelayMs = 250;
    // Pane settings key of a figure's zoom: this prefix and the figure's name, percent-encoded.
    static constexpr const char* kZoomKey = "mZoom_";

    explicit MvMixerPane(QWidget* parent = nullptr);
    ~MvMixerPane() override;

    // The main pane, or null while there is none.
    static MvMixerPane* instance();
    // True while animUpdate runs.
    static bool isBusy();

    MvMaster* master() const { return m_master; }
    // The library browser, in the second row.
    MvFinder* finder() const { return m_finder; }
    // The second row, where the library browser goes.
    QHBoxLayout* libraryRow() const { return m_libraryRow; }
    bool isBlocked() const { return m_blocked; }
    bool isRendering() const { return m_rendering; }
    float playRate() const { return m_playRate; }
    bool isRecording() const { return m_recording; }
    bool recordRequest() const { return m_recordRequest; }
    // The tick timer exists from the first figure selection on.
    QTimer* tickTimer() const { return m_tickTimer; }
    QTimer* trimTimer() const { return m_trimTimer; }

    // Live playback of the clip player on the selected figure at a rate (0 stops): playLive
    // without recording, recordLive with.
    void playLive(float rate);
    void recordLive(float rate);

    // What a recording holds so far: the bones met in the first recorded frame, the elapsed ms of
    // each frame, the hip position of each frame and, per recorded bone, its rotation per frame.
    const QList<DzNode*>& recordedBones() const { return m_recordedBones; }
    const QList<int>& frameSteps() const { return m_frameSteps; }
    const QList<DzVec3>& hipPositions() const { return m_hipPositions; }
    const QList<QList<DzVec3>>& boneRotations() const { return m_boneRotations; }

    // Script forms of the commands below, over [startTicks, endTicks]: the path of the clip
    // written (empty when refused, cancelled or not written), and whether keys were cleared.
    Q_INVOKABLE QString createVivBlockFromRange(int startTicks, int endTicks);
    Q_INVOKABLE bool clearDSKeysInRange(int startTicks, int endTicks);

    void buildOptionsMenu(DzActionMenu* menu) const override;
    int getOptionsMenuFlags() const override;

public slots:
    void refresh();
    // The selected figure's keys over the play range (or the range given) into a new vivBlock,
    // shown in the library browser (see mvCreateVivBlockFromScene).
    void createVivBlockFromScene();
    void createVivBlockFromScene(DzTimeRange* range);
    void trimTimeline();
    void delayTrimTimeline();
    // Deletes the selected figure's keys over the play range (or the range given), after asking
    // (see mvClearDSKeys).
    void clearDSKeys();
    void clearDSKeys(DzTimeRange* range);
    void renderStarting();
    void renderFinished(bool succeeded);
    void saveSettings(DzPaneSettings& settings) const override;
    void restoreSettings(const DzPaneSettings& settings) override;
    void timerDone();
    void timeChanged1(DzTime time);
    void animUpdate();
    void nodeRemoved(DzNode* node);
    void refreshSelected0(DzNode* node);
    void blockRefresh();
    void unblockRefresh();
    void sceneClearStarting();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void requestRecording(bool on);
    void startRecording();
    void stopRecording();
    bool suspendedByProgress() const;

    MvMaster* m_master = nullptr;
    MvFinder* m_finder = nullptr;
    QHBoxLayout* m_libraryRow = nullptr;
    QTimer* m_tickTimer = nullptr;
    QTimer* m_trimTimer = nullptr;
    bool m_blocked = false;
    bool m_rendering = false;
    float m_playRate = 0.0f;
    bool m_recording = false;
    bool m_recordRequest = false;
    QList<DzNode*> m_recordedBones;
    // The widget that had the keys before the pointer came over the pane.
    QPointer<QWidget> m_keysBefore;
    QList<QPointer<DzNode>> m_recordedBoneGuards; // the same bones, held weakly
    QList<int> m_frameSteps;
    QList<DzVec3> m_hipPositions;
    QList<QList<DzVec3>> m_boneRotations;
};
