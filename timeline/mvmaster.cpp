/*
 * Builds the panel's row of controls and keeps two tables in step, m_figures and m_layouts, where
 * one index stands for one figure. refresh compares the scene's visible skeletons with the
 * records, nodeRemoved unlinks those that went, and relinkFigure ties a returning one to its old
 * index. activateNode adds an entry for a figure that has none and raises its layout, which
 * currentRecord, the zoom calls and the offset tool then work on. Index 0 has to exist before any
 * figure is added, so the constructor activates a null node and reset cuts both tables back to
 * that entry.
 */
#include "mvmaster.h"

#include "clipstore.h"
#include "dznodemenu.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "mvhelp.h"
#include "mvmastericons.h"
#include "mvmasterlayout.h"
#include "mvrotoffsets.h"
#include "mvtimelinetext.h"
#include "mvtimelineundo.h"
#include "mvtrajectoryview.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace vivengine;

namespace {

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton* iconButton(QWidget* parent, MvMasterIcon icon, const QString& help)
{
    auto* button = new QToolButton(parent);
    const QIcon face = mvMasterIcon(icon);
    button->setIcon(face);
    // An icon that reports no sizes of its own is shown at 28 x 28.
    const QSize size = face.availableSizes().value(0, QSize(28, 28));
    button->setIconSize(size);
    mvSetOnlineHelp(button, help);
    return button;
}

} // namespace

MvMaster::MvMaster(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MvMaster"));
    // The controls come first: activateNode below puts its layout into m_stack and selects in
    // m_nodeMenu.
    buildControls();
    // The starting value 13 is Hor 1 + Facing 4 + IHor 8.
    setDefaultClipFlags(static_cast<uint32_t>(m_defaultFlags));
    // The panel opens looping, and so does the scene it plays.
    dzScene->loopPlayback(m_loop);
    connect(dzScene.get(), &DzScene::playbackFinished, this, &MvMaster::scenePlaybackFinished);
    // The tables are still empty, so the search finds nothing and this call creates index 0.
    activateNode(nullptr);
    auto* trajectory = new MvTrajectoryView(this);
    connect(this, &MvMaster::blocksPlaced, trajectory, &MvTrajectoryView::layoutPlaced);
    connect(this, &MvMaster::plantFeetChanged, trajectory, &MvTrajectoryView::redrawAll);
}

MvMaster::~MvMaster()
{
    // An offset tool that is still on has an open edit. It is dismissed in the destructor's body,
    // while the panel's members still exist.
    if (m_toolEdit)
        m_toolEdit->dismiss();
}

