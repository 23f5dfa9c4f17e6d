/*
 * Shows and edits the scene's time, play range and animation range in frames, while the scene
 * itself keeps them in ticks. A user's change goes from a widget to a setter, from there to the
 * scene, and comes back through the scene's signals to the refresh methods, which rewrite the
 * widgets. m_refreshing marks those rewrites so that they are not taken for user input. The
 * slider's key marks follow the primary selection and are gathered at most once per event-loop
 * turn.
 */
#include "dztimebar.h"

#include "dzapptext.h"
#include "dzfloatproperty.h"
#include "dzframes.h"
#include "dzkeyslider.h"
#include "dznode.h"
#include "dzscene.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Limits the spin boxes and the ranges built by framesRange(), so that frame numbers stay well
// inside int.
constexpr int kFrameLimit = 1000000;

// The ticks of frames start..end, the end moved up to the start when it lies before it.
DzTimeRange framesRange(int startFrame, int endFrame)
{
    const DzTime step = dzScene->getTimeStep();
    // The start is clamped before the end is compared with it, so the result is never reversed: 20
    // and 10 give 20 to 20, and 2000000 and 10 give 1000000 to 1000000.
    startFrame = std::clamp(startFrame, -kFrameLimit, kFrameLimit);
    endFrame = std::clamp(std::max(endFrame, startFrame), -kFrameLimit, kFrameLimit);
    return DzTimeRange(dzTimeOfFrame(startFrame, step), dzTimeOfFrame(endFrame, step));
}

// followSelection() connects and disconnects through this list and dzKeyFrames() reads keys
// through it, so a channel added here is both watched and marked. The node must not be null.
QList<DzFloatProperty*> transformChannels(const DzNode* node)
{
    return {node->getXPosControl(),   node->getYPosControl(),   node->getZPosControl(),
            node->getXRotControl(),   node->getYRotControl(),   node->getZRotControl(),
            node->getXScaleControl(), node->getYScaleControl(), node->getZScaleControl(),
            node->getScaleControl()};
}

QSpinBox* frameBox(QWidget* parent, const char* name, const QString& tip)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(-kFrameLimit, kFrameLimit);
    // Without keyboard tracking, valueChanged waits for Enter or loss of focus. Otherwise typing
    // 120 would send the scene to frames 1 and 12 on the way.
    box->setKeyboardTracking(false);
    box->setToolTip(tip);
    // Wide enough for six digits; the range would make it far wider.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 36);
    return box;
}

} // namespace

