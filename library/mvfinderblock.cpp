/*
 * Turns the pointer's doings on a tile into a live preview, a text drag or an insertion, and
 * paints the tile's face. The event handlers pass on to the public operations, which can therefore
 * run without real events. press records where a gesture began, moveTo measures against it, and
 * release or a finished drag ends it. The timeline panel and live playback are reached through
 * MvFinder::instance(). A null m_clip marks a tile with nothing to play, drag or insert.
 */
#include "mvfinderblock.h"

#include "clipload.h"
#include "clipstore.h"
#include "mvcolours.h"
#include "mvdrag.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterlayout.h"
#include "mvfinder.h"
#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"
#include "player.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using namespace vivengine;

namespace {

// The main pane's timeline panel and live playback, through the library browser it made.
MvMaster* panel()
{
    // Looked up at each call rather than kept, so the answer follows the browser and its panel as
    // they come and go.
    const MvFinder* finder = MvFinder::instance();
    return finder ? finder->timelinePanel() : nullptr;
}

void playLive(float rate)
{
    if (MvFinder* finder = MvFinder::instance())
        finder->requestLivePlay(rate);
}

} // namespace

MvFinderBlock::MvFinderBlock(MvFinderView* view, MvBlock* clip, const QString& fileName,
                             QWidget* parent)
    : QWidget(parent), m_view(view), m_clip(clip), m_fileName(fileName)
{
    setMinimumSize(100, 28);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(kWidth, kHeight);
    // Moves then arrive without a button held, which is how moveTo comes to its hover branch.
    setMouseTracking(true);
    if (m_clip)
        mvSetOnlineHelp(this, mvBlockHelpText(QString::fromStdString(m_clip->mName)));
}

MvFinderBlock::~MvFinderBlock() = default;

void MvFinderBlock::setClip(MvBlock* clip)
{
    m_clip = clip;
    if (m_clip)
        mvSetOnlineHelp(this, mvBlockHelpText(QString::fromStdString(m_clip->mName)));
    update();
}

void MvFinderBlock::standFor(MvBlock* clip, const QString& fileName)
{
    // A reused tile would otherwise go on showing the help of the clip it stood for before.
    const bool hadHelp = m_clip != nullptr;
    m_clip = clip;
    m_fileName = fileName;
    m_pressed = false;
    if (m_clip)
        mvSetOnlineHelp(this, mvBlockHelpText(QString::fromStdString(m_clip->mName)));
    else if (hadHelp)
        mvSetOnlineHelp(this, QString());
    update();
}

MvBlock* MvFinderBlock::tileClip() const
{
    // Marked before it is handed out, so that leaving the folder does not let go of a clip now
    // used elsewhere.
    markClipShared(m_clip);
    return m_clip;
}

MvFinderBlock* MvFinderBlock::fromDragSource(QObject* source)
{
    return qobject_cast<MvFinderBlock*>(source);
}

QString MvFinderBlock::label() const
{
    if (!m_clip)
        return mvBlockLabel(m_fileName);
    return mvBlockLabel(QString::fromStdString(m_clip->mName));
}

void MvFinderBlock::press(const QPoint& pos)
{
    m_pressed = true;
    m_pressPos = pos;
}

void MvFinderBlock::release()
{
    m_pressed = false;
}

bool MvFinderBlock::moveTo(const QPoint& pos)
{
    if (!m_pressed) {
        hover();
        return false;
    }
    // With a start distance of 10, a press at (10, 10) and a move to (14, 13) give 4 + 3 = 7: no
    // drag yet.
    if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return false;
    // An unreadable file has nothing to give.
    if (!m_clip) {
        m_pressed = false;
        return false;
    }
    startDrag();
    // startDrag returns once the drag is over; with the press cleared, the next move is a hover
    // and not a second drag.
    m_pressed = false;
    return true;
}

void MvFinderBlock::startDrag()
{
    mvRunTextDrag(this, QStringLiteral("MvFinderBlock"));
}

void MvFinderBlock::hover()
{
    if (!m_clip)
        return;
    // Runs again on each move over the tile, so a clip that is already current is not started
    // afresh.
    if (!isCurrentBlock(m_clip))
        MvBlock::play(m_clip, 0, -1);
    playLive(1);
}

void MvFinderBlock::unhover()
{
    if (m_clip)
        playLive(0);
}

bool MvFinderBlock::insertAtPlayhead()
{
    MvMaster* master = panel();
    if (!m_clip || !master || !master->currentLayout())
        return false;
    // Comes after the checks, so a refused insertion does not mark the clip as shared.
    markClipShared(m_clip);
    return master->currentLayout()->insertAtPlayhead(*m_clip, true) != nullptr;
}

void MvFinderBlock::mousePressEvent(QMouseEvent* event)
{
    press(event->position().toPoint());
}

void MvFinderBlock::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void MvFinderBlock::mouseDoubleClickEvent(QMouseEvent*)
{
    insertAtPlayhead();
}

void MvFinderBlock::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(event->position().toPoint());
}

void MvFinderBlock::enterEvent(QEnterEvent*)
{
    hover();
}

void MvFinderBlock::leaveEvent(QEvent*)
{
    unhover();
}

void MvFinderBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.eraseRect(rect());
    // An unreadable file is drawn gray, so it does not pass for a clip.
    p.setBrush(m_clip ? mvBlockColor() : mvShadedWhite());
    p.setPen(mvGray());
    p.drawRoundedRect(mvBlockFaceRect(size()), kBlockRoundX, kBlockRoundY, Qt::RelativeSize);
    p.setPen(m_clip ? QColor(Qt::white) : mvDarkGray());
    // A long label takes a smaller type rather than losing its ends to the tile's edges.
    const QString text = label();
    QFont face = font();
    // Half a point at a time: 9, 8.5, 8 and so on until the text fits in 94 of a 100 wide tile, or
    // 6 is reached. A font sized in pixels reports -1 here and keeps its size.
    while (face.pointSizeF() > 6 && QFontMetrics(face).horizontalAdvance(text) > width() - 6)
        face.setPointSizeF(face.pointSizeF() - 0.5);
    p.setFont(face);
    p.drawText(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::AlignCenter, text);
}
