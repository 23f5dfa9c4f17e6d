/*
 * Turns pointer and key events on one block into previews, slides, drags, selection and removal,
 * and the block's timing into its width, tooltip and painted face. The mouse handlers only
 * translate Qt events for press, moveTo, release and properties, which can also be called
 * directly. press records where the pointer went down, and moveTo reads that to choose between a
 * skim, a slide and a drag. The layout keeps the selection and the active block, so the widget
 * asks it for every change to them. m_disposed and m_dragging together decide when a block taken
 * off its timeline is deleted.
 */
#include "mvmasterblock.h"

#include "clipstore.h"
#include "mvblockedit.h"
#include "mvcolours.h"
#include "mvdrag.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterlayout.h"
#include "mvmissingclip.h"
#include "mvnode.h"
#include "mvtimelinelinks.h"
#include "mvtimelinetext.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"
#include "mvwidgetmask.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

using namespace vivengine;

MvMasterBlock::MvMasterBlock(MvMasterLayout* layout, std::unique_ptr<MvBlock> block,
                             QWidget* parent)
    : QWidget(parent), m_layout(layout), m_block(std::move(block))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    updateSize(); // and its tooltip
}

MvMasterBlock::~MvMasterBlock()
{
    // A slide edit is still open here only if the widget goes without a release() or dispose(),
    // which both reset it.
    if (m_slideEdit)
        m_slideEdit->dismiss();
}

QMenu* MvMasterBlock::contextMenu() const
{
    if (!m_menu) {
        auto* self = const_cast<MvMasterBlock*>(this);
        m_menu = new QMenu(self);
        m_menu->addAction(MvTimelineText::properties(), self, &MvMasterBlock::properties);
    }
    return m_menu;
}

MvMasterBlock* MvMasterBlock::fromDragSource(QObject* source)
{
    auto* block = qobject_cast<MvMasterBlock*>(source);
    return block && block->isPlaced() ? block : nullptr;
}

bool MvMasterBlock::isPlaced() const
{
    // The flag comes first: a disposed block counts as off the timeline even while the list still
    // holds it.
    return !m_disposed && m_layout->blocks().contains(const_cast<MvMasterBlock*>(this));
}

QString MvMasterBlock::label() const
{
    return mvBlockFullLabel(QString::fromStdString(m_block->mName));
}

QString MvMasterBlock::faceText() const
{
    return mvBlockFaceText(label(), fontMetrics(), width() - 6);
}

MvTrackScale MvMasterBlock::trackScale() const
{
    return m_layout ? m_layout->scale() : MvTrackScale();
}

int MvMasterBlock::duration() const
{
    // Subtracted in 64 bits, so a negative mStart cannot overflow the difference before it is
    // narrowed.
    return static_cast<int>(int64_t(m_block->mLength) - m_block->mStart);
}

