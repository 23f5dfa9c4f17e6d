/*
 * Builds the pad's pane and keeps one layer group per skeleton in step with the scene. Scene
 * signals and the figure chooser lead to selectNode, which raises the group of the chosen figure
 * or, failing that, the default group stored under the null key. A figure's group sits in m_groups
 * while the figure is in the scene and moves to m_parked when it is removed. The layer commands
 * without a node argument act on whatever group the stack shows, so they depend on the last
 * selectNode.
 */
#include "mvpadpane.h"

#include "dzaction.h"
#include "dzactionmenu.h"
#include "dzactionmgr.h"
#include "dzapp.h"
#include "dzelement.h"
#include "dzelementdata.h"
#include "dzmainwindow.h"
#include "dznodemenu.h"
#include "dzpanemgr.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "mvhelp.h"
#include "mvpadelementdata.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadscript.h"
#include "mvpadtext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The order matters: the chooser and the stack must exist before any group is added, because
// addGroup, nodeAdded and selectNode use them.
MvPadPane::MvPadPane(QWidget* parent) : DzPane(QStringLiteral("vivPad"), parent)
{
    setObjectName(QStringLiteral("vivPad"));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);

    m_nodeMenu = new DzNodeMenu(this, QStringLiteral("vivPadNodeMenu"), true);
    mvSetOnlineHelp(m_nodeMenu, MvPadText::figureChooserHelp());
    connect(m_nodeMenu, &DzNodeMenu::aboutToShowMenu, this, &MvPadPane::buildNodeList);
    connect(m_nodeMenu, &DzNodeMenu::selectionChanged, this, &MvPadPane::selectNode);
    box->addWidget(m_nodeMenu);

    m_modeGroupBox = new QGroupBox(MvPadText::mode(), this);
    m_modeGroupBox->setObjectName(QStringLiteral("vivPadModeGroupBox"));
    mvSetOnlineHelp(m_modeGroupBox, MvPadText::modeHelp());
    auto* modes = new QHBoxLayout(m_modeGroupBox);
    modes->setContentsMargins(5, 5, 5, 5);
    modes->setSpacing(0);
    m_modeGroup = new QButtonGroup(m_modeGroupBox);
    // An entry's index is its mode number, so reordering the table changes what mode() and setMode
    // mean. The strings are only marked for translation here; tableText receives them when the
    // buttons are made.
    const struct
    {
        const char* text;
        const char* name;
        const char* help;
    } buttons[] = {
        {QT_TRANSLATE_NOOP("MvPadText", "Edit"), "vivPadEditModeButton",
         QT_TRANSLATE_NOOP("MvPadText", "Select, pose and move dots.")},
        {QT_TRANSLATE_NOOP("MvPadText", "Preview"), "vivPadPreviewModeButton",
         QT_TRANSLATE_NOOP("MvPadText", "Drag across the pad to play the nearest dot's vivBlock.")},
        {QT_TRANSLATE_NOOP("MvPadText", "Record vivBlock"), "vivPadRecordModeButton",
         QT_TRANSLATE_NOOP("MvPadText",
                           "Drag across the pad to play and record the nearest dot's vivBlock.")},
    };
    for (int id = 0; id < 3; ++id) {
        auto* b = new QRadioButton(MvPadText::tableText(buttons[id].text), m_modeGroupBox);
        b->setObjectName(QLatin1String(buttons[id].name));
        mvSetOnlineHelp(b, MvPadText::tableText(buttons[id].help));
        m_modeGroup->addButton(b, id);
        modes->addWidget(b);
    }
    m_modeGroup->button(0)->setChecked(true);
    // idClicked comes from user clicks only, not from setChecked, so setMode can check a button
    // without being called again.
    connect(m_modeGroup, &QButtonGroup::idClicked, this, &MvPadPane::setMode);
    box->addWidget(m_modeGroupBox);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    m_mouseSpeedBox = new QCheckBox(MvPadText::mouseControlsSpeed(), this);
    m_mouseSpeedBox->setObjectName(QStringLiteral("vivPadMouseSpeedBox"));
    row->addWidget(m_mouseSpeedBox);
    box->addLayout(row);

    m_groupStack = new QStackedWidget(this);
    m_groupStack->setObjectName(QStringLiteral("vivPadLayerGroupWidgetStack"));
    mvSetOnlineHelp(m_groupStack, MvPadText::layerStackHelp());
    box->addWidget(m_groupStack, 100);

    // The default group goes in first, since selectNode falls back to it for a figure without a
    // group and for no figure.
    auto* defaultGroup =
        new MvPadLayerGroup(this, nullptr, m_groupStack, QStringLiteral("vivPadLayerGroup"));
    addGroup(nullptr, defaultGroup);

    // Figures already in the scene raise no signal for this pane, so they are walked once by hand.
    // nodeAdded selects the first of them while the chooser is empty; the null selection after the
    // loop undoes that, so the pane opens on the default group.
    DzNodeListIterator it = dzScene->nodeListIterator();
    while (it.hasNext())
        nodeAdded(it.next());
    m_nodeMenu->selectNode(nullptr);
    selectNode(nullptr);

    m_script = new MvPadScript(this);

    setMouseTracking(true);
    setPlayAudio(true);
    setFillFrames(true);
    setExtendFrames(true);
    setMinimumSize(235, 335);

    DzScene* scene = dzScene;
    connect(scene, &DzScene::primarySelectionChanged, this, &MvPadPane::primarySelectionChanged);
    connect(scene, &DzScene::nodeAdded, this, &MvPadPane::nodeAdded);
    connect(scene, &DzScene::nodeRemoved, this, &MvPadPane::nodeRemoved);
    connect(scene, &DzScene::timeChanged, this, &MvPadPane::timeChanged);
    connect(scene, &DzScene::sceneCleared, this, &MvPadPane::sceneCleared);
    if (dzApp)
        connect(dzApp, &DzApp::saveStateScript, this, &MvPadPane::saveStateScript);
}