void MvMaster::buildControls()
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_row = new QHBoxLayout();
    box->addLayout(m_row);

    m_nodeMenu = new DzNodeMenu(this, QStringLiteral("figure chooser"));
    m_nodeMenu->setMinimumWidth(150);
    mvSetOnlineHelp(m_nodeMenu, MvTimelineText::figureChooserHelp());
    connect(m_nodeMenu, &DzNodeMenu::selectionChanged, this, &MvMaster::selectNode);
    m_row->addWidget(m_nodeMenu);
    m_row->addSpacing(10);

    m_activeBox = new QCheckBox(MvTimelineText::active(), this);
    // Checked before the signal is connected, so building the panel does not call goActive.
    m_activeBox->setChecked(true);
    mvSetOnlineHelp(m_activeBox, MvTimelineText::activeHelp());
    connect(m_activeBox, &QCheckBox::toggled, this, &MvMaster::goActive);
    m_row->addWidget(m_activeBox);
    m_row->addWidget(separator(this));
    m_row->addSpacing(6);

    m_rotateButton = new QToolButton(this);
    m_rotateButton->setObjectName(QStringLiteral("rotate"));
    m_rotateButton->setCheckable(true);
    m_rotateButton->setFixedWidth(88);
    m_rotateButton->setText(MvTimelineText::offsetRotations());
    mvSetOnlineHelp(m_rotateButton, MvTimelineText::offsetRotationsHelp());
    // clicked, unlike toggled, is not emitted by setChecked, so setRotateTool can set the button
    // without coming back here.
    connect(m_rotateButton, &QToolButton::clicked, this, &MvMaster::rotOffsetToolClicked);
    m_row->addWidget(m_rotateButton);

    m_slideButton = new QToolButton(this);
    m_slideButton->setObjectName(QStringLiteral("slide"));
    m_slideButton->setCheckable(true);
    m_slideButton->setFixedWidth(80);
    m_slideButton->setText(MvTimelineText::moveBlocks());
    mvSetOnlineHelp(m_slideButton, MvTimelineText::moveSlideHelp());
    connect(m_slideButton, &QToolButton::clicked, this, &MvMaster::slideClicked);
    m_row->addWidget(m_slideButton);
    m_row->addStretch();

    m_loopButton = iconButton(this, MvMasterIcon::Loop, MvTimelineText::loopPlayback());
    m_loopButton->setCheckable(true);
    m_loopButton->setChecked(m_loop);
    connect(m_loopButton, &QToolButton::clicked, this, &MvMaster::goLoop);
    m_startButton = iconButton(this, MvMasterIcon::Start, MvTimelineText::gotoStart());
    connect(m_startButton, &QToolButton::clicked, this, &MvMaster::goBack);
    m_playButton = iconButton(this, MvMasterIcon::Play, MvTimelineText::playStop());
    m_playButton->setCheckable(true);
    connect(m_playButton, &QToolButton::clicked, this, &MvMaster::goPlay);
    m_endButton = iconButton(this, MvMasterIcon::End, MvTimelineText::gotoEnd());
    connect(m_endButton, &QToolButton::clicked, this, &MvMaster::goForward);
    for (QToolButton* b : {m_loopButton, m_startButton, m_playButton, m_endButton})
        m_row->addWidget(b);
    m_row->addWidget(separator(this));
    m_splitButton = iconButton(this, MvMasterIcon::Split, MvTimelineText::splitVivBlock());
    connect(m_splitButton, &QToolButton::clicked, this, &MvMaster::handleSplit);
    m_joinButton = iconButton(this, MvMasterIcon::Join, MvTimelineText::joinTwoVivBlocks());
    connect(m_joinButton, &QToolButton::clicked, this, &MvMaster::handleJoin);
    m_cropButton = iconButton(this, MvMasterIcon::Crop, MvTimelineText::cropVivBlock());
    connect(m_cropButton, &QToolButton::clicked, this, &MvMaster::handleCrop);
    m_fitButton = new QToolButton(this);
    m_fitButton->setObjectName(QStringLiteral("fit"));
    m_fitButton->setText(MvTimelineText::zoomToFit());
    mvSetOnlineHelp(m_fitButton, MvTimelineText::zoomToFitHelp());
    connect(m_fitButton, &QToolButton::clicked, this, [this] { zoomToFit(); });
    for (QToolButton* b : {m_splitButton, m_joinButton, m_cropButton, m_fitButton})
        m_row->addWidget(b);
    m_row->addWidget(separator(this));

    m_stack = new QStackedWidget(this);
    m_stack->setMinimumHeight(90);
    // The stretch of 1 gives spare height to the timelines; the control row keeps its own.
    box->addWidget(m_stack, 1);
}

void MvMaster::setPlantFeet(bool on)
{
    if (on == m_plantFeet)
        return;
    // The flag changes before the skim and the signal, so whoever reads plantFeet() from either
    // sees the new value.
    m_plantFeet = on;
    reSkim();
    emit plantFeetChanged(on);
}

void MvMaster::setDefaultFlags(int flags)
{
    m_defaultFlags = flags;
    setDefaultClipFlags(static_cast<uint32_t>(flags));
}

MvNode* MvMaster::figureRecord(DzNode* figure)
{
    const int i = figureIndexOf(figure);
    return i < 0 ? nullptr : &m_figures[static_cast<size_t>(i)];
}

// Searches from the front, and that order matters for null: records of departed figures hold null
// too, but index 0 is met first, so null gives 0. Returns -1 for a figure without a linked record.
int MvMaster::figureIndexOf(DzNode* figure) const
{
    for (size_t i = 0; i < m_figures.size(); ++i) {
        if (m_figures[i].figure.data() == figure)
            return static_cast<int>(i);
    }
    return -1;
}

int MvMaster::figureIndexKept(DzNode* figure) const
{
    // Null is refused here, while figureIndexOf(nullptr) finds index 0. Without this test null
    // would also match a departed entry whose figure has been destroyed.
    if (!figure)
        return -1;
    const int i = figureIndexOf(figure);
    if (i >= 0)
        return i;
    for (auto it = m_departed.constBegin(); it != m_departed.constEnd(); ++it) {
        if (it.value().data() == figure)
            return it.key();
    }
    return -1;
}

MvNode* MvMaster::figureRecordKept(DzNode* figure)
{
    // An index of -1 passes through the range check of figureRecord(int) and comes out as null.
    return figureRecord(figureIndexKept(figure));
}