QList<int> dzKeyFrames(const DzNode* node, DzTime step)
{
    QList<int> frames;
    // No node means no keys, which is how the marks vanish when nothing is selected. A step below
    // 1 cannot divide time into frames.
    if (!node || step < 1)
        return frames;
    for (const DzFloatProperty* channel : transformChannels(node)) {
        for (const DzFloatKey& key : channel->getKeys())
            frames.append(dzFrameOf(key.time, step));
    }
    // std::unique drops only equal neighbours, so the list is sorted first: 5, 0, 5 becomes 0, 5,
    // 5 and then 0, 5. Keys of several channels on one frame thus give one mark.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

DzTimeBar::DzTimeBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimeBar"));
    auto button = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    m_start = button("TimeStart", QStyle::SP_MediaSkipBackward, DzAppText::goStart());
    m_previous = button("TimePrevious", QStyle::SP_MediaSeekBackward, DzAppText::previousFrame());
    m_play = button("TimePlay", QStyle::SP_MediaPlay, DzAppText::play());
    m_next = button("TimeNext", QStyle::SP_MediaSeekForward, DzAppText::nextFrame());
    m_end = button("TimeEnd", QStyle::SP_MediaSkipForward, DzAppText::goEnd());
    m_loop = new QToolButton(this);
    m_loop->setObjectName(QStringLiteral("TimeLoop"));
    m_loop->setText(DzAppText::loop());
    m_loop->setCheckable(true);
    m_loop->setToolTip(DzAppText::playRangeAgainAgain());

    m_slider = new DzKeySlider(this);
    m_slider->setObjectName(QStringLiteral("TimeSlider"));
    m_slider->setMinimumWidth(200);
    m_slider->setToolTip(DzAppText::currentFrameRedTicks());
    m_frame = frameBox(this, "TimeFrame", DzAppText::currentFrame());
    // Shown while a plug-in records live motion into the scene.
    m_recordMark = new QLabel(DzAppText::recordingMark(), this);
    m_recordMark->setObjectName(QStringLiteral("TimeRecording"));
    m_recordMark->setStyleSheet(QStringLiteral("color: rgb(220, 0, 0); font-weight: bold;"));
    m_recordMark->setToolTip(DzAppText::recording());
    // The signal connected below reports only changes, so a bar built during a recording must read
    // the state here.
    m_recordMark->setVisible(dzScene->isRecording());
    m_seconds = new QLabel(this);
    m_seconds->setObjectName(QStringLiteral("TimeSeconds"));
    m_seconds->setMinimumWidth(
        m_seconds->fontMetrics().horizontalAdvance(QStringLiteral("00000.000 s")));
    m_playStart = frameBox(this, "PlayStart", DzAppText::firstFramePlayRange());
    m_playEnd = frameBox(this, "PlayEnd", DzAppText::lastFramePlayRange());
    m_animStart = frameBox(this, "AnimStart", DzAppText::firstFrameAnimationRange());
    m_animEnd = frameBox(this, "AnimEnd", DzAppText::lastFrameAnimationRange());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    for (QWidget* w : {static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_previous),
                       static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_next),
                       static_cast<QWidget*>(m_end), static_cast<QWidget*>(m_loop)})
        row->addWidget(w);
    row->addWidget(m_recordMark);
    // The slider alone has a stretch factor and takes the width the other widgets leave.
    row->addWidget(m_slider, 1);
    row->addWidget(new QLabel(DzAppText::frame(), this));
    row->addWidget(m_frame);
    row->addWidget(m_seconds);
    row->addSpacing(12);
    row->addWidget(new QLabel(DzAppText::play(), this));
    row->addWidget(m_playStart);
    row->addWidget(m_playEnd);
    row->addSpacing(12);
    row->addWidget(new QLabel(DzAppText::animation(), this));
    row->addWidget(m_animStart);
    row->addWidget(m_animEnd);

    connect(m_start, &QToolButton::clicked, this, &DzTimeBar::goToStart);
    connect(m_previous, &QToolButton::clicked, this, &DzTimeBar::previousFrame);
    connect(m_play, &QToolButton::clicked, this, &DzTimeBar::togglePlay);
    connect(m_next, &QToolButton::clicked, this, &DzTimeBar::nextFrame);
    connect(m_end, &QToolButton::clicked, this, &DzTimeBar::goToEnd);
    connect(m_loop, &QToolButton::toggled, this, &DzTimeBar::setLoop);
    // Setting a widget's value from a refresh also emits valueChanged. Without the m_refreshing
    // test here and in the two range handlers, each refresh would be written back to the scene as
    // if the user had typed it.
    auto userFrame = [this](int frame) {
        if (!m_refreshing)
            setFrame(frame);
    };
    connect(m_slider, &QSlider::valueChanged, this, userFrame);
    connect(m_frame, &QSpinBox::valueChanged, this, userFrame);
    auto userPlay = [this] {
        if (!m_refreshing)
            setPlayRange(m_playStart->value(), m_playEnd->value());
    };
    connect(m_playStart, &QSpinBox::valueChanged, this, userPlay);
    connect(m_playEnd, &QSpinBox::valueChanged, this, userPlay);
    auto userAnim = [this] {
        if (!m_refreshing)
            setAnimRange(m_animStart->value(), m_animEnd->value());
    };
    connect(m_animStart, &QSpinBox::valueChanged, this, userAnim);
    connect(m_animEnd, &QSpinBox::valueChanged, this, userAnim);

    DzScene* scene = dzScene;
    connect(scene, &DzScene::recordingChanged, m_recordMark, &QWidget::setVisible);
    connect(scene, &DzScene::timeChanged, this, &DzTimeBar::refreshTime);
    // Times and keys are held in ticks, so a new step gives them other frame numbers although none
    // of them has moved: tick 320 is frame 2 at a step of 160 and frame 4 at a step of 80.
    connect(scene, &DzScene::timeStepChanged, this, [this] {
        refreshRanges();
        refreshTime();
        scheduleMarks();
    });
    connect(scene, &DzScene::playRangeChanged, this, &DzTimeBar::refreshRanges);
    connect(scene, &DzScene::animRangeChanged, this, &DzTimeBar::refreshRanges);
    connect(scene, &DzScene::playbackStarted, this, &DzTimeBar::refreshPlayState);
    connect(scene, &DzScene::playbackFinished, this, &DzTimeBar::refreshPlayState);
    connect(scene, &DzScene::sceneCleared, this, &DzTimeBar::refreshPlayState);
    connect(scene, &DzScene::sceneLoaded, this, &DzTimeBar::refreshPlayState);
    connect(scene, &DzScene::primarySelectionChanged, this, &DzTimeBar::followSelection);

    // The signals tell only of later changes, so the present state is read once here.
    refreshRanges();
    refreshTime();
    refreshPlayState();
    followSelection(scene->getPrimarySelection());
}