// Only parked groups are deleted by hand; groups in the stack are its children and go with it. An
// entry whose group is already gone holds a null QPointer, and deleting null does nothing.
MvPadPane::~MvPadPane()
{
    // Groups go before the pane's other children, so no layer outlives its figure's group
    // bookkeeping.
    for (const QPointer<MvPadLayerGroup>& group : std::as_const(m_parked))
        delete group.data();
    m_parked.clear();
}

// The lookup name is MvPadPane, not the object name vivPad that the constructor sets. The result
// is null without a main window or when the pane found has another type.
MvPadPane* MvPadPane::findPadPane()
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    if (!mw)
        return nullptr;
    return qobject_cast<MvPadPane*>(mw->getPaneMgr()->findPane(QStringLiteral("MvPadPane")));
}

void MvPadPane::buildOptionsMenu(DzActionMenu* menu) const
{
    if (!menu)
        return;
    // Entries are tied to their actions by name alone, so a renamed action must be renamed here
    // too.
    menu->insertAction(QStringLiteral("MvPadFillFramesAction"));
    menu->insertAction(QStringLiteral("MvPadExtendFramesAction"));
    menu->insertSeparator();
    menu->insertAction(QStringLiteral("MvPadZoomToFitAction"));
    menu->insertAction(QStringLiteral("MvPadCenterViewAction"));
    menu->insertAction(QStringLiteral("MvPadResetViewAction"));
    menu->insertSeparator();
    menu->insertAction(QStringLiteral("MvPadAddLayerAction"));
    menu->insertAction(QStringLiteral("MvPadDeleteLayerAction"));
    menu->insertAction(QStringLiteral("MvPadRenameLayerAction"));
    menu->insertAction(QStringLiteral("MvPadClearLayerAction"));
    menu->insertSeparator();
    menu->insertAction(QStringLiteral("MvPadClearLayerAnimationAction"));
    menu->insertSeparator();
    menu->insertAction(QStringLiteral("MvPadDeletePoseAction"));
}

int MvPadPane::getOptionsMenuFlags() const
{
    return 1;
}

// The check box itself holds this option; there is no separate member to keep in step.
bool MvPadPane::mouseControlsSpeed() const
{
    return m_mouseSpeedBox->isChecked();
}

void MvPadPane::setMouseControlsSpeed(bool on)
{
    m_mouseSpeedBox->setChecked(on);
}

MvPadLayerGroup* MvPadPane::getDefaultGroup() const
{
    return m_groups.value(nullptr);
}

// Keeps the stack and m_groups in step: a group is entered in both together, and nodeRemoved takes
// it out of both. The stack becomes the group's parent.
void MvPadPane::addGroup(DzNode* node, MvPadLayerGroup* group)
{
    m_groupStack->addWidget(group);
    m_groups.insert(node, group);
}

void MvPadPane::parkGroup(DzNode* node, MvPadLayerGroup* group)
{
    // removeWidget leaves the stack as the group's parent, so the group must be hidden explicitly
    // and is still owned while parked.
    m_groupStack->removeWidget(group);
    group->hide();
    m_parked.insert(node, group);
    // The group is the connection's context, so the connection ends with the group. When destroyed
    // is emitted, node is no longer a usable DzNode and serves only as a key. Taking the entry out
    // also keeps a later node at the same address from finding a stale one.
    connect(node, &QObject::destroyed, group, [this, node] {
        if (MvPadLayerGroup* parked = m_parked.take(node))
            delete parked;
    });
}