void MvMaster::relinkFigure(DzNode* figure)
{
    if (!figure || figureIndexOf(figure) >= 0)
        return;
    for (auto it = m_departed.begin(); it != m_departed.end(); ++it) {
        if (it.value().data() == figure) {
            // The index is copied before the erase, which invalidates the iterator.
            const int index = it.key();
            m_departed.erase(it);
            // The link is made only if the index is still in the table and its record has no
            // figure, so a record in use is not taken over.
            if (MvNode* record = figureRecord(index); record && !record->figure)
                record->figure = figure;
            return;
        }
    }
}

MvNode* MvMaster::figureRecord(int index)
{
    if (index < 0 || index >= figureCount())
        return nullptr;
    return &m_figures[static_cast<size_t>(index)];
}

MvMasterLayout* MvMaster::layout(int index) const
{
    // Null covers an index outside the table and also one whose list of layouts is empty.
    if (index < 0 || index >= static_cast<int>(m_layouts.size()) || m_layouts[index].empty())
        return nullptr;
    return m_layouts[index].front();
}

MvNode* MvMaster::currentRecord()
{
    return m_currentLayout ? figureRecord(m_currentLayout->figureIndex()) : nullptr;
}

int MvMaster::longestTimeline() const
{
    int longest = 0;
    for (const auto& layouts : m_layouts) {
        // Looks at every layout of an index, not just the front one that layout() returns. With no
        // layouts the result is 0.
        for (const MvMasterLayout* l : layouts)
            longest = qMax(longest, l->totalLength());
    }
    return longest;
}

QList<DzNode*> MvMaster::figureList() const
{
    QList<DzNode*> nodes;
    // A figure destroyed since the last refresh appears as null. refresh collects no nulls, so its
    // comparison then finds a difference and renews the chooser.
    for (const QPointer<DzNode>& n : m_figureList)
        nodes.append(n.data());
    return nodes;
}

void MvMaster::activateNode(DzNode* node)
{
    // A node that is not a skeleton is treated as no figure and shows index 0.
    if (node && !node->inherits("DzSkeleton"))
        node = nullptr;
    // Relinking comes before the search, so a figure back in the scene gets its old index and
    // timeline instead of a new entry.
    if (node && node->getScene())
        relinkFigure(node);
    int index = figureIndexOf(node);
    if (index < 0) {
        // Both tables grow together, so the old count is the new index in each: with index 0 and
        // two figures the count is 3, and the new figure gets 3.
        index = figureCount();
        auto* layout = new MvMasterLayout(this, m_stack);
        layout->setObjectName(QStringLiteral("Skeletal"));
        m_stack->addWidget(layout);
        m_figures.emplace_back();
        m_figures.back().figure = node;
        m_layouts.push_back({layout});
        layout->setFigureIndex(index);
        // A figure takes the zoom its name had.
        if (node && m_storedZooms.contains(node->getName()))
            layout->setZoom(m_storedZooms.value(node->getName()));
    }
    m_stack->setCurrentWidget(m_layouts[static_cast<size_t>(index)].front());
    m_currentLayout = m_layouts[static_cast<size_t>(index)].front();
    // The time belongs to the panel and not to a layout, so the layout being raised is brought to
    // the current position.
    m_currentLayout->setPlayhead(m_position, true);
    m_nodeMenu->selectNode(node);
}

void MvMaster::nodeRemoved(DzNode* node)
{
    // The saved positions and rotations are dropped for every record, not only for the node that
    // went.
    for (MvNode& record : m_figures) {
        record.savedPositions.clear();
        record.savedRotations.clear();
    }
    for (size_t i = 0; i < m_figures.size(); ++i) {
        MvNode& record = m_figures[i];
        // Null is excluded because it would match index 0 and every record already unlinked. Only
        // the pointer is cleared: the record and its layout stay, so the other indexes do not
        // shift.
        if (node && record.figure.data() == node) {
            record.figure = nullptr;
            // Kept for the figure's return: the undo step that took it out holds it.
            m_departed.insert(static_cast<int>(i), node);
        }
    }
}

void MvMaster::refresh()
{
    QList<DzNode*> figures;
    DzNodeListIterator it = dzScene->nodeListIterator();
    while (it.hasNext()) {
        DzNode* node = it.next();
        // A hidden skeleton counts as absent: it is unlinked below, and linked again by the first
        // refresh that finds it visible.
        if (node && node->inherits("DzSkeleton") && !node->isHidden())
            figures.append(node);
    }
    // A set, so a scene of many figures is not searched once per record.
    const QSet<DzNode*> present(figures.cbegin(), figures.cend());
    for (MvNode& record : m_figures) {
        DzNode* figure = record.figure.data();
        // nodeRemoved changes records but neither adds nor erases any, so calling it inside this
        // loop over m_figures is valid.
        if (figure && !present.contains(figure))
            nodeRemoved(figure);
    }
    // Only figures with a kept record are affected. A new figure gets its record when activateNode
    // is first called for it.
    for (DzNode* figure : std::as_const(figures))
        relinkFigure(figure);
    // The comparison includes order, so figures that only changed places also renew the chooser.
    if (figures != figureList()) {
        m_nodeMenu->setNodeList(figures);
        m_figureList.clear();
        for (DzNode* n : figures)
            m_figureList.append(n);
    }
}