DzTimeBar::~DzTimeBar() = default;

// Key changes reach the slider in a later event-loop turn, so right after an edit this can still
// return the earlier marks.
QList<int> DzTimeBar::markedFrames() const
{
    return m_slider->marks();
}

int DzTimeBar::currentFrame() const
{
    return dzFrameOf(dzScene->getTime(), dzScene->getTimeStep());
}

void DzTimeBar::goToStart()
{
    dzScene->setTime(dzScene->getPlayRange().getStart());
}

void DzTimeBar::goToEnd()
{
    dzScene->setTime(dzScene->getPlayRange().getEnd());
}

void DzTimeBar::previousFrame()
{
    // Between frames, the frame before is the one the time is on.
    const int frame = currentFrame();
    // Only a time exactly on a frame steps back by one. At a step of 160, time 320 is frame 2 and
    // goes to 1, while time 400 lies past the start of frame 2 and goes to 2.
    const bool onFrame = dzTimeOfFrame(frame, dzScene->getTimeStep()) == dzScene->getTime();
    setFrame(onFrame ? frame - 1 : frame);
}

void DzTimeBar::nextFrame()
{
    setFrame(currentFrame() + 1);
}

void DzTimeBar::setFrame(int frame)
{
    // The clamp is made in ticks against the play range: with a range of 0 to 30, frame 45 lands
    // on 30. The previous and next buttons come through here too, so they stop at the ends of the
    // range.
    const DzTimeRange range = dzScene->getPlayRange();
    dzScene->setTime(
        std::clamp(dzTimeOfFrame(frame, dzScene->getTimeStep()), range.getStart(), range.getEnd()));
    // The widgets may show a frame the scene did not take (outside the range).
    refreshTime();
}

void DzTimeBar::togglePlay()
{
    if (dzScene->isPlaying())
        dzScene->pause();
    else
        dzScene->play();
}

void DzTimeBar::setLoop(bool on)
{
    dzScene->loopPlayback(on);
    // No scene signal for looping is connected, so the button is brought in line by hand when the
    // call did not come from it.
    refreshPlayState();
}

void DzTimeBar::setPlayRange(int startFrame, int endFrame)
{
    const DzTimeRange play = framesRange(startFrame, endFrame);
    DzTimeRange anim = dzScene->getAnimRange();
    // The animation range is widened first so that it already covers the play range when that is
    // set. With an animation range of 0 to 30, a play range of 10 to 50 makes it 0 to 50.
    anim.include(play);
    dzScene->setAnimRange(anim);
    dzScene->setPlayRange(play);
    // Needed even if the scene's range did not change: an end typed before the start is moved up
    // to it, and the box must show the corrected value.
    refreshRanges();
}

