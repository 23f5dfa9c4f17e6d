#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzkeyslider.h"
#include "dzparameterspane.h"
#include "dzscene.h"
#include "dzscenepane.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dztimebar.h"
#include "dzundostack.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class DocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        m_figure = dzCreateStandardFigure(1.0);
        dzScene->addNode(m_figure);
    }
    void TearDown() override { dzScene->clear(); }
    DzBone* bone(const char* name) const { return m_figure->findBone(QLatin1String(name)); }

    DzSkeleton* m_figure = nullptr;
};

template <class T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST_F(DocksTest, TheTimeBarDrivesTheSceneThroughItsOwnCalls)
{
    DzTimeBar bar;
    child<QSpinBox>(&bar, "PlayEnd")->setValue(40); // end first, so the start may pass 30
    child<QSpinBox>(&bar, "PlayStart")->setValue(10);
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(1600, 6400));
    // The animation range grew to hold the play range.
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 6400));

    QSignalSpy times(dzScene.get(), &DzScene::timeChanged);
    const struct
    {
        const char* control; // a button, or "slider" / "frame" with a value
        int value;
        int frame; // where the time is afterwards
    } steps[] = {
        {"TimeStart", 0, 10},    {"TimeNext", 0, 11},     {"TimeNext", 0, 12},
        {"TimePrevious", 0, 11}, {"TimeEnd", 0, 40},      {"TimeNext", 0, 40},
        {"TimeSlider", 25, 25},  {"TimeFrame", 33, 33},   {"TimeFrame", 99, 40},
        {"TimeStart", 0, 10},    {"TimePrevious", 0, 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.control);
        const QString name = QLatin1String(s.control);
        if (name == QLatin1String("TimeSlider"))
            child<QSlider>(&bar, s.control)->setValue(s.value);
        else if (name == QLatin1String("TimeFrame"))
            child<QSpinBox>(&bar, s.control)->setValue(s.value);
        else
            child<QToolButton>(&bar, s.control)->click();
        EXPECT_EQ(dzScene->getTime(), s.frame * 160);
        EXPECT_EQ(child<QSlider>(&bar, "TimeSlider")->value(), s.frame);
        EXPECT_EQ(child<QSpinBox>(&bar, "TimeFrame")->value(), s.frame);
    }
    // Each move was one time change, as a user's.
    EXPECT_EQ(times.count(), 9);

    // Between frames, previous goes to the frame the time is on.
    dzScene->setTime(20 * 160 + 50);
    bar.previousFrame();
    EXPECT_EQ(dzScene->getTime(), 20 * 160);

    QToolButton* play = child<QToolButton>(&bar, "TimePlay");
    QSignalSpy started(dzScene.get(), &DzScene::playbackStarted);
    play->click();
    EXPECT_TRUE(dzScene->isPlaying());
    EXPECT_EQ(started.count(), 1);
    play->click();
    EXPECT_FALSE(dzScene->isPlaying());
    child<QToolButton>(&bar, "TimeLoop")->click();
    EXPECT_TRUE(dzScene->isLoopingPlayback());

    // A narrower animation range narrows the play range into it.
    child<QSpinBox>(&bar, "AnimEnd")->setValue(30);
    EXPECT_EQ(dzScene->getAnimRange(), DzTimeRange(0, 4800));
    EXPECT_EQ(dzScene->getPlayRange(), DzTimeRange(1600, 4800));
}

