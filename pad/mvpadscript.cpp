/*
 * Gives scripts a way to drive the pad: a call looks up the pane's active layer or layer group
 * afresh, checks its arguments, then acts through the pane, layer or view. Calls that can change
 * something leave their outcome in m_lastError through fail() and ok(), while the const getters
 * leave it alone and return an empty or negative result. stroke() is the largest path: it checks
 * the whole sample list, then feeds it to the layer view as pointer events with the engine clock
 * held at the sample times. The clock state is global to the process, so it outlives a single
 * replay.
 */
#include "mvpadscript.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzapp.h"
#include "dzcontentmgr.h"
#include "dznode.h"
#include "dzpointcontrol0.h"
#include "dzscene.h"
#include "dzundostack.h"
#include "mvpadgeometry.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadlinks.h"
#include "mvpadpane.h"
#include "mvpadpose.h"
#include "mvpadtext.h"
#include "mvclippath.h"
#include "player.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>
#include <cstdint>

using namespace vivengine;

namespace {

// The engine clock while and after strokes are replayed: during a replay it reads the sample
// times; afterwards it goes on from the last sample's time at the pace of the clock it wraps (the
// one in use before the first replay), so it never runs back.
int64_t (*gWrappedClock)() = nullptr;
// Added to the wrapped clock's reading outside a replay. It is the time by which replays have
// moved the engine clock ahead of, or behind, the wrapped one.
int64_t gOffsetNs = 0;
bool gReplaying = false;
int64_t gReplayNowNs = 0;

// Stays installed as the engine clock after a replay ends, so gWrappedClock must be set before
// this is installed; the ReplayClock constructor sees to that order.
int64_t padClock()
{
    return gReplaying ? gReplayNowNs : gWrappedClock() + gOffsetNs;
}

class ReplayClock
{
public:
    // Starts a replay at the engine clock's present reading, so that engine time does not jump
    // when the first sample comes in.
    ReplayClock()
    {
        // Someone installed another clock since the last replay: wrap that one from now on.
        if (currentElapsedClock() != padClock) {
            // Reached on the first replay too. The test above keeps padClock from being wrapped in
            // itself, which would make it call itself without end.
            gWrappedClock = currentElapsedClock();
            gOffsetNs = 0;
        }
        // Read before gReplaying is set: after that, padClock() would return the time left over
        // from the previous replay instead of the running clock.
        m_startNs = padClock();
        gReplayNowNs = m_startNs;
        gReplaying = true;
        setElapsedClock(padClock);
    }
    // Picks the offset that makes the next reading equal the last sample's time. If the wrapped
    // clock read 5.0 s at the start and 5.1 s now, and the stroke was 2 s long, gReplayNowNs is
    // 7.0 s and the offset becomes 1.9 s.
    ~ReplayClock()
    {
        gReplaying = false;
        gOffsetNs = gReplayNowNs - gWrappedClock();
    }
    ReplayClock(const ReplayClock&) = delete;
    ReplayClock& operator=(const ReplayClock&) = delete;

    // ms counts from the replay's start, and one millisecond is 1000000 ns.
    void setMs(int64_t ms) { gReplayNowNs = m_startNs + ms * 1000000; }

private:
    int64_t m_startNs = 0;
};

struct Sample
{
    double x = 0.0;
    double y = 0.0;
    qint64 ms = 0;
};

// Takes a map with x, y and ms or a list of exactly three values. A missing key or a value that is
// no number leaves its flag false, and a variant of an unrelated type becomes an empty list, which
// the size check refuses. On failure the sample may be partly filled.
bool readSample(const QVariant& v, Sample* s)
{
    bool okX = false, okY = false, okT = false;
    if (v.canConvert<QVariantMap>() && v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        s->x = m.value(QStringLiteral("x")).toDouble(&okX);
        s->y = m.value(QStringLiteral("y")).toDouble(&okY);
        s->ms = m.value(QStringLiteral("ms")).toLongLong(&okT);
    } else {
        const QVariantList l = v.toList();
        if (l.size() != 3)
            return false;
        s->x = l[0].toDouble(&okX);
        s->y = l[1].toDouble(&okY);
        s->ms = l[2].toLongLong(&okT);
    }
    return okX && okY && okT;
}

// A pad point a script gives: both coordinates finite and within a 32-bit integer, as the pad
// keeps whole units for dots (a NaN or a number past the range had no integer to truncate to).
bool padPointOk(double x, double y)
{
    // The limit is the same on both sides, so -2147483648 is refused although a 32-bit integer can
    // hold it.
    const auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= 2147483647.0; };
    return fits(x) && fits(y);
}