// Runs each time the chooser is about to open, so the list reflects the scene at that moment.
// Hidden figures are left out of the list but keep their groups.
void MvPadPane::buildNodeList()
{
    QList<DzNode*> figures;
    DzNodeListIterator it = dzScene->nodeListIterator();
    while (it.hasNext()) {
        DzNode* node = it.next();
        if (node && node->inherits("DzSkeleton") && !node->isHidden())
            figures.append(node);
    }
    m_nodeMenu->setNodeList(figures);
}

// The check on m_groups makes a repeated call for the same figure harmless.
void MvPadPane::nodeAdded(DzNode* node)
{
    if (!node || !node->inherits("DzSkeleton") || !m_groupStack || m_groups.contains(node))
        return;
    DzElementData* item = node->findDataItem(QStringLiteral("vivPadData"));
    auto* data = qobject_cast<MvPadElementData*>(item);
    // New data is made only when nothing is stored under this name. An item of another type is
    // left in place, and data then stays null.
    if (!item) {
        data = new MvPadElementData(node);
        node->addDataItem(data);
    }
    // A figure coming back gets its parked group with its layers intact. The destroyed connection
    // is dropped, because parking the group again would otherwise add a second one.
    MvPadLayerGroup* group = m_parked.take(node);
    if (group) {
        disconnect(node, &QObject::destroyed, group, nullptr);
    } else {
        group = new MvPadLayerGroup(this, node, m_groupStack, QString());
        // Layers a scene file brought before this pane had a group for the figure.
        if (data && data->hasLoadedLayers())
            data->moveLoadedLayersTo(group);
    }
    addGroup(node, group);
    // selectNode is called directly, so the group shown does not depend on the chooser emitting
    // selectionChanged.
    if (!m_nodeMenu->getCurrent()) {
        m_nodeMenu->selectNode(node);
        selectNode(node);
    }
}

void MvPadPane::nodeRemoved(DzNode* node)
{
    if (!node || !node->inherits("DzSkeleton") || !m_groupStack)
        return;
    // The selection moves to the default group before this figure's group leaves the stack, so the
    // group being parked is not the one on show.
    if (node == m_currentFigure) {
        m_nodeMenu->selectNode(nullptr);
        selectNode(nullptr);
    }
    if (MvPadLayerGroup* group = m_groups.take(node))
        parkGroup(node, group);
}

// A skeleton that is already current is left alone. Any other kind of node, or null, empties the
// chooser.
void MvPadPane::primarySelectionChanged(DzNode* node)
{
    if (node && node->inherits("DzSkeleton")) {
        if (node != m_currentFigure) {
            m_nodeMenu->selectNode(node);
            selectNode(node);
        }
        return;
    }
    m_nodeMenu->selectNode(nullptr);
}

void MvPadPane::timeChanged(DzTime t)
{
    // In Edit mode a change of time must not write frames, so scrubbing the timeline leaves the
    // animation as it is.
    if (mode() == 0)
        return;
    MvPadLayer* layer = getActiveLayer();
    MvPadLayerView* view = layer ? layer->getView() : nullptr;
    if (view && !view->pointerMoved())
        layer->fillFrame(t);
}

// Null gives the default group. An unknown or parked figure gives null, with no fallback to the
// default group as in selectNode.
MvPadLayerGroup* MvPadPane::getLayerGroupByNode(DzNode* node)
{
    return m_groups.value(node);
}

MvPadLayerGroup* MvPadPane::getActiveLayerGroup()
{
    return m_groupStack ? qobject_cast<MvPadLayerGroup*>(m_groupStack->currentWidget()) : nullptr;
}

MvPadLayer* MvPadPane::getActiveLayer()
{
    MvPadLayerGroup* group = getActiveLayerGroup();
    return group ? group->getCurrentLayer() : nullptr;
}

// The pages of a group are the layer views, so the current page is the active layer's view; null
// when the group has no page.
MvPadLayerView* MvPadPane::getActiveLayerView()
{
    MvPadLayerGroup* group = getActiveLayerGroup();
    return group ? qobject_cast<MvPadLayerView*>(group->currentWidget()) : nullptr;
}

MvPadLayer* MvPadPane::addLayer(DzNode* node, QString name)
{
    MvPadLayerGroup* group = getLayerGroupByNode(node);
    if (!group || name.isEmpty())
        return nullptr;
    return group->addLayer(name);
}

