#pragma once

#include "dztime.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DzKeySlider;
class DzNode;
class QLabel;
class QSpinBox;
class QToolButton;

// The frames at which a node's translate, rotate and scale channels hold keys, in order, each
// once; a key between frames counts for the frame before it. step is the scene's ticks per frame.
QList<int> dzKeyFrames(const DzNode* node, DzTime step);

// The time bar: transport buttons (start, previous frame, play/pause, next frame, end, loop), a
// frame slider over the play range with the selected node's keys marked on it, the current frame
// and time, and the play and animation ranges in frames.
//
// Everything it does goes through the scene (setTime, play, pause, loopPlayback, the range
// setters), so plug-ins see exactly the signals a user's actions cause; and it follows the scene
// whoever changes it. Its object name is "TimeBar"; its slots are what scripts call.
class DzTimeBar : public QWidget
{
    Q_OBJECT
public:
    explicit DzTimeBar(QWidget* parent = nullptr);
    ~DzTimeBar() override;

    // The key frames shown on the slider (those of the primary selection).
    QList<int> markedFrames() const;

public slots:
    void goToStart();
    // One frame back or on from the frame the time is on, held within the play range.
    void previousFrame();
    void nextFrame();
    void goToEnd();
    // Plays, or pauses while playing.
    void togglePlay();
    void setLoop(bool on);
    void setFrame(int frame);
    // Ranges in frames. A start after the end moves the end to it. The play range stays inside
    // the animation range: a wider play range widens the animation range, and a narrower
    // animation range narrows the play range.
    void setPlayRange(int startFrame, int endFrame);
    void setAnimRange(int startFrame, int endFrame);

private:
    void refreshTime();
    void refreshRanges();
    void refreshPlayState();
    void followSelection(DzNode* node);
    void scheduleMarks();
    void refreshMarks();
    int currentFrame() const;

    QToolButton* m_start;
    QToolButton* m_previous;
    QToolButton* m_play;
    QToolButton* m_next;
    QToolButton* m_end;
    QToolButton* m_loop;
    DzKeySlider* m_slider;
    QSpinBox* m_frame;
    QLabel* m_recordMark = nullptr;
    QLabel* m_seconds;
    QSpinBox* m_playStart;
    QSpinBox* m_playEnd;
    QSpinBox* m_animStart;
    QSpinBox* m_animEnd;
    QPointer<DzNode> m_watched;
    bool m_marksPending = false;
    // True while the bar itself writes into its widgets, so their signals do not echo back.
    bool m_refreshing = false;
};