QString padPointError(double x, double y)
{
    return MvPadText::pointOffPad().arg(x).arg(y);
}

QString clipName(const MvBlock* block)
{
    return block ? QString::fromStdString(block->mName) : QString();
}

// The name of the layer's dot whose clip is the player's current block, or an empty string.
QString playingClip(const MvPadLayer* layer)
{
    // Dots are tried in list order, so the first match wins when several share a clip.
    for (const MvPadPose* pose : layer->getPoses()) {
        if (pose->getBlock() && isCurrentBlock(pose->getBlock()))
            return clipName(pose->getBlock());
    }
    return QString();
}

} // namespace

MvPadScript::MvPadScript(MvPadPane* pane) : QObject(pane), m_pane(pane)
{
    setObjectName(QStringLiteral("vivPadScript"));
}

// Returns false so that a bool method can end with "return fail(...)"; methods with another result
// type ignore the value and return their own.
bool MvPadScript::fail(const QString& error)
{
    m_lastError = error;
    return false;
}

bool MvPadScript::ok()
{
    m_lastError.clear();
    return true;
}

MvPadLayer* MvPadScript::layer() const
{
    return m_pane->getActiveLayer();
}

// Sets the error itself, so a caller that gets null just returns its own failure value.
MvPadLayer* MvPadScript::layerWithFigure()
{
    MvPadLayer* l = layer();
    if (!l) {
        fail(MvPadText::vivPadShowsNoLayer());
        return nullptr;
    }
    if (!l->getFigure()) {
        fail(MvPadText::layerHasNoFigure());
        return nullptr;
    }
    return l;
}

int MvPadScript::mode() const
{
    return m_pane->mode();
}

bool MvPadScript::setMode(int mode)
{
    if (mode < 0 || mode > 2)
        return fail(MvPadText::noSuchMode().arg(mode));
    m_pane->setMode(mode);
    return ok();
}

bool MvPadScript::setMouseControlsSpeed(bool on)
{
    m_pane->setMouseControlsSpeed(on);
    return ok();
}

QStringList MvPadScript::layerNames() const
{
    QStringList names;
    if (MvPadLayerGroup* group = m_pane->getActiveLayerGroup()) {
        for (int i = 0; i < group->count(); ++i)
            names.append(group->tabText(i));
    }
    return names;
}

int MvPadScript::currentLayer() const
{
    MvPadLayerGroup* group = m_pane->getActiveLayerGroup();
    return group ? group->currentIndex() : -1;
}

bool MvPadScript::addLayer(const QString& name)
{
    MvPadLayerGroup* group = m_pane->getActiveLayerGroup();
    if (!group)
        return fail(MvPadText::vivPadShowsNoLayerGroup());
    if (name.isEmpty())
        return fail(MvPadText::layerNeedsName());
    group->addLayer(name);
    return ok();
}

bool MvPadScript::selectLayer(int index)
{
    MvPadLayerGroup* group = m_pane->getActiveLayerGroup();
    // A missing group and a bad index give the same error.
    if (!group || index < 0 || index >= group->count())
        return fail(MvPadText::noSuchLayer().arg(index));
    group->setCurrentIndex(index);
    return ok();
}

QString MvPadScript::contentPath(const QString& relative) const
{
    if (!dzApp)
        return QString();
    return dzApp->getContentMgr()->getAbsolutePath(relative, true);
}

int MvPadScript::addDot(const QString& clipPath, double x, double y)
{
    // Comes before the int() casts below, because converting a double outside the int range is
    // undefined in C++.
    if (!padPointOk(x, y)) {
        fail(padPointError(x, y));
        return -1;
    }
    MvPadLayer* l = layerWithFigure();
    if (!l)
        return -1;
    // The layer and figure are checked before this, so a call refused for lack of them loads no
    // clip.
    MvBlock* clip = findOrLoadClip(QFile::encodeName(mvResolveClipPath(clipPath)).toStdString());
    if (!clip) {
        fail(MvPadText::notAReadableVivBlock().arg(clipPath));
        return -1;
    }
    // The casts cut toward zero: 12.7 becomes 12 and -12.7 becomes -12.
    MvPadPose* pose = l->addPose(clip, int(x), int(y));
    ok();
    return l->indexOfPose(pose);
}