void MvMasterBlock::updateSize()
{
    // A block that lasts nothing still gets a pixel, so it can be seen and reached.
    const QSize size(qMax(1, mvBlockWidth(*m_block, trackScale())), MvMasterLayout::kBlockHeight);
    if (this->size() != size || minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
    // The tooltip follows the length and speed.
    // A missing clip's tooltip says which file cannot be read.
    if (mvIsMissingClip(*m_block)) {
        // With m_tip empty, setTip() has to build a new text once the clip can be read again.
        m_tipPending = false;
        m_tip.clear();
        const QString tip = mvBlockHelpTextOf(*m_block);
        if (toolTip() != tip)
            mvSetOnlineHelp(this, tip);
        return;
    }
    // Nothing to refresh yet: setTip() reads the block's values when the tooltip is asked for.
    if (m_tipPending)
        return;
    if (m_tip.isEmpty() && toolTip().isEmpty()) {
        // A new block's tooltip is made when it is first asked for: a long timeline opens
        // with a thousand blocks, and few are ever hovered.
        m_tipPending = true;
        return;
    }
    setTip();
}

void MvMasterBlock::setTip()
{
    const TipSource source{m_block->mName, m_block->mLength, m_block->mStart, m_block->mSpeed};
    if (m_tip.isEmpty() || !(source == m_tipSource)) {
        m_tip = mvBlockToolTip(*m_block);
        m_tipSource = source;
    }
    if (toolTip() != m_tip)
        mvSetOnlineHelp(this, m_tip);
}

void MvMasterBlock::press(const QPoint& pos)
{
    m_pressed = true;
    m_pressPos = pos;
    // Fixed at the press, because x() changes with each relayout of the slide. A block at x 120
    // whose slide is 30 pixels wide gives 90.
    m_pressOrigin = x() - trackScale().px(m_block->mSlide);
    if (m_layout->master()->slideButton()->isChecked())
        m_slideEdit = std::make_unique<MvTimelineEdit>(m_layout->master(), m_layout->figure(),
                                                       MvTimelineText::moveVivBlock());
}

bool MvMasterBlock::moveTo(const QPoint& pos)
{
    if (!m_pressed) {
        m_layout->skim(trackScale().ms(x() + pos.x()));
        return false;
    }
    if (m_layout->master()->slideButton()->isChecked()) {
        // pos is relative to a block that moves under the pointer; adding x() gives a position on
        // the timeline that the relayouts do not disturb.
        setSlide(mvSlideMs(x() + pos.x(), m_pressPos.x(), m_pressOrigin, trackScale()));
        return false;
    }
    // From a press at (10, 10), a move to (14, 13) counts 7, so with a start distance of 10 it is
    // still a click.
    if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Cleared before the drag runs, so later moves are skims again even if no release reaches this
    // widget.
    m_pressed = false;
    // Tells dispose() not to delete the block during the drag; the lines after it still use the
    // object.
    m_dragging = true;
    mvRunTextDrag(this, QStringLiteral("MvMasterBlock"));
    m_dragging = false;
    // Dropped on the library, the block left its timeline during the drag.
    if (m_disposed)
        deleteLater();
    return true;
}

void MvMasterBlock::release(bool addToSelection, bool showMenu, const QPoint& globalPos)
{
    m_pressed = false;
    m_slideEdit.reset();
    // A block that has left its timeline must not become active or selected again.
    if (!isPlaced())
        return;
    // With A selected, releasing on B leaves only B; with addToSelection it leaves both.
    if (!addToSelection)
        m_layout->clearSelection();
    m_layout->setActiveBlock(this);
    m_layout->addToSelection(this);
    if (showMenu)
        contextMenu()->popup(globalPos);
}

void MvMasterBlock::setSlide(int ms)
{
    // Opened before mSlide changes and held through the relayout, so a call without a press, as
    // from a script, is an edit too.
    MvTimelineEdit edit(m_layout->master(), m_layout->figure(), MvTimelineText::moveVivBlock());
    m_block->mSlide = qMax(0, ms);
    m_layout->relayout();
}

void MvMasterBlock::dispose()
{
    m_disposed = true;
    m_pressed = false;
    m_slideEdit.reset();
    // deleteLater() and not delete, since the removal may come from this block's own key handler,
    // which is still running.
    if (!m_dragging)
        deleteLater();
}

void MvMasterBlock::properties()
{
    if (!isPlaced())
        return;
    m_layout->prepareParameters();
    clearFocus();
    {
        // Everything the dialog changes is one step; Cancel puts it all back.
        MvTimelineEdit edit(m_layout->master(), m_layout->figure(),
                            MvTimelineText::vivBlockProperties());
        if (!mvRunBlockDialog(m_layout, this))
            edit.cancel();
    }
    // The dialog may have led to the block's removal, so its place is checked again before it
    // takes the focus back.
    if (isPlaced())
        setFocus(Qt::OtherFocusReason);
}

bool MvMasterBlock::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    // Made before QWidget::event() sees the request, so the base class already finds the text to
    // show.
    if (m_tipPending &&
        (type == QEvent::ToolTip || type == QEvent::WhatsThis || type == QEvent::QueryWhatsThis)) {
        m_tipPending = false;
        setTip();
    }
    // Delete and Backspace belong to the block while it has the keys, not to the host's Edit >
    // Delete, which would take the whole figure.
    // Qt asks every new widget to polish itself; a block not shown (its pane closed) is polished
    // when it shows, so a long timeline opened in the background does not polish a thousand.
    if (type == QEvent::PolishRequest && !isVisible())
        return true;
    if (type == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            // Accepting the override makes Qt deliver the key as a plain key press, which
            // keyPressEvent() turns into a removal.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void MvMasterBlock::mousePressEvent(QMouseEvent* event)
{
    press(event->position().toPoint());
}

void MvMasterBlock::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    release(mods & (Qt::ShiftModifier | Qt::ControlModifier), event->button() == Qt::RightButton,
            event->globalPosition().toPoint());
}

void MvMasterBlock::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt delivers the first click's press and release before this, so the block is already
    // selected and active.
    properties();
}

void MvMasterBlock::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(event->position().toPoint());
}

void MvMasterBlock::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_layout->removeSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MvMasterBlock::enterEvent(QEnterEvent*)
{
    // While this is set, idleTick() returns before it restores any figure.
    m_layout->master()->setOverBlock(true);
}

void MvMasterBlock::leaveEvent(QEvent*)
{
    m_layout->master()->setOverBlock(false);
}

void MvMasterBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool marked = m_layout->activeBlock() == this || m_layout->isSelected(this);
    p.setPen(marked ? QColor(Qt::black) : mvGray());
    p.setBrush(mvBlockColor());
    p.drawRoundedRect(mvBlockFaceRect(size()), kBlockRoundX, kBlockRoundY, Qt::RelativeSize);
    if (mvIsMissingClip(*m_block))
        mvDrawMissingHatch(p, mvBlockFaceRect(size()));

    p.setPen(Qt::black);
    for (int x : mvPassMarks(*m_block, trackScale()))
        p.drawLine(x, 4, x, height() - 4);

    p.setPen(Qt::white);
    // Drawn last, so the pass marks do not cross the name.
    p.drawText(QRect(0, 0, width() - 1, height() - 1), Qt::AlignCenter, faceText());
}

void MvMasterBlock::resizeEvent(QResizeEvent*)
{
    // The mask depends on the size, so it is made again here; corners outside it take no pointer
    // events.
    setMask(mvRoundedRectMask(size()));
}
