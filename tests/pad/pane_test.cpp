// The pad pane: a layer group per figure, the layer commands, the modes and options, and
// following the scene.

#include "dzactionmenu.h"
#include "dzbone.h"
#include "dznodemenu.h"
#include "dzprompts.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvpadelementdata.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadpose.h"
#include "padtestutil.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// Counts by name over all data items, because findDataItem returns a single item and could not
// show that a figure got a second one.
int padDataItems(DzNode* node)
{
    int n = 0;
    for (int i = 0; i < node->getNumDataItems(); ++i)
        n += node->getDataItem(i)->objectName() == QLatin1String("vivPadData") ? 1 : 0;
    return n;
}

// Starts with an empty scene and no pane. The first call of pane() builds the host, so a test
// decides which figures are there before the pane and which arrive later; the pane learns of them
// in different ways and has to treat them alike. The tests share the global dzScene, which is why
// it is cleared before and after each of them.
class PadPane : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override
    {
        // The host goes before the clear, so no pane is left to react while the figures are
        // removed.
        m_host.reset();
        dzScene->clear();
    }
    MvPadPane* pane()
    {
        if (!m_host)
            m_host = std::make_unique<PadHost>();
        return m_host->pane();
    }
    // The scene takes ownership in addNode. The returned pointer is borrowed and must not be
    // deleted unless removeNode has handed the figure back.
    DzSkeleton* addFigure(const QString& name)
    {
        DzSkeleton* f = dzCreateStandardFigure(1.0, name);
        dzScene->addNode(f);
        return f;
    }

    std::unique_ptr<PadHost> m_host;
};

} // namespace

TEST_F(PadPane, EveryFigureGetsAGroupWithOneLayerAndItsPadData)
{
    DzSkeleton* before = addFigure(QStringLiteral("Before"));
    MvPadPane* p = pane();
    DzSkeleton* after = addFigure(QStringLiteral("After"));
    for (DzSkeleton* f : {before, after}) {
        MvPadLayerGroup* group = p->getLayerGroupByNode(f);
        ASSERT_NE(group, nullptr) << qPrintable(f->objectName());
        EXPECT_EQ(group->getFigure(), f);
        ASSERT_EQ(group->count(), 1);
        EXPECT_EQ(group->tabText(0), QStringLiteral("Layer 1"));
        EXPECT_EQ(group->getLayer(0)->getFigure(), f);
        EXPECT_EQ(group->getLayer(0)->objectName(), QStringLiteral("Layer"));
        EXPECT_EQ(group->getLayer(0)->getPane(), p);
        EXPECT_EQ(padDataItems(f), 1);
        EXPECT_EQ(qobject_cast<MvPadElementData*>(f->findDataItem(QStringLiteral("vivPadData")))
                      ->getFigure(),
                  f);
    }
    // A new pane chooses no figure; the first figure added while none is chosen is chosen.
    EXPECT_EQ(p->getCurrentFigure(), after);
    EXPECT_EQ(p->getNodeMenu()->getCurrent(), after);

    MvPadLayerGroup* group = p->getLayerGroupByNode(after);
    p->nodeAdded(after); // a second addition changes nothing
    EXPECT_EQ(p->getLayerGroupByNode(after), group);
    EXPECT_EQ(group->count(), 1);
    EXPECT_EQ(padDataItems(after), 1);

    // Bones and other nodes get nothing.
    p->nodeAdded(after->findBone(QStringLiteral("hip")));
    EXPECT_EQ(p->getLayerGroupByNode(after->findBone(QStringLiteral("hip"))), nullptr);
    // The default group has a layer without a figure.
    ASSERT_NE(p->getDefaultGroup(), nullptr);
    EXPECT_EQ(p->getDefaultGroup()->objectName(), QStringLiteral("vivPadLayerGroup"));
    EXPECT_EQ(p->getDefaultGroup()->getLayer(0)->getFigure(), nullptr);
    EXPECT_EQ(p->getGroupStack()->objectName(), QStringLiteral("vivPadLayerGroupWidgetStack"));
}