QVariantList MvPadScript::dots() const
{
    QVariantList list;
    MvPadLayer* l = layer();
    if (!l)
        return list;
    for (const MvPadPose* pose : l->getPoses()) {
        const MvBlock* block = pose->getBlock();
        QVariantMap dot;
        dot.insert(QStringLiteral("x"), double(pose->getPadX()));
        dot.insert(QStringLiteral("y"), double(pose->getPadY()));
        dot.insert(QStringLiteral("name"), block ? padDotLabel(clipName(block)) : QString());
        dot.insert(QStringLiteral("path"),
                   block ? QString::fromStdString(block->mPath) : QString());
        dot.insert(QStringLiteral("selected"), pose == l->getCurrentPose());
        list.append(dot);
    }
    return list;
}

MvPadPose* MvPadScript::dot(MvPadLayer* l, int index)
{
    // QList::value() returns null for an index out of range, negative ones included. A null layer
    // ends in the same "no such dot" error, so callers may pass layer() unchecked.
    MvPadPose* pose = l ? l->getPoses().value(index) : nullptr;
    if (!pose)
        fail(MvPadText::noSuchDot().arg(index));
    return pose;
}

void MvPadScript::repaint(MvPadLayer* l)
{
    if (l->getView())
        l->getView()->update();
}

bool MvPadScript::applyDot(int index)
{
    MvPadLayer* l = layerWithFigure();
    if (!l)
        return false;
    MvPadPose* pose = dot(l, index);
    if (!pose)
        return false;
    l->setCurrentPose(pose);
    l->applyPose(pose);
    repaint(l);
    return ok();
}

bool MvPadScript::captureDot(int index)
{
    MvPadLayer* l = layerWithFigure();
    if (!l)
        return false;
    MvPadPose* pose = dot(l, index);
    if (!pose)
        return false;
    l->setCurrentPose(pose);
    l->setPose(pose);
    repaint(l);
    return ok();
}

bool MvPadScript::selectDot(int index)
{
    // Needs no figure, unlike applyDot() and captureDot(), so it takes the plain layer. Once dot()
    // has returned a pose, l is known to be non-null.
    MvPadLayer* l = layer();
    MvPadPose* pose = dot(l, index);
    if (!pose)
        return false;
    l->setCurrentPose(pose);
    repaint(l);
    return ok();
}

bool MvPadScript::moveDot(int index, double x, double y)
{
    MvPadLayer* l = layer();
    MvPadPose* pose = dot(l, index);
    if (!pose)
        return false;
    if (!padPointOk(x, y))
        return fail(padPointError(x, y));
    // Passes fractions on as float, where addDot() cuts them off.
    pose->setPadPos(float(x), float(y));
    repaint(l);
    return ok();
}

// Indices are positions in the layer's list of dots, so one that a script kept from before may
// name another dot afterwards.
bool MvPadScript::removeDot(int index)
{
    MvPadLayer* l = layer();
    MvPadPose* pose = dot(l, index);
    if (!pose)
        return false;
    l->removePose(pose);
    return ok();
}

QVariantMap MvPadScript::view() const
{
    QVariantMap v;
    MvPadLayer* l = layer();
    if (!l || !l->getView())
        return v;
    const MvPadViewState& s = l->viewState();
    v.insert(QStringLiteral("zoom"), double(s.zoom));
    v.insert(QStringLiteral("originX"), double(s.originX));
    v.insert(QStringLiteral("originY"), double(s.originY));
    return v;
}

bool MvPadScript::zoomToFit()
{
    MvPadLayer* l = layer();
    if (!l)
        return fail(MvPadText::vivPadShowsNoLayer());
    l->zoomToFit();
    return ok();
}

bool MvPadScript::resetView()
{
    MvPadLayer* l = layer();
    if (!l)
        return fail(MvPadText::vivPadShowsNoLayer());
    l->resetView();
    return ok();
}