void MvPadPane::addLayer()
{
    MvPadLayerGroup* group = getActiveLayerGroup();
    if (!group)
        return;
    // A cancelled prompt leaves ok false; an empty name is treated the same way and adds nothing.
    bool ok = false;
    const QString name = dzPrompts()->text(MvPadText::vivPad(), MvPadText::enterLayerName(),
                                           group->nextLayerName(), &ok);
    if (ok && !name.isEmpty())
        group->addLayer(name);
}

void MvPadPane::renameLayer()
{
    MvPadLayerGroup* group = getActiveLayerGroup();
    // currentIndex is -1 when the group has no layers, so there is no tab whose name could be
    // offered.
    if (!group || group->currentIndex() < 0)
        return;
    bool ok = false;
    const QString name = dzPrompts()->text(MvPadText::vivPad(), MvPadText::enterLayerName(),
                                           group->tabText(group->currentIndex()), &ok);
    if (ok && !name.isEmpty())
        group->renameCurrentLayer(name);
}

void MvPadPane::deleteLayer()
{
    if (MvPadLayerGroup* group = getActiveLayerGroup())
        group->removeCurrentLayer();
}

void MvPadPane::deleteAllLayers(DzNode* node)
{
    if (MvPadLayerGroup* group = getLayerGroupByNode(node))
        group->removeAllLayers();
}

void MvPadPane::deleteEmptyDefaultLayer(DzNode* node)
{
    MvPadLayerGroup* group = getLayerGroupByNode(node);
    // Removal needs a single layer that still has the first-layer name and no dots. With two
    // layers, a changed name or one dot in it, the layer stays.
    if (!group || group->count() != 1)
        return;
    MvPadLayer* layer = group->getLayer(0);
    if (layer && group->tabText(0) == MvPadText::firstLayerName() && layer->getPoses().isEmpty())
        group->removeLayerTab(layer);
}

void MvPadPane::clearLayer()
{
    if (MvPadLayer* layer = getActiveLayer())
        layer->clearPoses();
}

void MvPadPane::clearLayerAnimation()
{
    if (MvPadLayer* layer = getActiveLayer())
        layer->clearAnimation(dzScene->getPlayRange());
}

bool MvPadPane::playAudio()
{
    return m_playAudio;
}

// Emits even when the value is unchanged, as do the two setters below, so a slot that calls the
// setter back must check the value first or it recurses.
void MvPadPane::setPlayAudio(bool on)
{
    m_playAudio = on;
    emit playAudioChanged(on);
}

bool MvPadPane::fillFrames()
{
    return m_fillFrames;
}

void MvPadPane::setFillFrames(bool on)
{
    m_fillFrames = on;
    emit fillFramesChanged(on);
}

bool MvPadPane::extendFrames()
{
    return m_extendFrames;
}

void MvPadPane::setExtendFrames(bool on)
{
    m_extendFrames = on;
    emit extendFramesChanged(on);
}

// The button group is the only store of the mode: 0, 1 or 2 from the table in the constructor.
int MvPadPane::mode()
{
    return m_modeGroup->checkedId();
}

// After a click the button is already checked and only the repaint remains; a call from code
// checks it first. A number without a button, such as 7, leaves the mode unchanged.
void MvPadPane::setMode(int mode)
{
    if (m_modeGroup->checkedId() != mode) {
        if (QAbstractButton* b = m_modeGroup->button(mode))
            b->setChecked(true);
    }
    if (MvPadLayerView* view = getActiveLayerView())
        view->update();
}

void MvPadPane::saveStateScript(DzScript& script)
{
    Q_UNUSED(script);
}

// Back in Edit mode, timeChanged fills no frames until another mode is chosen.
void MvPadPane::sceneCleared()
{
    if (!m_modeGroup->button(0)->isChecked())
        m_modeGroup->button(0)->setChecked(true);
}

void MvPadPane::selectNode(DzNode* node)
{
    // The figure is remembered even when it has no group and the default group is shown in its
    // place.
    m_currentFigure = node;
    MvPadLayerGroup* group = m_groups.value(node);
    if (!group)
        group = m_groups.value(nullptr);
    if (group)
        m_groupStack->setCurrentWidget(group);
}

void MvPadPane::restoreFigure()
{
    DzMainWindow* mw = dzApp ? dzApp->getInterface() : nullptr;
    if (!mw)
        return;
    // Restoring is left to the host's own action, found by name; nothing happens when it is not
    // registered.
    if (DzAction* action = mw->getActionMgr()->findAction(QStringLiteral("DzRestoreFigureAction")))
        action->activate(QAction::Trigger);
}