void DzTimeBar::setAnimRange(int startFrame, int endFrame)
{
    const DzTimeRange anim = framesRange(startFrame, endFrame);
    const DzTimeRange play = dzScene->getPlayRange();
    // Both ends of the play range are pulled into the new animation range. For a new range of 0 to
    // 30, a play range of 10 to 50 becomes 10 to 30, and one of 40 to 50 shrinks to the single
    // frame 30.
    DzTimeRange inside(std::clamp(play.getStart(), anim.getStart(), anim.getEnd()),
                       std::clamp(play.getEnd(), anim.getStart(), anim.getEnd()));
    // When the animation range narrows, the play range has to shrink before it, or it would stick
    // out for a moment while the scene's signals are being handled.
    dzScene->setPlayRange(inside);
    dzScene->setAnimRange(anim);
    refreshRanges();
}

void DzTimeBar::refreshTime()
{
    m_refreshing = true;
    const int frame = currentFrame();
    // The slider limits the value to its own range, the play range, while the frame box can show a
    // time outside it.
    m_slider->setValue(frame);
    m_frame->setValue(frame);
    m_seconds->setText(
        DzAppText::s().arg(double(dzScene->getTime()) / DZ_TICKS_PER_SECOND, 0, 'f', 3));
    m_refreshing = false;
}

void DzTimeBar::refreshRanges()
{
    m_refreshing = true;
    const DzTime step = dzScene->getTimeStep();
    const DzTimeRange play = dzScene->getPlayRange();
    const DzTimeRange anim = dzScene->getAnimRange();
    // QSlider moves its value when the new range excludes it and emits valueChanged, so this line
    // also has to run under m_refreshing.
    m_slider->setRange(dzFrameOf(play.getStart(), step), dzFrameOf(play.getEnd(), step));
    m_playStart->setValue(dzFrameOf(play.getStart(), step));
    m_playEnd->setValue(dzFrameOf(play.getEnd(), step));
    m_animStart->setValue(dzFrameOf(anim.getStart(), step));
    m_animEnd->setValue(dzFrameOf(anim.getEnd(), step));
    // The flag is cleared before refreshTime(), which sets and clears it itself. It is a plain
    // bool and does not nest, so a call made inside the guarded part would end the guard early.
    m_refreshing = false;
    // A narrower range may have moved the slider's handle off the time.
    refreshTime();
}

void DzTimeBar::refreshPlayState()
{
    const bool playing = dzScene->isPlaying();
    m_play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(playing ? DzAppText::pause() : DzAppText::play());
    // Blocks toggled, which would otherwise call setLoop() and through it this method again.
    const QSignalBlocker quiet(m_loop);
    m_loop->setChecked(dzScene->isLoopingPlayback());
}

void DzTimeBar::followSelection(DzNode* node)
{
    if (m_watched)
        for (DzFloatProperty* channel : transformChannels(m_watched))
            disconnect(channel, nullptr, this, nullptr);
    m_watched = node;
    if (node)
        for (DzFloatProperty* channel : transformChannels(node))
            connect(channel, &DzFloatProperty::keysChanged, this, &DzTimeBar::scheduleMarks);
    scheduleMarks();
}

void DzTimeBar::scheduleMarks()
{
    // A bake writes thousands of keys in a row; the marks are gathered once afterwards.
    if (m_marksPending)
        return;
    m_marksPending = true;
    // The bar is the timer's context object, so the call is dropped if the bar is destroyed first.
    QTimer::singleShot(0, this, &DzTimeBar::refreshMarks);
}

void DzTimeBar::refreshMarks()
{
    // Cleared before the keys are read, so a later change can schedule a new pass. The node is
    // taken from m_watched now and not when the pass was scheduled, so after several quick
    // selections only the last one is marked.
    m_marksPending = false;
    m_slider->setMarks(dzKeyFrames(m_watched, dzScene->getTimeStep()));
}