// The name offered for a new layer has the lowest number not in use: with Layer 1 and Layer 3
// present it is Layer 2, and once that is taken, Layer 4. After Walks the group holds four layers;
// cancelled and empty prompts leave it at four, and the delete brings it to three.
TEST_F(PadPane, LayerNamesAddRenameAndDelete)
{
    MvPadPane* p = pane();
    DzSkeleton* f = addFigure(QStringLiteral("Figure"));
    MvPadLayerGroup* group = p->getActiveLayerGroup();
    ASSERT_EQ(group, p->getLayerGroupByNode(f));
    group->addLayer(QStringLiteral("Layer 3"));
    EXPECT_EQ(group->nextLayerName(), QStringLiteral("Layer 2"));
    EXPECT_EQ(group->addLayer(QString())->getLayerName(), QStringLiteral("Layer 2"));
    EXPECT_EQ(group->nextLayerName(), QStringLiteral("Layer 4"));
    EXPECT_EQ(p->getActiveLayer()->getLayerName(), QStringLiteral("Layer 2"))
        << "a new layer's tab is shown";
    // The two addLayer methods differ on an empty name: the group's picks the next free name, as
    // above, while the pane's refuses and returns null.
    EXPECT_EQ(p->addLayer(f, QString()), nullptr);
    EXPECT_EQ(p->addLayer(nullptr, QStringLiteral("X"))->getFigure(), nullptr)
        << "the default group takes layers too";

    DzScriptedPrompts prompts;
    // Declared after prompts, so it is destroyed first and the scripted prompts are still alive
    // when the scope ends.
    DzPromptsScope scope(&prompts);
    prompts.answers = QStringList{QStringLiteral("Walks")};
    p->addLayer();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, DzScriptedPrompts::Text);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("vivPad"));
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Enter a name for the layer:"));
    EXPECT_EQ(group->tabText(group->count() - 1), QStringLiteral("Walks"));
    const int count = group->count();
    p->addLayer(); // cancelled (no answer)
    // An empty queue stands for a cancelled prompt; a queued empty string stands for a prompt
    // accepted with nothing typed. Neither may add a layer.
    prompts.answers = QStringList{QString()};
    p->addLayer(); // empty
    EXPECT_EQ(group->count(), count);

    prompts.answers = QStringList{QStringLiteral("Arms")};
    p->renameLayer();
    EXPECT_EQ(group->tabText(group->currentIndex()), QStringLiteral("Arms"));
    EXPECT_EQ(p->getActiveLayer()->getLayerName(), QStringLiteral("Arms"));
    p->renameLayer(); // cancelled
    EXPECT_EQ(p->getActiveLayer()->getLayerName(), QStringLiteral("Arms"));

    // A QPointer turns null when its object is destroyed, so the checks below show that the layer
    // and its view are gone at once, not just taken out of the tabs or left for the event loop to
    // delete.
    QPointer<MvPadLayer> arms = p->getActiveLayer();
    QPointer<MvPadLayerView> armsView = arms->getView();
    p->deleteLayer();
    EXPECT_TRUE(arms.isNull());
    EXPECT_TRUE(armsView.isNull());
    EXPECT_EQ(group->count(), count - 1);

    p->getActiveLayer()->addPose(nullptr, 1, 1);
    p->clearLayer();
    EXPECT_TRUE(p->getActiveLayer()->getPoses().isEmpty());

    p->deleteAllLayers(f);
    EXPECT_EQ(group->count(), 0);
    EXPECT_EQ(p->getActiveLayer(), nullptr);
    EXPECT_EQ(p->getActiveLayerView(), nullptr);
    p->deleteLayer(); // nothing left: nothing happens
    p->clearLayer();
    p->renameLayer();
}