TEST_F(DocksTest, TheTimeBarFollowsTheSceneAndMarksTheSelectedNodesKeys)
{
    DzTimeBar bar;
    dzScene->setPlayRange(DzTimeRange(0, 9600));
    dzScene->setTime(480);
    EXPECT_EQ(child<QSlider>(&bar, "TimeSlider")->maximum(), 60);
    EXPECT_EQ(child<QSlider>(&bar, "TimeSlider")->value(), 3);
    EXPECT_EQ(child<QLabel>(&bar, "TimeSeconds")->text(), QStringLiteral("0.100 s"));
    EXPECT_EQ(child<QSpinBox>(&bar, "PlayEnd")->value(), 60);
    dzScene->loopPlayback(true);
    dzScene->clear(); // clearing ends the loop
    EXPECT_FALSE(child<QToolButton>(&bar, "TimeLoop")->isChecked());
    m_figure = dzCreateStandardFigure(1.0);
    dzScene->addNode(m_figure);

    DzBone* arm = bone("lForeArm");
    arm->getXRotControl()->setValue(DzTime(0), 1.0f);
    arm->getYRotControl()->setValue(DzTime(5 * 160), 1.0f);
    arm->getZPosControl()->setValue(DzTime(12 * 160), 1.0f);
    arm->getScaleControl()->setValue(DzTime(7 * 160 + 80), 1.0f); // between frames 7 and 8
    bone("lHand")->getXRotControl()->setValue(DzTime(3 * 160), 1.0f);
    EXPECT_EQ(dzKeyFrames(arm, 160), (QList<int>{0, 5, 7, 12}));

    dzScene->setPrimarySelection(arm);
    settle();
    EXPECT_EQ(bar.markedFrames(), (QList<int>{0, 5, 7, 12}));
    arm->getXRotControl()->setValue(DzTime(20 * 160), 2.0f); // a key added later shows too
    settle();
    EXPECT_EQ(bar.markedFrames(), (QList<int>{0, 5, 7, 12, 20}));
    dzScene->setPrimarySelection(bone("lHand"));
    settle();
    EXPECT_EQ(bar.markedFrames(), QList<int>{3});
    // The marks sit where the handle stands at those frames.
    auto* slider = child<DzKeySlider>(&bar, "TimeSlider");
    EXPECT_LT(slider->markX(slider->minimum()), slider->markX(3));
    EXPECT_LT(slider->markX(3), slider->markX(slider->maximum()));
}

TEST_F(DocksTest, ParameterEditsKeyOrSetValuesAsOneUndoStepEach)
{
    DzParametersPane pane;
    DzBone* arm = bone("lForeArm");
    dzScene->setPrimarySelection(arm);
    dzScene->setTime(10 * 160);
    settle();
    auto* xRot = child<QDoubleSpinBox>(&pane, "XRotate");
    auto* yPos = child<QDoubleSpinBox>(&pane, "YTranslate");
    ASSERT_TRUE(pane.autoKey()); // on by default

    // Auto key on: a key at the current time.
    xRot->setValue(30.0);
    EXPECT_EQ(arm->getXRotControl()->getNumKeys(), 1);
    EXPECT_TRUE(arm->getXRotControl()->hasKeyAt(1600));
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Change lForeArm X Rotate"));

    // Auto key off: an unkeyed channel takes the value for all time ...
    pane.setAutoKey(false);
    yPos->setValue(4.5);
    EXPECT_EQ(arm->getYPosControl()->getNumKeys(), 0);
    EXPECT_FLOAT_EQ(arm->getYPosControl()->getValue(DzTime(0)), 4.5f);
    // ... and a keyed one still gets a key, at the current time.
    dzScene->setTime(20 * 160);
    settle();
    xRot->setValue(-15.0);
    EXPECT_EQ(arm->getXRotControl()->getNumKeys(), 2);
    EXPECT_FLOAT_EQ(arm->getXRotControl()->getValue(DzTime(20 * 160)), -15.0f);
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 3);

    // Each edit is one step back.
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(arm->getXRotControl()->getNumKeys(), 1);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_FLOAT_EQ(arm->getYPosControl()->getValue(), 0.0f);
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(arm->getXRotControl()->getNumKeys(), 0);
    settle();
    EXPECT_DOUBLE_EQ(xRot->value(), 0.0);

    // A slider drag, however far, is one step.
    pane.setAutoKey(true);
    auto* slider = child<QSlider>(&pane, "ZRotateSlider");
    slider->setSliderDown(true);
    emit slider->sliderPressed();
    for (int v : {50, 120, 300, 455})
        slider->setValue(v);
    slider->setSliderDown(false);
    emit slider->sliderReleased();
    EXPECT_FLOAT_EQ(arm->getZRotControl()->getValue(), 45.5f);
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), 1);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Change lForeArm Z Rotate"));
    ASSERT_TRUE(dzUndoStack->undo());
    EXPECT_EQ(arm->getZRotControl()->getNumKeys(), 0);
}