void MvMaster::reset()
{
    // Stops at 1, which spares index 0 and its layout.
    for (int i = figureCount() - 1; i >= 1; --i) {
        for (MvMasterLayout* l : m_layouts[static_cast<size_t>(i)]) {
            l->clearBlocks();
            m_stack->removeWidget(l);
            // The pointer is cleared before the delete, so currentRecord, zoom and zoomToFit see
            // null instead of a deleted layout until activateNode sets it again.
            if (m_currentLayout == l)
                m_currentLayout = nullptr;
            delete l;
        }
    }
    m_layouts.resize(1);
    m_figures.resize(1);
    m_figureList.clear();
    // The kept indexes refer to records just dropped; left in, they could link a figure to a later
    // record that reuses the number.
    m_departed.clear();
    // A new scene starts at its beginning: the playhead goes back to 0 with the scene time.
    setRotateTool(false);
    setPlayingState(false);
    // Set to 0 before activateNode, which passes this position on to the layout's playhead.
    m_position = 0;
    m_seekPosition = 0;
    m_lastTick = kNoTick;
    m_evalPending = false;
    activateNode(nullptr);
}

int MvMaster::zoom() const
{
    return m_currentLayout ? m_currentLayout->zoom() : kDefaultMsPerPx;
}

int MvMaster::zoomToFit()
{
    return m_currentLayout ? m_currentLayout->zoomToFit() : kDefaultMsPerPx;
}

QHash<QString, int> MvMaster::figureZooms() const
{
    // Starts from the stored zooms and lets live ones replace them: a name stored with 25 whose
    // timeline is now at 40 gives 40. Names without a linked figure keep their stored value, and
    // of two figures with the same name the higher index wins.
    QHash<QString, int> zooms = m_storedZooms;
    for (size_t i = 1; i < m_figures.size(); ++i) {
        const DzNode* figure = m_figures[i].figure.data();
        MvMasterLayout* l = layout(static_cast<int>(i));
        if (figure && l)
            zooms.insert(figure->getName(), l->zoom());
    }
    return zooms;
}

void MvMaster::setRotateTool(bool on)
{
    if (on == m_rotateTool)
        return;
    if (!on) {
        m_rotateTool = false;
        m_rotateButton->setChecked(false);
        // Ends the session's edit; the flag and the button are already off when the signal goes
        // out.
        m_toolEdit.reset();
        emit rotateToolChanged(false);
        return;
    }
    MvNode* record = currentRecord();
    if (!record || !record->figure) {
        // A click has already checked the button, so it is released again before the message. The
        // tool stays off and no signal is sent.
        m_rotateButton->setChecked(false);
        mvInformation(MvTimelineText::noSkeletonSelected());
        return;
    }
    m_rotateButton->setChecked(true);
    m_rotateTool = true;
    beginToolEdit(record->figure);
    mvCaptureOffsetRefs(*record);
    m_toolTime = m_position;
    emit rotateToolChanged(true);
}

void MvMaster::restartRotateTool()
{
    // The record is used without a null test, so the caller must make sure that a layout is
    // current. With the tool already on, its open edit continues and only the references and the
    // time are renewed.
    mvCaptureOffsetRefs(*currentRecord());
    m_toolTime = m_position;
    if (!m_rotateTool) {
        beginToolEdit(currentRecord()->figure);
        m_rotateTool = true;
        emit rotateToolChanged(true);
    }
}

void MvMaster::beginToolEdit(DzNode* figure)
{
    // setRotateTool and restartRotateTool come here only while m_rotateTool is false, so no
    // running session is replaced.
    m_toolEdit = std::make_unique<MvTimelineEdit>(
        this, figure, MvTimelineText::adjustCharacterRotationalOffsets(),
        MvTimelineEdit::Standalone{});
}

void MvMaster::rotOffsetToolClicked()
{
    // The button flips its checked state before clicked is emitted, so this is the state asked
    // for.
    setRotateTool(m_rotateButton->isChecked());
}

void MvMaster::slideClicked()
{
    m_slideButton->setText(m_slideButton->isChecked() ? MvTimelineText::slideBlocks()
                                                      : MvTimelineText::moveBlocks());
}