// Three things make a layer untouched: no dots, its first name, and no second layer beside it. The
// rows after the first break one of them at a time.
TEST_F(PadPane, DeleteEmptyDefaultLayerTakesOnlyAnUntouchedLayer1)
{
    struct Row
    {
        const char* what;
        bool addDot, rename, second;
        bool removed;
    } rows[] = {
        {"untouched", false, false, false, true},
        {"with a dot", true, false, false, false},
        {"renamed", false, true, false, false},
        {"two layers", false, false, true, false},
    };
    MvPadPane* p = pane();
    // A new figure for each row brings a fresh group with its own Layer 1, so the rows can share
    // one pane.
    for (const Row& r : rows) {
        DzSkeleton* f = addFigure(QString::fromLatin1(r.what));
        MvPadLayerGroup* group = p->getLayerGroupByNode(f);
        if (r.addDot)
            group->getLayer(0)->addPose(nullptr, 0, 0);
        if (r.rename) {
            // renameCurrentLayer works on the tab that is shown, so the tab is chosen first.
            group->setCurrentIndex(0);
            group->renameCurrentLayer(QStringLiteral("Layer one"));
        }
        if (r.second)
            group->addLayer(QString());
        // This is 1, or 2 in the last row, where addLayer with an empty name has made a Layer 2.
        const int before = group->count();
        p->deleteEmptyDefaultLayer(f);
        EXPECT_EQ(group->count(), r.removed ? 0 : before) << r.what;
    }
}

TEST_F(PadPane, FollowsSelectionAndRemoval)
{
    DzSkeleton* a = addFigure(QStringLiteral("A"));
    MvPadPane* p = pane();
    EXPECT_EQ(p->getActiveLayerGroup(), p->getDefaultGroup()) << "a new pane chooses no figure";
    DzSkeleton* b = addFigure(QStringLiteral("B"));
    EXPECT_EQ(p->getActiveLayerGroup(), p->getLayerGroupByNode(b));
    dzScene->setPrimarySelection(a);
    EXPECT_EQ(p->getActiveLayerGroup(), p->getLayerGroupByNode(a));

    dzScene->setPrimarySelection(b);
    EXPECT_EQ(p->getCurrentFigure(), b);
    EXPECT_EQ(p->getActiveLayerGroup(), p->getLayerGroupByNode(b));
    EXPECT_EQ(p->getNodeMenu()->getCurrent(), b);

    dzScene->setPrimarySelection(a->findBone(QStringLiteral("lHand")));
    EXPECT_EQ(p->getNodeMenu()->getCurrent(), nullptr) << "a bone clears the chooser";
    EXPECT_EQ(p->getActiveLayerGroup(), p->getLayerGroupByNode(b)) << "and nothing else";

    // The chooser offers the visible figures and picks what is shown.
    a->setHidden(true);
    // prepareMenu builds the list from the visibility at that moment, so it has to be called again
    // after each setHidden.
    p->getNodeMenu()->prepareMenu();
    EXPECT_EQ(p->getNodeMenu()->getNodeList(), QList<DzNode*>{b});
    a->setHidden(false);
    p->getNodeMenu()->prepareMenu();
    ASSERT_TRUE(p->getNodeMenu()->chooseNode(a));
    EXPECT_EQ(p->getActiveLayerGroup(), p->getLayerGroupByNode(a));

    // Removing the shown figure shows the default group; putting it back brings its layers.
    MvPadLayer* layer = p->getActiveLayer();
    // The addresses of the layer and the dot are kept to show later that the same objects come
    // back with the figure, not copies.
    MvPadPose* dot = layer->addPose(nullptr, 4, 5);
    ASSERT_TRUE(dzScene->removeNode(a));
    // removeNode gives the figure back to the caller. The unique_ptr holds it while it is outside
    // the scene, so a failed ASSERT below doesn't leak it, and release() returns it to the scene
    // in addNode.
    std::unique_ptr<DzSkeleton> removed(a);
    EXPECT_EQ(p->getLayerGroupByNode(a), nullptr);
    EXPECT_EQ(p->getActiveLayerGroup(), p->getDefaultGroup());
    EXPECT_EQ(p->getNodeMenu()->getCurrent(), nullptr);
    EXPECT_EQ(p->getCurrentFigure(), nullptr);
    ASSERT_TRUE(dzScene->addNode(removed.release()));
    ASSERT_NE(p->getLayerGroupByNode(a), nullptr);
    EXPECT_EQ(p->getLayerGroupByNode(a)->getLayer(0), layer);
    EXPECT_EQ(layer->getPoses(), QList<MvPadPose*>{dot});

    // A figure removed and destroyed takes its group with it.
    QPointer<MvPadLayer> gone = p->getLayerGroupByNode(b)->getLayer(0);
    ASSERT_TRUE(dzScene->removeNode(b));
    // The test owns b after the removal. The layers of a outlived their removal because the figure
    // lived on; here the delete ends both.
    delete b;
    EXPECT_TRUE(gone.isNull());
}