TEST_F(DocksTest, TheParametersFollowKeysChangedUnderneathAndTheTime)
{
    DzParametersPane pane;
    DzBone* arm = bone("rShin");
    dzScene->setPrimarySelection(arm);
    settle();
    EXPECT_EQ(child<QLabel>(&pane, "ParametersNode")->text(), QStringLiteral("rShin"));
    auto* xRot = child<QDoubleSpinBox>(&pane, "XRotate");

    // Keys written by someone else (a plug-in, a script) show at once, interpolated over time.
    arm->getXRotControl()->setValue(DzTime(0), 10.0f);
    arm->getXRotControl()->setValue(DzTime(1600), 30.0f);
    settle();
    EXPECT_DOUBLE_EQ(xRot->value(), 10.0);
    dzScene->setTime(800);
    settle();
    EXPECT_DOUBLE_EQ(xRot->value(), 20.0);
    EXPECT_DOUBLE_EQ(pane.channelValue(QStringLiteral("XRotate")), 20.0);
    // The label says whether there is a key right here.
    QLabel* label = nullptr;
    for (QLabel* l : pane.findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("X Rotate"))
            label = l;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->font().bold());
    dzScene->setTime(1600);
    settle();
    EXPECT_TRUE(label->font().bold());

    // The scriptable call is the same edit as typing.
    EXPECT_TRUE(pane.setChannel(QStringLiteral("YRotate"), -20.0));
    EXPECT_FLOAT_EQ(arm->getYRotControl()->getValue(DzTime(1600)), -20.0f);
    EXPECT_FALSE(pane.setChannel(QStringLiteral("Scale"), 1.0));

    // Set Key keys all six as they are, as one step.
    dzScene->setTime(3200);
    const int steps = dzUndoStack->getNumUndoSteps();
    EXPECT_TRUE(pane.setKey());
    EXPECT_EQ(dzUndoStack->getNumUndoSteps(), steps + 1);
    EXPECT_EQ(dzUndoStack->getUndoCaption(), QStringLiteral("Key rShin"));
    for (DzFloatProperty* c : {arm->getXPosControl(), arm->getYPosControl(), arm->getZPosControl(),
                               arm->getXRotControl(), arm->getYRotControl(), arm->getZRotControl()})
        EXPECT_TRUE(c->hasKeyAt(3200)) << qPrintable(c->getName());
    EXPECT_FLOAT_EQ(arm->getXRotControl()->getValue(DzTime(3200)), 30.0f);

    // Nothing selected: nothing to edit.
    dzScene->setPrimarySelection(nullptr);
    settle();
    EXPECT_EQ(pane.node(), nullptr);
    EXPECT_FALSE(xRot->isEnabled());
    EXPECT_FALSE(pane.setChannel(QStringLiteral("XRotate"), 1.0));
    EXPECT_FALSE(pane.setKey());
}

TEST_F(DocksTest, TheSceneTreeListsTheNodesAndChoosingARowSelects)
{
    DzScenePane pane;
    QTreeWidget* tree = pane.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Figure"));
    ASSERT_NE(pane.itemFor(bone("lPinky3")), nullptr);
    EXPECT_EQ(pane.itemFor(bone("lPinky3"))->parent(), pane.itemFor(bone("lPinky2")));

    QSignalSpy changes(dzScene.get(), &DzScene::primarySelectionChanged);
    pane.itemFor(bone("rHand"))->setSelected(true); // what a click does
    EXPECT_EQ(dzScene->getPrimarySelection(), bone("rHand"));
    EXPECT_TRUE(pane.chooseNode(bone("head")));
    EXPECT_EQ(dzScene->getPrimarySelection(), bone("head"));
    EXPECT_EQ(dzScene->getNumSelectedNodes(), 1);
    EXPECT_EQ(changes.count(), 2);

    // The tree shows a selection made elsewhere.
    dzScene->setPrimarySelection(nullptr);
    dzScene->setPrimarySelection(bone("lFoot"));
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{pane.itemFor(bone("lFoot"))});

    // Figures coming and going show after the turn.
    DzSkeleton* second = dzCreateStandardFigure(1.0, QStringLiteral("Second"));
    dzScene->addNode(second);
    settle();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Second"));
    dzScene->removeNode(second);
    delete second;
    settle();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}