// Goes in three stages: refuse what cannot be replayed, replay sample by sample, then collect the
// results. The result starts with ok false, and that entry is replaced just before the successful
// return.
QVariantMap MvPadScript::stroke(const QVariantList& samples)
{
    QVariantMap result;
    result.insert(QStringLiteral("ok"), false);
    // Puts the same text in lastError and in the returned map, so a script can read either.
    auto refuse = [&](const QString& error) {
        fail(error);
        result.insert(QStringLiteral("error"), error);
        return result;
    };
    MvPadLayer* l = layerWithFigure();
    // layerWithFigure() has already set the error; passing m_lastError on copies it into the map,
    // and assigning it to itself changes nothing.
    if (!l)
        return refuse(m_lastError);
    MvPadLayerView* view = l->getView();
    if (!view)
        return refuse(MvPadText::layerHasNoView());
    if (m_pane->mode() == 0)
        return refuse(MvPadText::strokeNeedsPreviewOrRecord());
    if (l->getPoses().size() < 2)
        return refuse(MvPadText::strokeNeedsLeastTwo());
    // The whole list is checked before the first press, so a bad sample late in the list cannot
    // leave a stroke half done.
    QList<Sample> list;
    for (const QVariant& v : samples) {
        Sample s;
        // list.size() counts the samples accepted so far, which is the zero-based index of this
        // one: a bad third sample is reported as sample 2.
        if (!readSample(v, &s))
            return refuse(MvPadText::sampleNotXY().arg(list.size()));
        if (!padPointOk(s.x, s.y))
            return refuse(MvPadText::sampleRefused().arg(list.size()).arg(padPointError(s.x, s.y)));
        // Equal times pass; two samples may share a millisecond.
        if (!list.isEmpty() && s.ms < list.last().ms)
            return refuse(MvPadText::sampleGoesBackTime().arg(list.size()));
        list.append(s);
    }
    if (list.isEmpty())
        return refuse(MvPadText::strokeNeedsLeastOne());

    // The counter is not reset here, so the stroke's own requests are the difference between the
    // two readings.
    const int requestsBefore = mvPadLastLiveRequest().count;
    QStringList clips;
    // Notes a clip when it differs from the last one noted, so walk, walk, run, walk gives walk,
    // run, walk.
    auto notePlaying = [&] {
        const QString name = playingClip(l);
        if (!name.isEmpty() && (clips.isEmpty() || clips.last() != name))
            clips.append(name);
    };
    // The layer could go while the replay runs (a main pane tick runs other code).
    QPointer<MvPadLayer> guard(l);
    {
        // Lives in its own block so that its destructor hands the clock back before the results
        // are gathered.
        ReplayClock clock;
        // Times are taken relative to the first sample: a list starting at 500 and 520 ms replays
        // at 0 and 20 ms.
        const qint64 start = list.first().ms;
        for (int i = 0; i < list.size() && guard; ++i) {
            const Sample& s = list[i];
            clock.setMs(s.ms - start);
            const QPointF pad(s.x, s.y);
            const QPoint pixel = view->padToWidget(float(s.x), float(s.y));
            if (i == 0)
                view->pointerPressAt(pad, pixel, view->mapToGlobal(pixel), Qt::LeftButton,
                                     Qt::NoModifier);
            else
                view->pointerMoveAt(pad, pixel, Qt::LeftButton);
            if (l->isStroking())
                l->timerUpdate();
            mvPadRunMainTick();
            if (guard && l->isStroking())
                l->followRecording();
            notePlaying();
            if (i == list.size() - 1)
                view->pointerRelease(pixel);
        }
    }
    if (!guard)
        return refuse(MvPadText::layerWentAwayDuring());
    ok();
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("clips"), clips);
    result.insert(QStringLiteral("rate"), double(mvPadLiveRate()));
    result.insert(QStringLiteral("requests"), mvPadLastLiveRequest().count - requestsBefore);
    result.insert(QStringLiteral("frames"), l->recordedFrames());
    return result;
}

double MvPadScript::liveRate() const
{
    return mvPadLiveRate();
}

bool MvPadScript::insertPointerKey(int frame, double x, double y)
{
    MvPadLayer* l = layer();
    if (!l)
        return fail(MvPadText::vivPadShowsNoLayer());
    if (!padPointOk(x, y))
        return fail(padPointError(x, y));
    // Multiplied in 64 bits so that a large frame cannot overflow before the check. With a time
    // step of 160, frame 13421772 gives 2147483520 and passes; the next gives 2147483680 and is
    // refused.
    const qint64 ticks = qint64(frame) * dzScene->getTimeStep();
    if (ticks < INT32_MIN || ticks > INT32_MAX)
        return fail(MvPadText::frameOutsideScene().arg(frame));
    DzUndoStackHold hold;
    l->getPointer()->insertKey(new DzPointKey0(float(x), float(y), DzTime(ticks)));
    hold.accept(MvPadText::vivPadPointerKey());
    return ok();
}

QVariantList MvPadScript::pointerKeys() const
{
    QVariantList list;
    MvPadLayer* l = layer();
    if (!l)
        return list;
    // The frame is a double because a key may lie between frames: time 240 at a step of 160 gives
    // 1.5.
    const DzTime step = dzScene->getTimeStep();
    for (const DzPointKey0* k : l->getPointer()->getKeys()) {
        QVariantMap key;
        key.insert(QStringLiteral("frame"), double(k->time) / double(step));
        key.insert(QStringLiteral("x"), double(k->x));
        key.insert(QStringLiteral("y"), double(k->y));
        list.append(key);
    }
    return list;
}