// Buttons and mode are checked in both directions: a click must change mode(), and setMode must
// move the button. The values are 0 for Edit, 1 for Preview and 2 for Record.
TEST_F(PadPane, ModesAndOptions)
{
    MvPadPane* p = pane();
    EXPECT_EQ(p->mode(), 0);
    auto* preview = p->findChild<QRadioButton*>(QStringLiteral("vivPadPreviewModeButton"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), QStringLiteral("Preview"));
    preview->click();
    EXPECT_EQ(p->mode(), 1);
    p->setMode(2);
    EXPECT_EQ(p->mode(), 2);
    EXPECT_TRUE(p->findChild<QRadioButton*>(QStringLiteral("vivPadRecordModeButton"))->isChecked());
    p->setMode(7);
    EXPECT_EQ(p->mode(), 2) << "an unknown mode changes nothing";
    dzScene->clear();
    EXPECT_EQ(p->mode(), 0) << "a cleared scene returns to Edit";

    EXPECT_FALSE(p->mouseControlsSpeed());
    // Without a name findChild returns the first check box it finds, so another one added to the
    // pane could change which box is clicked here.
    p->findChild<QCheckBox*>()->click();
    EXPECT_TRUE(p->mouseControlsSpeed());

    EXPECT_TRUE(p->playAudio());
    EXPECT_TRUE(p->fillFrames());
    EXPECT_TRUE(p->extendFrames());
    QSignalSpy fill(p, &MvPadPane::fillFramesChanged);
    // True is the value already held, so this call tests a signal without a change. The index
    // fill[1][0] below is the argument of the second signal, false.
    p->setFillFrames(true);
    p->setFillFrames(false);
    ASSERT_EQ(fill.size(), 2) << "every call signals, changed or not";
    EXPECT_FALSE(fill[1][0].toBool());
    EXPECT_FALSE(p->fillFrames());

    DzActionMenu menu;
    p->buildOptionsMenu(&menu);
    QStringList items;
    // Separators become "-" so that one list comparison covers the entries, their order and their
    // grouping.
    for (const DzActionMenu::Item& i : menu.getItems())
        items.append(i.type == DzActionMenu::SeparatorItem ? QStringLiteral("-") : i.actionClass);
    EXPECT_EQ(items,
              (QStringList{"MvPadFillFramesAction", "MvPadExtendFramesAction", "-",
                           "MvPadZoomToFitAction", "MvPadCenterViewAction", "MvPadResetViewAction",
                           "-", "MvPadAddLayerAction", "MvPadDeleteLayerAction",
                           "MvPadRenameLayerAction", "MvPadClearLayerAction", "-",
                           "MvPadClearLayerAnimationAction", "-", "MvPadDeletePoseAction"}));
    EXPECT_NE(p->getOptionsMenuFlags(), 0);
    EXPECT_EQ(MvPadPane::findPadPane(), p);
    EXPECT_EQ(p->minimumSize(), QSize(235, 335));
}
